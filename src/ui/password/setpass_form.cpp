#include "setpass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/vault.h"
#include "ui/common/shared_steps.h"
#include "ui/import/success_form.h"
#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

Tsetpass::Tsetpass(Windows& windows)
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
    edit1_ = newPasswordField(this, QStringLiteral("Edit1"));
    edit1_->setGeometry(120, 56, 193, 20);
    newLabel(QStringLiteral("パスワード(再確認)"), this, {8, 80, 110, 20});
    edit2_ = newPasswordField(this, QStringLiteral("Edit2"));
    edit2_->setGeometry(120, 80, 193, 20);
    edit1_->installEventFilter(this);
    edit2_->installEventFilter(this);

    checkBox1_ = new QCheckBox(QStringLiteral("前作からのデータ引き続き"), this);
    checkBox1_->setObjectName(QStringLiteral("CheckBox1"));
    checkBox1_->setToolTip(
        QStringLiteral("「Tovalune」シリーズを前回からお使いの方はここにチェックを入れて下さい。"));
    checkBox1_->setGeometry(8, 111, 150, 17);

    const struct {
        const char* name;
        const char* caption;
        QRect geometry;
        void (Tsetpass::*handler)();
    } buttons[] = {
        {"Button1", "OK", {160, 108, 50, 23}, &Tsetpass::Button1Click},
        {"Button2", "Cancel", {212, 108, 55, 23}, &Tsetpass::Button2Click},
        {"Button3", "Help", {269, 108, 44, 23}, &Tsetpass::Button3Click},
    };
    QList<QPushButton*> made;
    for (const auto& entry : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setGeometry(entry.geometry);
        button->setAutoDefault(true);
        connect(button, &QPushButton::clicked, this, entry.handler);
        made.append(button);
    }
    button1_ = made[0];

    // The focus timer focuses the window: the cursor goes into the first field.
    setFocusProxy(edit1_);
    setTabOrder(edit1_, edit2_);
    setTabOrder(edit2_, made[0]);
    setTabOrder(made[0], made[1]);
    setTabOrder(made[1], checkBox1_);
    setTabOrder(checkBox1_, made[2]);
}

void Tsetpass::FormCreate()
{
    if (!windows_.vault.isFirstRun())
        return;
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::FirstRun);
    show();
    windows_.vault.endFirstRun();
}

void Tsetpass::Button1Click()
{
    if (edit1_->text() != edit2_->text()) {
        windows_.platform.dialogs.message(
            QStringLiteral("パスワードが異なっています。再度入力しなおして下さい。"));
        edit1_->clear();
        edit2_->clear();
        edit1_->setFocus();
        return;
    }
    const auto password =
        passwordBytes(windows_.platform.dialogs, QStringLiteral("パスワード"), edit1_->text());
    if (!password) {
        edit1_->clear();
        edit2_->clear();
        edit1_->setFocus();
        return;
    }
    windows_.vault.setStartupPassword(*password);
    edit1_->clear();
    edit2_->clear();
    hide();
    if (checkBox1_->isChecked()) {
        // The import window uncovers and enables the main window when it is done.
        windows_.success->showOnFirstRun();
        return;
    }
    windows_.mainForm->release();
}

void Tsetpass::Button2Click()
{
    windows_.mainForm->endProgram();
}

void Tsetpass::Button3Click()
{
    showHelpTopic(windows_, 10);
}

bool Tsetpass::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edit1_)
                edit2_->setFocus();
            else if (watched == edit2_)
                button1_->setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}
