#include "journal_keeper.h"

#include "store/data_file.h"
#include "store/file_error.h"
#include "store/vault.h"
#include "store/whole_file.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

JournalKeeper::JournalKeeper(Vault& vault, platform::Platform& services)
    : vault_(vault), dialogs_(services.dialogs), clock_(services.clock),
      countdown_(services.clock.newCountdown()), writer_(journalPathFor(vault.dataFilePath()))
{
    connect(&writer_, &JournalWriter::writeFailed, this, &JournalKeeper::writeFailed);
}

JournalKeeper::~JournalKeeper()
{
    if (countingDown_)
        writeNow();
}

void JournalKeeper::start(bool firstRun)
{
    if (state_ != State::NotStarted)
        return;
    state_ = State::Keeping;
    if (QFileInfo::exists(writer_.path())) {
        if (firstRun)
            keepAsBackup(QString(), false);
        else
            offer();
    }
    if (state_ == State::Keeping)
        connect(&vault_, &Vault::changed, this, &JournalKeeper::changed);
}

void JournalKeeper::offer()
{
    QByteArray text;
    try {
        text = vault_.decodeFromDisk(LoadStringFromFile(writer_.path()));
    } catch (const FileError& failure) {
        keepAsBackup(
            QStringLiteral("前回、保存されずに終了した変更の記録（%1）を読み込めませんでした。\n%2")
                .arg(shown(writer_.path()), failure.message()),
            true);
        return;
    }
    if (text == vault_.dataText()) {
        writer_.remove();
        return;
    }
    if (dialogs_.confirm(QStringLiteral(
            "前回、保存されずに終了した変更があります。復元しますか？")) != platform::Answer::Yes) {
        keepAsBackup(QString(), true);
        return;
    }
    // Nothing is written now: the shutdown save writes the restored text, and
    // the journal keeps it until then.
    DataContent content = parseDataText(text);
    vault_.setDefaultsLine(content.lines.isEmpty() ? QByteArray() : content.lines.first());
    vault_.setStartupPassword(content.startupPassword);
    vault_.entries().assign(std::move(content.entries));
}

void JournalKeeper::keepAsBackup(const QString& messageBefore, bool startsFromDataFile)
{
    const QString before = messageBefore.isEmpty() ? QString() : messageBefore + u"\n\n"_s;
    QString backup;
    try {
        backup = moveToDatedBackup(writer_.path(), clock_.today());
    } catch (const FileError& failure) {
        // Journalling this run would write over the last run's changes.
        state_ = State::Off;
        dialogs_.error(before + failure.message() +
                       u"\n\n前回の変更の記録を残すため、今回は変更を記録しません。"_s);
        return;
    }
    QString kept = u"前回、保存されずに終了した変更は %1 に残しました。"_s.arg(shown(backup));
    if (startsFromDataFile)
        kept += u"データファイルの内容で起動します。"_s;
    if (before.isEmpty())
        dialogs_.message(kept);
    else
        dialogs_.error(before + kept);
}

void JournalKeeper::changed()
{
    if (countingDown_)
        return;
    countingDown_ = true;
    // One write a second at most, however many changes come in between.
    countdown_->start(1, [this] { writeNow(); });
}

void JournalKeeper::writeNow()
{
    countingDown_ = false;
    // Copies of the lines are cheap (they share the bytes); the text, 16 MB
    // at 100,000 entries, is built on the worker.
    writer_.submit([&vault = vault_, defaults = vault_.defaultsLine(),
                    password = vault_.startupPassword(), items = vault_.entries().items()] {
        return vault.encodeForDisk(buildDataText(defaults, password, items));
    });
}

void JournalKeeper::settle()
{
    if (state_ != State::Keeping)
        return;
    countdown_->stop();
    countingDown_ = false;
    if (!writer_.remove())
        dialogs_.error(QStringLiteral("%1 を削除できませんでした。").arg(shown(writer_.path())));
}

void JournalKeeper::waitUntilWritten()
{
    writer_.waitUntilWritten();
}

void JournalKeeper::writeFailed(const QString& message)
{
    dialogs_.error(
        message +
        QStringLiteral("\n\n保存されていない変更を記録できませんでした。変更は終了時に"
                       "データファイルへ保存されます。次の変更のときに、もう一度記録します。"));
}
