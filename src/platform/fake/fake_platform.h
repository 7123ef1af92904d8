#pragma once

#include "platform/platform.h"

#include <QDate>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace platform {

// Dialogs for tests: every box shown is recorded as "<kind>: <text>" in order,
// and every box that needs an answer takes the next one from a
// first-in-first-out queue the test fills. A box with no scripted answer, or
// an answer of the wrong kind, is recorded as a problem.
class FakeDialogs : public Dialogs {
public:
    // Scripts the next answer of a question box.
    void queueAnswer(Answer answer);
    // Scripts the next answer of an input box or file chooser: OK with `text`
    // (for a file chooser, empty is a cancel).
    void queueText(const QString& text);
    // Scripts a Cancel of the next input box or file chooser: the input box
    // gives back its initial text, the chooser an empty one.
    void queueCancel();

    // Everything shown so far, e.g. "message: ...", "error: ...", "confirm: ...",
    // "confirmDefaultNo: ...", "confirmWithCancel: ...",
    // "input: caption / prompt / initial", "password: prompt", "open: caption",
    // "save: caption".
    const QStringList& shown() const { return shown_; }
    // Empty when every box had its answer and no answer is left over.
    QString problems() const;
    // Forgets what was shown (the queue must be empty).
    void clearShown() { shown_.clear(); }
    // Called with each box as it is shown, for tests that watch when.
    std::function<void(const QString& box)> watcher;
    // The type lists of the file choosers shown, in order, each written as
    // "name|patterns|name|patterns" (patterns joined by ';').
    const QStringList& fileFilters() const { return fileFilters_; }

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
    void record(const QString& box);
    Answer nextAnswer(const QString& box, Answer fallback);
    QString nextText(const QString& box, const QString& fallback);

    void recordFilters(const QList<FileFilter>& filters);

    struct Cancel {};
    std::deque<std::variant<Answer, QString, Cancel>> queue_;

    QStringList shown_;
    QStringList fileFilters_;
    QStringList problems_;
};

class FakeClipboard : public Clipboard {
public:
    void setText(const QString& text, Content content) override;
    QString text() const override { return text_; }
    void clear() override;
    Content lastContent() const { return content_; }
    int setCount() const { return setCount_; }
    int clearCount() const { return clearCount_; }

private:
    QString text_;
    Content content_ = Content::Plain;
    int setCount_ = 0;
    int clearCount_ = 0;
};

class FakeShell : public Shell {
public:
    void openAddress(const QUrl& address) override { opened.append(address.toString()); }
    // The addresses opened, in order, as text.
    QStringList opened;
};

class FakeSound : public Sound {
public:
    void playAsync(const QString& wavePath) override { played.append(wavePath); }
    QStringList played;
};

class FakeHelpViewer : public HelpViewer {
public:
    void showTopic(const QString& helpFile, int topic) override;
    void showContents(const QString& helpFile) override;
    // "topic <n> <file>" or "contents <file>", in order.
    QStringList requests;
};

// The clock for tests: the date is set by hand, and time passes only when
// the test advances it, running the countdowns that run out on the way.
class FakeClock : public Clock {
public:
    QDate today() const override { return date; }
    std::unique_ptr<Countdown> newCountdown() override;
    void advanceSeconds(int seconds);
    // How many countdowns are running now.
    int runningCountdowns() const;
    QDate date{2024, 3, 5};

private:
    class FakeCountdown;
    // Shared with the countdowns, which may outlive the clock.
    struct Time {
        long long now = 0;
        std::vector<FakeCountdown*> countdowns;
    };
    std::shared_ptr<Time> time_ = std::make_shared<Time>();
};

class FakeProcess : public Process {
public:
    void endProgram() override { ++endCount; }
    void processEvents() override;
    int endCount = 0;
};

// The print dialog for tests: answers with an A4 PDF printer writing to
// `pdfPath`, or cancels when `cancel` is set.
class FakePrintDialog : public PrintDialog {
public:
    std::unique_ptr<QPrinter> choosePrinter() override;
    QString pdfPath;
    bool cancel = false;
    int shownCount = 0;
};

// The screen lock for tests: the test locks the screen by hand.
class FakeScreenLockWatcher : public ScreenLockWatcher {
    Q_OBJECT
public:
    void startWatching() override { watching = true; }
    // Reports a screen lock, whether or not anyone asked to watch.
    void lockScreen() { Q_EMIT screenLocked(); }
    bool watching = false;
};

// All fakes together, with the Platform view the windows take.
class FakePlatform {
public:
    FakePlatform();
    Platform& services() { return services_; }

    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeShell shell;
    FakeSound sound;
    FakeHelpViewer help;
    FakeClock clock;
    FakeProcess process;
    FakePrintDialog printDialog;
    FakeScreenLockWatcher screenLock;
    WindowGate windowGate;

private:
    Platform services_;
};

} // namespace platform
