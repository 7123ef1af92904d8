#include "kidoupass_form.h"

#include "navy_window.h"
#include "password_field.h"
#include "store/cp932.h"
#include "store/secret_bytes.h"
#include "store/vault.h"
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

Tkidoupass::Tkidoupass(Windows& windows)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      windows_(windows)
{
    setObjectName(QStringLiteral("kidoupass"));
    setWindowTitle(QStringLiteral("ログインパスワード"));
    setFixedSize(174, 92);
    makeNavy(this);

    newLabel(QStringLiteral("・パスワード入力 >>"), this, {8, 6, 158, 16});
    edit2_ = newPasswordField(this, QStringLiteral("Edit2"));
    edit2_->setGeometry(8, 24, 158, 20);

    label2_ = newLabel(QStringLiteral("LOGIN INCORRECT"), this, {8, 46, 158, 16});
    label2_->setObjectName(QStringLiteral("Label2"));
    QPalette red = label2_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label2_->setPalette(red);
    label2_->hide();

    const struct {
        const char* name;
        const char16_t* caption;
        QRect geometry;
        void (Tkidoupass::*handler)();
    } buttons[] = {
        {"ToolButton1", u"決定（Enter）", {8, 64, 78, 22}, &Tkidoupass::ToolButton1Click},
        {"ToolButton2", u"終了（Esc）", {88, 64, 78, 22}, &Tkidoupass::ToolButton2Click},
    };
    for (const auto& entry : buttons) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setText(QString::fromUtf16(entry.caption));
        button->setGeometry(entry.geometry);
        connect(button, &QToolButton::clicked, this, entry.handler);
    }
    edit2_->installEventFilter(this);
    setFocusProxy(edit2_);
}

void Tkidoupass::FormCreate()
{
    // An encrypted data file is asked for even before its password is known.
    if (!windows_.vault.hasStartupPassword() && windows_.vault.access() != Vault::Access::Locked)
        return;
    windows_.mainForm->holdFor(this, TMainForm::HeldBy::Login);
    show();
}

void Tkidoupass::showForUnlock()
{
    unlocking_ = true;
    edit2_->clear();
    label2_->hide();
    const QRect main = windows_.mainForm->frameGeometry();
    move(main.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    edit2_->setFocus();
}

void Tkidoupass::ToolButton1Click()
{
    // A character the list cannot store cannot be part of the start-up password.
    auto typed = cp932::encode(edit2_->text());
    edit2_->clear();
    if (typed && windows_.vault.access() == Vault::Access::Locked) {
        if (unlock(SecretBytes::takeFrom(*typed))) {
            windows_.mainForm->release();
            hide();
            return;
        }
    } else if (typed && *typed == windows_.vault.startupPassword()) {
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
    label2_->show();
    edit2_->setFocus();
}

bool Tkidoupass::unlock(SecretBytes password)
{
    Vault::Unlock result = Vault::Unlock::WrongPassword;
    guarded(windows_.platform.dialogs, [&] {
        // The key derivation takes about a second.
        const WaitCursor waiting;
        result = windows_.vault.unlock(std::move(password));
    });
    return result == Vault::Unlock::Opened;
}

void Tkidoupass::ToolButton2Click()
{
    windows_.mainForm->endProgram();
}

bool Tkidoupass::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit2_) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                label2_->hide();
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                ToolButton1Click();
            break;
        }
        case QEvent::InputMethod:
            if (!static_cast<QInputMethodEvent*>(event)->commitString().isEmpty())
                label2_->hide();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tkidoupass::closeEvent(QCloseEvent* event)
{
    if (unlocking_) {
        event->ignore();
        ToolButton2Click();
        return;
    }
    QWidget::closeEvent(event);
}

void Tkidoupass::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ToolButton2Click();
        return;
    }
    QWidget::keyPressEvent(event);
}
