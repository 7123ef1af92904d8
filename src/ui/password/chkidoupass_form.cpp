#include "chkidoupass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/cp932.h"
#include "store/options.h"
#include "store/vault.h"
#include "ui/common/key_preview.h"
#include "ui/common/window_flags.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

Tchkidoupass::Tchkidoupass(Windows& windows)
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
    edit3_ = newPasswordField(this, QStringLiteral("Edit3"));
    edit3_->setGeometry(130, 60, 181, 20);
    newLabel(QStringLiteral("・パスワード"), this, {8, 84, 120, 20});
    edit1_ = newPasswordField(this, QStringLiteral("Edit1"));
    edit1_->setGeometry(130, 84, 181, 20);
    newLabel(QStringLiteral("・パスワード(確認)"), this, {8, 108, 120, 20});
    edit2_ = newPasswordField(this, QStringLiteral("Edit2"));
    edit2_->setGeometry(130, 108, 181, 20);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(176, 136, 64, 23);
    connect(ok, &QPushButton::clicked, this, &Tchkidoupass::Button1Click);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(247, 136, 64, 23);
    connect(cancel, &QPushButton::clicked, this, &Tchkidoupass::Button2Click);

    setTabOrder(edit3_, edit1_);
    setTabOrder(edit1_, edit2_);
    setTabOrder(edit2_, ok);
    setTabOrder(ok, cancel);
    new KeyPreview(this, QEvent::KeyPress,
                   [this](QKeyEvent* event, QWidget*) { return FormKeyDown(event); });
}

void Tchkidoupass::Button1Click()
{
    platform::Dialogs& dialogs = windows_.platform.dialogs;
    Vault& vault = windows_.vault;
    const auto previous = cp932::encode(edit3_->text());
    if (!previous || *previous != vault.startupPassword()) {
        dialogs.message(QStringLiteral("以前のパスワードが既存のものとは違います。"));
        edit3_->clear();
        edit3_->setFocus();
        return;
    }
    if (edit1_->text() != edit2_->text()) {
        dialogs.message(QStringLiteral("確認のパスワードと一致しません。再度入力して下さい。"));
        edit1_->clear();
        edit2_->clear();
        edit1_->setFocus();
        return;
    }
    const auto password = passwordBytes(dialogs, QStringLiteral("・パスワード"), edit1_->text());
    if (!password) {
        edit1_->clear();
        edit2_->clear();
        edit1_->setFocus();
        return;
    }
    // The encrypted data file is keyed by the start-up password.
    if (password->isEmpty() && windows_.options.encryptDataFile) {
        dialogs.message(QStringLiteral(
            "データファイルを暗号化している間は、起動時のパスワードをなくすことはできません。"
            "先にオプションの「データファイルを暗号化する」のチェックを外して下さい。"));
        edit1_->clear();
        edit2_->clear();
        edit1_->setFocus();
        return;
    }
    vault.setStartupPassword(*password);
    QString done = QStringLiteral("パスワードを設定し直しました。次回起動時から有用です。");
    // The lock asks for the start-up password: without one it cannot lock.
    const Options& options = windows_.options;
    if (password->isEmpty() && (options.lockIdleMinutes > 0 || options.lockOnScreenLock))
        done +=
            QStringLiteral("\n\n起動時のパスワードがなくなったため、オプションで設定した"
                           "ロック（操作のない時間・画面のロックでのロック）は働かなくなり"
                           "ました。ロックを使うには、起動時のパスワードを設定し直して下さい。");
    dialogs.message(done);
    hide();
    clearFields();
}

void Tchkidoupass::Button2Click()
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
    edit1_->clear();
    edit2_->clear();
    edit3_->clear();
}

bool Tchkidoupass::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (focusWidget() == edit2_)
            Button1Click();
        else if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            focusNextChild();
        return true;
    case Qt::Key_Escape:
        Button2Click();
        return true;
    default:
        return false;
    }
}
