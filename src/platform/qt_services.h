#pragma once

// The Qt implementations of the platform services; only QtPlatform makes them.

#include "platform.h"

#include <QPointer>

class QFileDialog;
class QSoundEffect;
class QTextBrowser;

namespace platform {

class QtDialogs : public Dialogs {
public:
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
};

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

class QtHelpViewer : public HelpViewer {
public:
    ~QtHelpViewer() override;
    void showTopic(const QString& helpFile, int topic) override;
    void showContents(const QString& helpFile) override;

private:
    void show(const QString& helpFile, const QString& anchor);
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
    std::unique_ptr<QPrinter> choosePrinter() override;
};

} // namespace platform
