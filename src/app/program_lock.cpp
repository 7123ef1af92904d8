/*
 * ProgramLock's input watch, lock and unlock. An application-wide event filter restarts the idle
 * countdown on each key or mouse event and catches the lock key. Signals from the main window, the
 * login window, the options window and the screen watcher lead into lock(), unlock() or
 * applyOptions(). lock() notes the active window and focus, shuts the window gate, hides the
 * visible top-level windows and hands over to the login window. unlock() shows them again, opens
 * the gate and restores activation and focus. locked_ guards both directions, so repeated calls do
 * nothing.
 */
#include "program_lock.h"

#include "store/settings/options.h"
#include "store/vault/vault.h"
#include "ui/main/main_form.h"
#include "ui/options/option_form.h"
#include "ui/password/kidoupass_form.h"
#include "ui/window_context.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

ProgramLock::ProgramLock(WindowContext& windows)
    : windows_(windows), idleCount_(windows.platform.clock.newCountdown())
{
    // These connections need mainForm, kidoupass and option to exist already; Program builds the
    // lock after every window for this reason.
    connect(windows_.mainForm, &TMainForm::lockRequested, this, &ProgramLock::lockOnRequest);
    connect(windows_.kidoupass, &Tkidoupass::unlocked, this, &ProgramLock::unlock);
    connect(windows_.option, &TOption::optionsConfirmed, this, &ProgramLock::applyOptions);
    connect(&windows_.platform.screenLock, &platform::ScreenLockWatcher::screenLocked, this,
            [this] {
                if (windows_.options.lockOnScreenLock)
                    lock();
            });
    // Installed on qApp, so events for every widget of every window pass through eventFilter
    // before their target gets them.
    qApp->installEventFilter(this);
    // Called once here so the idle count and the screen watch follow the options read at start,
    // and not only after the first confirmation.
    applyOptions();
}

ProgramLock::~ProgramLock()
{
    qApp->removeEventFilter(this);
}

void ProgramLock::applyOptions()
{
    // Watching is only started here, never stopped; the screenLocked handler checks the option
    // again, so a screen lock after the option is cleared still does nothing.
    if (windows_.options.lockOnScreenLock)
        windows_.platform.screenLock.startWatching();
    restartIdleCount();
}

void ProgramLock::restartIdleCount()
{
    const int minutes = windows_.options.lockIdleMinutes;
    // Zero or negative minutes turn idle locking off. While locked, the count stays stopped so it
    // cannot call lock() again; unlock() restarts it.
    if (locked_ || minutes <= 0) {
        idleCount_->stop();
        return;
    }
    // The countdown takes seconds: 5 minutes gives start(300, ...). Each call drops the running
    // count, so any input pushes the deadline back by the full interval.
    idleCount_->start(minutes * 60, [this] { lock(); });
}

bool ProgramLock::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the four modifier keys are kept, so flags such as the keypad flag do not stop the
        // comparison with lockKey from matching.
        const auto modifiers = key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier |
                                                   Qt::AltModifier | Qt::MetaModifier);
        if (!locked_ && QKeyCombination(modifiers, Qt::Key(key->key())) == TMainForm::lockKey) {
            lockOnRequest();
            // Returning true swallows the key, so the focused widget never receives it.
            return true;
        }
        restartIdleCount();
        break;
    }
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        restartIdleCount();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ProgramLock::lockOnRequest()
{
    // The user is told why only on this path; lock() returns silently in the same case.
    if (!windows_.vault.hasStartupPassword()) {
        windows_.platform.dialogs.message(
            QStringLiteral("起動時のパスワードが設定されていないため、ロックできません。"
                           "オプションの「起動時のﾊﾟｽﾜｰﾄﾞの設定／変更」で設定して下さい。"));
        return;
    }
    lock();
}

void ProgramLock::lock()
{
    // The login window is up: the program is locked already, or not yet in.
    if (locked_ || windows_.kidoupass->isVisible() || !windows_.vault.hasStartupPassword())
        return;
    locked_ = true;
    idleCount_->stop();
    // Shut before anything is hidden: an open box, hidden, ends its loop and
    // waits at the gate to be asked again.
    windows_.platform.windowGate.shut();
    // Taken before hiding, because hidden windows are no longer active or focused; the QPointers
    // become null if those widgets are deleted while locked.
    activeWindow_ = QApplication::activeWindow();
    focusWidget_ = QApplication::focusWidget();
    hidden_.clear();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || window == windows_.kidoupass)
            continue;
        // Menus, drop-down lists and tips are not brought back: they close.
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip) {
            window->close();
            continue;
        }
        // A modal box comes back by itself, asked again, once the gate opens.
        if (!window->isModal())
            hidden_.append(window);
        window->hide();
    }
    windows_.mainForm->clipboardCopy().takeOff();
    windows_.kidoupass->showForUnlock();
}

void ProgramLock::unlock()
{
    if (!locked_)
        return;
    locked_ = false;
    // Windows deleted while locked are null here and are skipped.
    for (const QPointer<QWidget>& window : std::as_const(hidden_)) {
        if (window)
            window->show();
    }
    hidden_.clear();
    // The boxes the lock hid are shown again from their own loops, after this.
    windows_.platform.windowGate.open();
    if (activeWindow_) {
        activeWindow_->raise();
        activeWindow_->activateWindow();
    }
    if (focusWidget_)
        focusWidget_->setFocus(Qt::OtherFocusReason);
    // locked_ is already false, so the count really starts.
    restartIdleCount();
}

void ProgramLock::bringToFront()
{
    QWidget* front = windows_.mainForm;
    // The main window is shown only when nothing is locked, so a second start cannot bring it out
    // past the login window.
    if (locked_ || windows_.kidoupass->isVisible())
        front = windows_.kidoupass;
    else
        front->showNormal();
    front->raise();
    front->activateWindow();
}
