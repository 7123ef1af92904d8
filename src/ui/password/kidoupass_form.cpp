/*
 * Asks for the start-up password in a frameless, always-on-top window, both at start-up and when
 * the running program is unlocked after a lock. At start-up FormCreate holds the main window and
 * shows this one. After a lock, showForUnlock sets `unlocking_` and shows it alone. checkPassword
 * turns the typed text into cp932 bytes. It then opens the vault if the vault is locked, or
 * otherwise compares the bytes with the stored start-up password. `unlocking_` decides whether
 * success emits `unlocked` or releases the main window. The event filter on the field drives Enter
 * and the "LOGIN INCORRECT" label, and Esc or a close while unlocking ends the program.
 */
#include "kidoupass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/security/secret_bytes.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/common/error_guard.h"
#include "ui/common/wait_cursor.h"
#include "ui/main/main_form.h"
#include "ui/window_context.h"

#include <QCloseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// With no parent the window is its own top-level window, so hiding the other windows never hides
// it.
Tkidoupass::Tkidoupass(WindowContext& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("kidoupass"));
    setWindowTitle(QStringLiteral("ログインパスワード"));
    setFixedSize(174, 92);
    makeNavy(this);

    newLabel(QStringLiteral("・パスワード入力 >>"), this, {8, 6, 158, 16});
    passwordEdit_ = newPasswordField(this, QStringLiteral("Edit2"));
    passwordEdit_->setGeometry(8, 24, 158, 20);

    incorrectLabel_ = newLabel(QStringLiteral("LOGIN INCORRECT"), this, {8, 46, 158, 16});
    incorrectLabel_->setObjectName(QStringLiteral("Label2"));
    QPalette red = incorrectLabel_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    incorrectLabel_->setPalette(red);
    incorrectLabel_->hide();

    // One row per button: object name, caption, place and the member to call on a click. `made`
    // keeps the rows' order, so moving a row changes which button lands in `enterButton_` and
    // which in `endButton_`.
    const struct {
        const char* name;
        const char16_t* caption;
        QRect geometry;
        void (Tkidoupass::*handler)();
    } buttons[] = {
        {"ToolButton1", u"決定（Enter）", {8, 64, 78, 22}, &Tkidoupass::checkPassword},
        {"ToolButton2", u"終了（Esc）", {88, 64, 78, 22}, &Tkidoupass::endProgram},
    };
    QList<QToolButton*> made;
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf16(entry.caption));
        button->setGeometry(entry.geometry);
        connect(button, &QToolButton::clicked, this, entry.handler);
        made.append(button);
    }
    enterButton_ = made[0];
    endButton_ = made[1];
    // Key and input-method events for the field reach eventFilter before the field sees them.
    passwordEdit_->installEventFilter(this);
    // Focusing the window, as showForUnlock and the activation of the window do, puts the cursor
    // into the field.
    setFocusProxy(passwordEdit_);
}

void Tkidoupass::FormCreate()
{
    // An encrypted data file is asked for even before its password is known.
    if (!windows_.vault.hasStartupPassword() && windows_.vault.access() != Vault::Access::Locked)
        return;
    // The hold is undone by `release()` in checkPassword once the right password is typed.
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::Login);
    show();
}

void Tkidoupass::showForUnlock()
{
    // Set before showing, so that checkPassword takes the unlock path and closeEvent ends the
    // program rather than leaving every window hidden.
    unlocking_ = true;
    passwordEdit_->clear();
    incorrectLabel_->hide();
    // Centred on the main window's frame: with its centre at (500, 400), the 174 × 92 window's
    // top-left goes to (413, 354).
    const QRect main = windows_.mainForm->frameGeometry();
    move(main.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    passwordEdit_->setFocus();
}

void Tkidoupass::checkPassword()
{
    // A character the list cannot store cannot be part of the start-up password.
    auto typed = cp932::encode(passwordEdit_->text());
    // Emptied straight after reading, right or wrong, so no typed password stays in the field.
    // Only the local bytes in `typed` keep it.
    passwordEdit_->clear();
    // An empty `typed` means a character cp932 cannot encode, and such input falls through to
    // "LOGIN INCORRECT". While the vault is locked the typed bytes go only to unlock and are never
    // compared with the stored password.
    if (typed && windows_.vault.access() == Vault::Access::Locked) {
        if (unlock(SecretBytes::takeFrom(*typed))) {
            windows_.mainForm->release();
            hide();
            return;
        }
    } else if (typed && *typed == windows_.vault.startupPassword()) {
        // Cleared before hiding, so that a later close of the window no longer ends the program.
        // `unlocked` is emitted after the login is hidden, so the windows brought back appear
        // without it.
        if (unlocking_) {
            unlocking_ = false;
            hide();
            Q_EMIT unlocked();
            return;
        }
        windows_.mainForm->release();
        hide();
        return;
    }
    // Reached on an unencodable character, a wrong password or a failed unlock. The field is
    // already empty for the next try.
    incorrectLabel_->show();
    passwordEdit_->setFocus();
}

bool Tkidoupass::unlock(SecretBytes password)
{
    // Anything but `Opened` counts as a failure. If the vault call never assigns `result`, it
    // stays WrongPassword and the caller shows "LOGIN INCORRECT".
    Vault::Unlock result = Vault::Unlock::WrongPassword;
    guarded(windows_.platform.dialogs, [&] {
        // The key derivation takes about a second.
        const WaitCursor waiting;
        // The bytes are moved into the vault, so the caller's copy is gone after the call.
        result = windows_.vault.unlock(std::move(password));
    });
    return result == Vault::Unlock::Opened;
}

void Tkidoupass::endProgram()
{
    windows_.mainForm->endProgram();
}

bool Tkidoupass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == passwordEdit_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            // Only presses that carry text hide the label, so Shift or an arrow key leaves it up.
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                incorrectLabel_->hide();
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Acted on at the release, so the press of Enter has already gone through the field
            // when checkPassword reads and clears it.
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                checkPassword();
            break;
        }
        case QEvent::InputMethod:
            // Characters committed by an input method arrive without a key press carrying them, so
            // they are checked here.
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
                incorrectLabel_->hide();
            break;
        default:
            break;
        }
    }
    // The base filter lets every event go on to the field, so typing still edits it.
    return QWidget::eventFilter(watched, event);
}

void Tkidoupass::closeEvent(QCloseEvent* event)
{
    // A close while unlocking is refused and turned into the end of the program. Other closes,
    // such as at the start-up login, go the ordinary way.
    if (unlocking_) {
        event->ignore();
        endProgram();
        return;
    }
    QWidget::closeEvent(event);
}

void Tkidoupass::keyPressEvent(QKeyEvent* event)
{
    // Esc reaches here when the focused field leaves it unhandled.
    if (event->key() == Qt::Key_Escape) {
        endProgram();
        return;
    }
    QWidget::keyPressEvent(event);
}
