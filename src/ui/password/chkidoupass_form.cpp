/*
 * Builds the always-on-top window that changes the start-up password held by the vault. The old
 * password must match the vault's, the two new entries must be the same, and the new one must
 * convert to bytes before setStartupPassword takes it. Each failed check shows a message, clears
 * the fields it concerns and puts the focus on the first of them. Success, Cancel, Esc and closing
 * the window all clear the three fields.
 */
#include "chkidoupass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/settings/options.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/common/key_preview.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

Tchkidoupass::Tchkidoupass(WindowContext& windows)
    : QWidget(nullptr, fixedWindowFlags | Qt::WindowStaysOnTopHint), windows_(windows)
{
    setObjectName(QStringLiteral("chkidoupass"));
    setWindowTitle(QStringLiteral("起動時パスワード変更"));
    setFixedSize(319, 165);
    makeNavy(this);

    newLabel(
        QStringLiteral("・パスワードを変更します。以前のパスワードと新規のパスワードを確認のためと"
                       "記入して下さい。尚、起動時に何も記入していなかった場合は、"
                       "以前のパスワードを飛ばして下さい。逆も同じです。"),
        this, {8, 4, 303, 50}, true);
    newLabel(QStringLiteral("・以前のパスワード"), this, {8, 60, 120, 20});
    previousEdit_ = newPasswordField(this, QStringLiteral("Edit3"));
    previousEdit_->setGeometry(130, 60, 181, 20);
    newLabel(QStringLiteral("・パスワード"), this, {8, 84, 120, 20});
    passwordEdit_ = newPasswordField(this, QStringLiteral("Edit1"));
    passwordEdit_->setGeometry(130, 84, 181, 20);
    newLabel(QStringLiteral("・パスワード(確認)"), this, {8, 108, 120, 20});
    confirmationEdit_ = newPasswordField(this, QStringLiteral("Edit2"));
    confirmationEdit_->setGeometry(130, 108, 181, 20);

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("Button1"));
    okButton_->setGeometry(176, 136, 64, 23);
    connect(okButton_, &QPushButton::clicked, this, &Tchkidoupass::changePassword);
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("Button2"));
    cancelButton_->setGeometry(247, 136, 64, 23);
    connect(cancelButton_, &QPushButton::clicked, this, &Tchkidoupass::cancel);

    // Tab runs through the form from top to bottom and then to OK and Cancel.
    setTabOrder(previousEdit_, passwordEdit_);
    setTabOrder(passwordEdit_, confirmationEdit_);
    setTabOrder(confirmationEdit_, okButton_);
    setTabOrder(okButton_, cancelButton_);
    new KeyPreview(this, QEvent::KeyPress,
                   [this](QKeyEvent* event, QWidget*) { return handleKey(event); });
}

void Tchkidoupass::changePassword()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    Vault& vault = windows_.vault;
    // A text that cannot be encoded counts as a mismatch.
    const auto previous = cp932::encode(previousEdit_->text());
    if (!previous || *previous != vault.startupPassword()) {
        dialogs.message(QStringLiteral("以前のパスワードが既存のものとは違います。"));
        previousEdit_->clear();
        previousEdit_->setFocus();
        return;
    }
    // Compared as text, before conversion, so a mismatch is reported even when neither entry could
    // be encoded.
    if (passwordEdit_->text() != confirmationEdit_->text()) {
        dialogs.message(QStringLiteral("確認のパスワードと一致しません。再度入力して下さい。"));
        passwordEdit_->clear();
        confirmationEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    // The field's caption is passed for passwordBytes' message; a failure gives nothing back.
    const auto password =
        passwordBytes(dialogs, QStringLiteral("・パスワード"), passwordEdit_->text());
    if (!password) {
        passwordEdit_->clear();
        confirmationEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    // The encrypted data file is keyed by the start-up password.
    if (password->isEmpty() && windows_.options.encryptDataFile) {
        dialogs.message(QStringLiteral(
            "データファイルを暗号化している間は、起動時のパスワードをなくすことはできません。"
            "先にオプションの「データファイルを暗号化する」のチェックを外して下さい。"));
        passwordEdit_->clear();
        confirmationEdit_->clear();
        passwordEdit_->setFocus();
        return;
    }
    vault.setStartupPassword(*password);
    QString done = QStringLiteral("パスワードを設定し直しました。次回起動時から有用です。");
    // The lock asks for the start-up password: without one it cannot lock.
    const Options& options = windows_.options;
    // The password is still changed; the lock warning is only added to the message.
    if (password->isEmpty() && (options.lockIdleMinutes > 0 || options.lockOnScreenLock))
        done +=
            QStringLiteral("\n\n起動時のパスワードがなくなったため、オプションで設定した"
                           "ロック（操作のない時間・画面のロックでのロック）は働かなくなり"
                           "ました。ロックを使うには、起動時のパスワードを設定し直して下さい。");
    dialogs.message(done);
    hide();
    // hide() sends no close event, so the fields are cleared here and no typed password stays in
    // the hidden window.
    clearFields();
}

void Tchkidoupass::cancel()
{
    close();
}

void Tchkidoupass::closeEvent(QCloseEvent* event)
{
    clearFields();
    QWidget::closeEvent(event);
}

void Tchkidoupass::clearFields()
{
    passwordEdit_->clear();
    confirmationEdit_->clear();
    previousEdit_->clear();
}

bool Tchkidoupass::handleKey(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in the confirmation field submits; on a button it clicks that button; anywhere
        // else it moves the focus to the next field. The key is claimed in every case, so no field
        // receives it.
        if (focusWidget() == confirmationEdit_)
            changePassword();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return true;
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}
