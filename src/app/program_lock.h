#pragma once

#include "platform/clock.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;
struct WindowContext;

// Locking the running program: every open window is hidden as it stands (the
// editor and the batch list keep what was typed, an open message box or file
// chooser keeps its question unanswered), the program's copy leaves the
// clipboard, and the login window asks for the start-up password, whose right
// entry brings the windows back with the focus where it was, and the boxes
// back to be answered. Ending from the login window meanwhile writes nothing.
//
// The lock decides whether the program's windows may be shown: it holds the
// platform's window gate shut while locked, and a second start's request to
// come to the front goes through it (bringToFront).
//
// The program locks on the menu command or its key (TMainForm::lockKey) from
// any of its windows, after the options' minutes without keyboard or mouse
// input in the program, and when the screen locks if the options ask for it.
// Locking needs a start-up password: without one the command says why and the
// other ways do nothing.
class ProgramLock : public QObject {
public:
    // Watches the input of the whole application; the windows exist already.
    explicit ProgramLock(WindowContext& windows);
    ~ProgramLock() override;

    bool isLocked() const { return locked_; }
    // Locks unless the program is locked or asking for its start-up password;
    // at once, whatever box is open.
    void lock();
    // A second start asked for the program: the login window comes to the
    // front while it is up (locked, or the start-up password is asked), and
    // nothing else does; otherwise the main window.
    void bringToFront();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The menu command or the key: as lock(), or says why it cannot.
    void lockOnRequest();
    // The options may have changed: the count and the screen watch follow.
    void applyOptions();
    void restartIdleCount();
    void unlock();

    WindowContext& windows_;
    bool locked_ = false;
    std::unique_ptr<platform::Countdown> idleCount_;
    QList<QPointer<QWidget>> hidden_;
    QPointer<QWidget> activeWindow_;
    QPointer<QWidget> focusWidget_;
};
