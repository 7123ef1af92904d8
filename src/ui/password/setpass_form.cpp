/*
 * Runs the first-run window, where the user may set a start-up password on the very first start.
 * FormCreate shows it over the held main window only on a first run, and ends the first run as
 * soon as the window is shown. setPassword requires both fields to agree and the text to encode as
 * cp932 before storing it. After storing, the import window takes over if the predecessor box is
 * checked; otherwise the main window is released. The event filter and the auto-default buttons
 * let Enter walk from field to field and then confirm.
 */
#include "setpass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/vault/vault.h"
#include "ui/common/shared_steps.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

// With no parent the window stands on its own over the main window, which FormCreate holds.
Tsetpass::Tsetpass(WindowContext& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("setpass"));
    setWindowTitle(QStringLiteral("起動時パスワード設定"));
    setFixedSize(321, 140);
    makeNavy(this);

    newLabel(QStringLiteral("・『Tovalune EX 』を御利用頂きありがとうございます。"
                            "起動時にパスワードを要求する場合は、以下にパスワードを記入して下さい。"
                            "何も記入しなければ起動時に飛ばします。"),
             this, {8, 4, 305, 48}, true);
    newLabel(QStringLiteral("パスワード"), this, {8, 56, 110, 20});
    passwordEdit_ = newPasswordField(this, QStringLiteral("Edit1"));
    passwordEdit_->setGeometry(120, 56, 193, 20);
    newLabel(QStringLiteral("パスワード(再確認)"), this, {8, 80, 110, 20});
    confirmationEdit_ = newPasswordField(this, QStringLiteral("Edit2"));
    confirmationEdit_->setGeometry(120, 80, 193, 20);
    passwordEdit_->installEventFilter(this);
    confirmationEdit_->installEventFilter(this);

    predecessorBox_ = new QCheckBox(QStringLiteral("前作からのデータ引き続き"), this);
    predecessorBox_->setObjectName(QStringLiteral("CheckBox1"));
    predecessorBox_->setToolTip(
        QStringLiteral("「Tovalune」シリーズを前回からお使いの方はここにチェックを入れて下さい。"));
    predecessorBox_->setGeometry(8, 111, 150, 17);

    // One row per button. `made` keeps the rows' order, so the three pointers below follow it.
    const struct {
        const char* name;
        const char* caption;
        QRect geometry;
        void (Tsetpass::*handler)();
    } buttons[] = {
        {"Button1", "OK", {160, 108, 50, 23}, &Tsetpass::setPassword},
        {"Button2", "Cancel", {212, 108, 55, 23}, &Tsetpass::endProgram},
        {"Button3", "Help", {269, 108, 44, 23}, &Tsetpass::showHelp},
    };
    QList<QPushButton*> made;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setGeometry(entry.geometry);
        // A focused auto-default button is pressed by Enter. That is why moving the focus to OK
        // from the confirmation field lets the next Enter confirm.
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, entry.handler);
        made.append(button);
    }
    okButton_ = made[0];
    cancelButton_ = made[1];
    helpButton_ = made[2];

    // The focus timer focuses the window: the cursor goes into the first field.
    setFocusProxy(passwordEdit_);
    // The tab order runs field, confirmation, OK, Cancel, the check box, then Help. This is not
    // the left-to-right order of the bottom row, where the check box comes first.
    setTabOrder(passwordEdit_, confirmationEdit_);
    setTabOrder(confirmationEdit_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    setTabOrder(cancelButton_, predecessorBox_);
    setTabOrder(predecessorBox_, helpButton_);
}

void Tsetpass::FormCreate()
{
    if (!windows_.vault.isFirstRun())
        return;
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::FirstRun);
    show();
    // The first run ends once the window is up, whatever button the user later presses.
    windows_.vault.endFirstRun();
}

void Tsetpass::setPassword()
{
    // Compared as typed text, before any encoding. A mismatch empties both fields and starts again
    // in the first one.
    if (passwordEdit_->text() != confirmationEdit_->text()) {
        windows_.platform.dialogs.message(
            QStringLiteral("パスワードが異なっています。再度入力しなおして下さい。"));
        passwordEdit_->clear();
        confirmationEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    // Only the first field is encoded: the check above made the confirmation identical.
    const auto password = passwordBytes(windows_.platform.dialogs, QStringLiteral("パスワード"),
                                        passwordEdit_->text());
    if (!password) {
        passwordEdit_->clear();
        confirmationEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    // Both fields are emptied after storing, so the password stays only in the vault.
    windows_.vault.setStartupPassword(*password);
    passwordEdit_->clear();
    confirmationEdit_->clear();
    hide();
    // With the box checked the main window is not released here; the import window does that when
    // it finishes.
    if (predecessorBox_->isChecked()) {
        // The import window uncovers and enables the main window when it is done.
        windows_.success->showOnFirstRun();
        return;
    }
    windows_.mainForm->release();
}

void Tsetpass::endProgram()
{
    windows_.mainForm->endProgram();
}

void Tsetpass::showHelp()
{
    showHelpTopic(windows_, 10);
}

bool Tsetpass::eventFilter(QObject* watched, QEvent* event)
{
    // Enter is acted on at its release. In the first field it moves to the confirmation, and in
    // the confirmation it moves to OK, where the next Enter presses the button. Other keys and
    // widgets pass through.
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == passwordEdit_)
                confirmationEdit_->setFocus();
            else if (watched == confirmationEdit_)
                okButton_->setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}
