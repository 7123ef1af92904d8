/*
 * Test doubles for the platform services. The dialogs log every box and answer from a scripted
 * queue, the clipboard, shell, sound, help and print dialog record their calls, and the clock
 * moves only when a test advances it. FakeDialogs matches each box with the front of one queue of
 * answers, texts and cancels, and logs a problem when the kinds differ, so a test checks both
 * shown() and problems(). FakeClock and its countdowns share a Time block holding the current
 * second and the live countdowns; each countdown adds itself on creation and removes itself on
 * destruction.
 */
#include "fake_platform.h"

#include <algorithm>

#include <QCoreApplication>
#include <QPrinter>

namespace platform {

void FakeDialogs::queueAnswer(Answer answer)
{
    queue_.emplace_back(answer);
}

void FakeDialogs::queueText(const QString& text)
{
    queue_.emplace_back(text);
}

void FakeDialogs::queueCancel()
{
    queue_.emplace_back(Cancel{});
}

QString FakeDialogs::problems() const
{
    QStringList all = problems_;
    if (!queue_.empty())
        all.append(QStringLiteral("%1 scripted answer(s) left over").arg(queue_.size()));
    return all.join(QLatin1Char('\n'));
}

Answer FakeDialogs::nextAnswer(const QString& box, Answer fallback)
{
    // A front entry of the wrong kind is not consumed. It stays for the next box, and problems()
    // reports it as left over if nothing takes it.
    if (queue_.empty() || !std::holds_alternative<Answer>(queue_.front())) {
        problems_.append(QStringLiteral("no scripted answer for ") + box);
        return fallback;
    }
    const Answer answer = std::get<Answer>(queue_.front());
    queue_.pop_front();
    return answer;
}

QString FakeDialogs::nextText(const QString& box, const QString& fallback)
{
    // A queued Cancel gives the box's fallback: the initial text for an input box, an empty string
    // for password and file boxes.
    if (!queue_.empty() && std::holds_alternative<Cancel>(queue_.front())) {
        queue_.pop_front();
        return fallback;
    }
    if (queue_.empty() || !std::holds_alternative<QString>(queue_.front())) {
        problems_.append(QStringLiteral("no scripted text for ") + box);
        return fallback;
    }
    QString text = std::get<QString>(queue_.front());
    queue_.pop_front();
    return text;
}

void FakeDialogs::record(const QString& box)
{
    shown_.append(box);
    // watcher is optional. It runs after the box is logged, so shown() already includes the box
    // when the watcher sees it.
    if (watcher)
        watcher(box);
}

void FakeDialogs::message(const QString& text)
{
    record(QStringLiteral("message: ") + text);
}

void FakeDialogs::error(const QString& text)
{
    record(QStringLiteral("error: ") + text);
}

Answer FakeDialogs::confirm(const QString& text)
{
    const QString box = QStringLiteral("confirm: ") + text;
    record(box);
    // Answer::No when unscripted, as closing the real box would answer.
    return nextAnswer(box, Answer::No);
}

Answer FakeDialogs::confirmDefaultNo(const QString& text)
{
    const QString box = QStringLiteral("confirmDefaultNo: ") + text;
    record(box);
    return nextAnswer(box, Answer::No);
}

Answer FakeDialogs::confirmWithCancel(const QString& text)
{
    const QString box = QStringLiteral("confirmWithCancel: ") + text;
    record(box);
    // Cancel when unscripted, matching a closed three-button box.
    return nextAnswer(box, Answer::Cancel);
}

QString FakeDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    const QString box = QStringLiteral("input: %1 / %2 / %3").arg(caption, prompt, initial);
    record(box);
    return nextText(box, initial);
}

QString FakeDialogs::passwordBox(const QString& prompt)
{
    const QString box = QStringLiteral("password: ") + prompt;
    record(box);
    return nextText(box, QString());
}

void FakeDialogs::recordFilters(const QList<FileFilter>& filters)
{
    QStringList parts;
    // Filters {CSV, [*.csv]} and {All, [*.a, *.b]} are written as "CSV|*.csv|All|*.a;*.b".
    for (const FileFilter& filter : filters)
        parts << filter.name << filter.patterns.join(QLatin1Char(';'));
    fileFilters_.append(parts.join(QLatin1Char('|')));
}

QString FakeDialogs::openFileName(const QString& caption, const QList<FileFilter>& filters,
                                  const QString&)
{
    recordFilters(filters);
    const QString box = QStringLiteral("open: ") + caption;
    record(box);
    return nextText(box, QString());
}

QString FakeDialogs::saveFileName(const QString& caption, const QList<FileFilter>& filters,
                                  const QString&)
{
    recordFilters(filters);
    const QString box = QStringLiteral("save: ") + caption;
    record(box);
    return nextText(box, QString());
}

void FakeClipboard::setText(const QString& text, Content content)
{
    text_ = text;
    content_ = content;
    ++setCount_;
}

void FakeClipboard::clear()
{
    text_.clear();
    // The marking goes back to Plain, so lastContent() after clear() is never Secret.
    content_ = Content::Plain;
    ++clearCount_;
}

class FakeClock::FakeCountdown : public Countdown {
public:
    explicit FakeCountdown(std::shared_ptr<Time> time) : time_(std::move(time))
    {
        // Registering here lets advanceSeconds find this countdown; the destructor removes it, so
        // a destroyed countdown is never reached.
        time_->countdowns.push_back(this);
    }
    ~FakeCountdown() override { std::erase(time_->countdowns, this); }
    void start(int seconds, std::function<void()> expired) override
    {
        // The deadline is absolute: started at now 10 with 5 seconds, it runs out when now reaches
        // 15.
        deadline_ = time_->now + seconds;
        expired_ = std::move(expired);
        running_ = true;
    }
    void stop() override { running_ = false; }
    bool running() const { return running_; }
    // Runs the count out when its time has come.
    void reach(long long now)
    {
        if (!running_ || deadline_ > now)
            return;
        // Cleared before the handler runs, so a restart inside the handler leaves the count
        // running.
        running_ = false;
        // A copy: the handler may start this count again, replacing it.
        const auto expired = expired_;
        expired();
    }

private:
    std::shared_ptr<Time> time_;
    long long deadline_ = 0;
    std::function<void()> expired_;
    bool running_ = false;
};

std::unique_ptr<Countdown> FakeClock::newCountdown()
{
    return std::make_unique<FakeCountdown>(time_);
}

void FakeClock::advanceSeconds(int seconds)
{
    // Second by second, so that a countdown started while another expires
    // counts from that moment.
    for (int step = 0; step < seconds; ++step) {
        // From now 0, advanceSeconds(3) checks at 1, 2 and 3; a one-second count started by a
        // handler at 2 runs out at 3.
        ++time_->now;
        // A copy, because handlers may create or destroy countdowns during the loop. The find
        // skips those destroyed meanwhile, and those created meanwhile wait for the next second.
        const std::vector<FakeCountdown*> countdowns = time_->countdowns;
        for (FakeCountdown* countdown : countdowns) {
            if (std::ranges::find(time_->countdowns, countdown) != time_->countdowns.end())
                countdown->reach(time_->now);
        }
    }
}

int FakeClock::runningCountdowns() const
{
    return static_cast<int>(std::ranges::count_if(
        time_->countdowns, [](const FakeCountdown* countdown) { return countdown->running(); }));
}

void FakeHelpViewer::showTopic(const QString& helpFile, int topic)
{
    requests.append(QStringLiteral("topic %1 %2").arg(topic).arg(helpFile));
}

void FakeHelpViewer::showContents(const QString& helpFile)
{
    requests.append(QStringLiteral("contents ") + helpFile);
}

void FakeProcess::processEvents()
{
    QCoreApplication::processEvents();
}

std::unique_ptr<QPrinter> FakePrintDialog::choosePrinter()
{
    ++shownCount;
    // A cancel still counts as shown and gives a null printer, as a cancelled dialog would.
    if (cancel)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // PDF output lets a test print to pdfPath with no printer device.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(pdfPath);
    return printer;
}

// services_ is declared after every fake it is built from, so all of them are constructed before
// it.
FakePlatform::FakePlatform()
    : services_{dialogs, clipboard, shell,       sound,      help,
                clock,   process,   printDialog, screenLock, windowGate}
{
}

} // namespace platform
