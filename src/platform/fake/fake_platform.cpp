#include "fake_platform.h"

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
    return nextAnswer(box, Answer::No);
}

Answer FakeDialogs::confirmDefaultNo(const QString& text)
{
    const QString box = QStringLiteral("confirmDefaultNo: ") + text;
    shown_.append(box);
    return nextAnswer(box, Answer::No);
}

Answer FakeDialogs::confirmWithCancel(const QString& text)
{
    const QString box = QStringLiteral("confirmWithCancel: ") + text;
    record(box);
    return nextAnswer(box, Answer::Cancel);
}

QString FakeDialogs::inputBox(const QString& caption, const QString& prompt, const QString& initial)
{
    const QString box = QStringLiteral("input: %1 / %2 / %3").arg(caption, prompt, initial);
    record(box);
    return nextText(box, initial);
}

void FakeDialogs::recordFilters(const QList<FileFilter>& filters)
{
    QStringList parts;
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
    if (cancel)
        return nullptr;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setOutputFileName(pdfPath);
    return printer;
}

FakePlatform::FakePlatform()
    : services_{dialogs, clipboard, shell, sound, help, clock, process, printDialog}
{
}

} // namespace platform
