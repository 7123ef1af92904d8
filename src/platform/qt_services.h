#pragma once

// The Qt implementations of the platform services; only QtPlatform makes them.

#include "platform.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

class QSoundEffect;
class QTextBrowser;

namespace platform {

// Every box shows its texts as plain text, never as rich text: they hold
// titles, fields and file names that came from files. A box the program's lock
// hides comes back as it was once the lock ends, and is answered only then,
// by the user; a box due while the program is locked waits for the unlock.
// Should the program end meanwhile, the box gives its closing answer.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(WindowGate& gate) : gate_(gate) {}
    void message(const QString& text) override;
    void error(const QString& text) override;
    Answer confirm(const QString& text) override;
    Answer confirmDefaultNo(const QString& text) override;
    Answer confirmWithCancel(const QString& text) override;
    QString inputBox(const QString& caption, const QString& prompt,
                     const QString& initial) override;
    QString passwordBox(const QString& prompt) override;
    QString openFileName(const QString& caption, const QList<FileFilter>& filters,
                         const QString& folder) override;
    QString saveFileName(const QString& caption, const QList<FileFilter>& filters,
                         const QString& folder) override;

private:
    // The button the user pressed, or `closing` when the program ended first.
    QMessageBox::StandardButton ask(QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons,
                                    QMessageBox::StandardButton defaultButton,
                                    QMessageBox::StandardButton closing);
    // The typed text on OK; `cancelled` on Cancel or when the program ended first.
    QString askText(const QString& caption, const QString& prompt, QLineEdit::EchoMode echo,
                    const QString& initial, const QString& cancelled);
    QString chooseFile(QFileDialog::AcceptMode mode, const QString& caption,
                       const QList<FileFilter>& filters, const QString& folder);
    WindowGate& gate_;
};

// Runs `dialog` until the user answers it, through the locks that hide it
// meanwhile: QDialog::Accepted or Rejected (Rejected when the program ends
// first).
int runThroughLocks(QDialog& dialog, WindowGate& gate);

// Gives a file chooser its list of file types, each shown by its name alone.
void setFileFilters(QFileDialog& dialog, const QList<FileFilter>& filters);

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text, Content content) override;
    QString text() const override;
    void clear() override;
};

class QtShell : public Shell {
public:
    void openAddress(const QUrl& address) override;
};

class QtSound : public Sound {
public:
    ~QtSound() override;
    void playAsync(const QString& wavePath) override;

private:
    QSoundEffect* effect_ = nullptr;
};

// Shows the help file in a window of its own. Links that leave the file open
// with the desktop's handler only when they are web or mail addresses
// (helpLinkAddress); others do nothing. While the program is locked the
// window stays hidden.
class QtHelpViewer : public HelpViewer {
public:
    QtHelpViewer(WindowGate& gate, Shell& shell) : gate_(gate), shell_(shell) {}
    ~QtHelpViewer() override;
    void showTopic(const QString& helpFile, int topic) override;
    void showContents(const QString& helpFile) override;

private:
    void show(const QString& helpFile, const QString& anchor);
    void follow(const QUrl& link);
    WindowGate& gate_;
    Shell& shell_;
    QPointer<QTextBrowser> browser_;
};

class QtClock : public Clock {
public:
    QDate today() const override;
    std::unique_ptr<Countdown> newCountdown() override;
};

class QtProcess : public Process {
public:
    void endProgram() override;
    void processEvents() override;
};

// Listens on D-Bus: the session's org.freedesktop.ScreenSaver (and GNOME's
// org.gnome.ScreenSaver) ActiveChanged, and logind's Lock signal for this
// program's session.
class QtScreenLockWatcher : public ScreenLockWatcher {
    Q_OBJECT
public:
    void startWatching() override;

private Q_SLOTS:
    void screenSaverActiveChanged(bool active);
    void sessionLockRequested();

private:
    bool watching_ = false;
};

class QtPrintDialog : public PrintDialog {
public:
    explicit QtPrintDialog(WindowGate& gate) : gate_(gate) {}
    std::unique_ptr<QPrinter> choosePrinter() override;

private:
    WindowGate& gate_;
};

} // namespace platform
