#include "journal_keeper.h"

#include "platform/folder_claim.h"
#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/whole_file.h"
#include "store/security/encrypted_file.h"
#include "store/text/cp932.h"
#include "store/vault/vault.h"
#include "ui/common/merge_texts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// The bytes of a journal of `dataText` on the data file as `known` says,
// encoded as copies are while the start-up password is `password`. Runs on
// any thread.
QByteArray journalBytes(const Vault& vault, const Vault::KnownFile& known, QByteArray dataText,
                        const QByteArray& password)
{
    JournalFile journal;
    switch (known.state) {
    case Vault::KnownFile::State::Unknown:
        journal.base.kind = JournalBase::Kind::Unknown;
        break;
    case Vault::KnownFile::State::Absent:
        journal.base.kind = JournalBase::Kind::NoFile;
        break;
    case Vault::KnownFile::State::Read:
        journal.base.kind = JournalBase::Kind::Read;
        journal.base.bytes = vault.encodeCopyForDisk(known.dataText, password);
        break;
    }
    journal.dataBytes = vault.encodeCopyForDisk(std::move(dataText), password);
    return journalFileBytes(journal);
}

} // namespace

JournalKeeper::JournalKeeper(Vault& vault, platform::Platform& services, const QString& hostName)
    : vault_(vault), dialogs_(services.dialogs), clock_(services.clock),
      countdown_(services.clock.newCountdown()),
      writer_(journalPathFor(vault.dataFilePath(), platform::FolderClaim::hostTagFor(hostName)))
{
    connect(&writer_, &JournalWriter::writeFailed, this, &JournalKeeper::writeFailed);
}

JournalKeeper::~JournalKeeper()
{
    vault_.setKeeperOfRecoveredWork({});
    if (countingDown_)
        writeNow();
}

void JournalKeeper::start(bool firstRun)
{
    if (state_ != State::NotStarted)
        return;
    state_ = State::Keeping;
    const QString shared = sharedJournalPathFor(vault_.dataFilePath());
    const bool hasOwn = QFileInfo::exists(writer_.path());
    const bool hasShared = shared != writer_.path() && QFileInfo::exists(shared);
    // A first run over a data file it did not read has nothing to restore
    // over; with no data file, restoring overwrites nothing.
    const bool dataFileUnread = firstRun && QFileInfo::exists(vault_.dataFilePath());
    if (hasOwn) {
        if (dataFileUnread)
            keepAsBackup(writer_.path(), QString(), Then::Nothing);
        else
            offer(writer_.path(), false);
    }
    if (hasShared && state_ == State::Keeping) {
        if (dataFileUnread || hasOwn)
            keepAsBackup(shared, QString(), Then::Nothing);
        else
            offer(shared, true);
    }
    if (state_ != State::Keeping)
        return;
    connect(&vault_, &Vault::changed, this, &JournalKeeper::changed);
    connect(&vault_, &Vault::baseChanged, this, &JournalKeeper::changed);
    vault_.setKeeperOfRecoveredWork([this] {
        const QString backup = keepDataAsBackup();
        dialogs_.message(
            u"「ﾃﾞｰﾀを起動時に戻す」の前に、復元した前回の変更や、まとめた競合コピーの内容を"
            "含む今のデータを %1 に残しました。"_s.arg(shown(backup)));
    });
}

void JournalKeeper::offer(const QString& path, bool shared)
{
    QByteArray text;
    Vault::KnownFile base = vault_.knownFile();
    // A journal without encryption while the data file is encrypted may have
    // been written by anyone: it never brings the start-up password.
    bool unencrypted = false;
    const bool encrypting =
        vault_.dataFileIsEncrypted() || vault_.protection() == DataFileProtection::Encrypted;
    try {
        const QByteArray bytes = readWholeFile(path);
        if (shared) {
            unencrypted = encrypting && !encrypted_file::isEncryptedDataFile(bytes);
            text = vault_.decodeFromDisk(bytes, path);
        } else {
            const JournalFile journal = parseJournalFile(bytes, path);
            unencrypted = encrypting && !encrypted_file::isEncryptedDataFile(journal.dataBytes);
            std::optional<SecretBytes> password;
            try {
                text = vault_.decodeFromDisk(journal.dataBytes, path);
            } catch (const FileError&) {
                // Sealed under a start-up password changed after the last save.
                if (!encrypted_file::isEncryptedDataFile(journal.dataBytes))
                    throw;
                password = askJournalPassword(journal.dataBytes, path, text);
            }
            const auto decode = [&](const QByteArray& copy) {
                return password ? vault_.decodeFromDisk(copy, path, *password)
                                : vault_.decodeFromDisk(copy, path);
            };
            switch (journal.base.kind) {
            case JournalBase::Kind::Unknown:
                base = {Vault::KnownFile::State::Unknown, {}};
                break;
            case JournalBase::Kind::NoFile:
                base = {Vault::KnownFile::State::Absent, {}};
                break;
            case JournalBase::Kind::Read:
                base = {Vault::KnownFile::State::Read, decode(journal.base.bytes)};
                break;
            }
        }
    } catch (const FileError& failure) {
        keepAsBackup(
            path,
            u"前回、保存されずに終了した変更の記録（%1）を読み込めませんでした。\n%2"_s.arg(
                shown(path), failure.message()),
            Then::StartFromDataFile);
        return;
    }
    if (text == vault_.dataText()) {
        QFile::remove(path);
        return;
    }
    const QString question = u"前回、保存されずに終了した変更があります。復元しますか？"_s;
    if (dialogs_.confirm(unencrypted ? question + u"\n\nこの変更の記録は暗号化されていません。"
                                                  "復元しても、起動時のパスワードは取り込まず、"
                                                  "データファイルは暗号化したままです。"_s
                                     : question) != platform::Answer::Yes) {
        keepAsBackup(path, QString(), Then::StartFromDataFile);
        return;
    }
    // Nothing is written to the data file now: the shutdown save writes the
    // restored data, and the journal keeps it until then.
    std::optional<Vault::DiskMerge> merge;
    try {
        merge = vault_.restoreRecovered(text, base, clock_.today(),
                                        unencrypted ? Vault::Recovered::Unauthenticated
                                                    : Vault::Recovered::Authenticated);
    } catch (const FileError& failure) {
        keepAsBackup(path, failure.message(), Then::StartFromDataFile);
        return;
    }
    if (shared)
        restoredSharedJournal_ = path;
    if (!merge || !merge->report)
        return;
    dialogs_.message(journalMergeText(*merge->report, QFileInfo(merge->backupPath).fileName()));
    // The journal takes the merged data on the data file as it now is, so
    // that another crash does not merge the same again.
    changed();
}

SecretBytes JournalKeeper::askJournalPassword(const QByteArray& sealed, const QString& path,
                                              QByteArray& text)
{
    const QString prompt =
        u"前回、保存されずに終了した変更の記録は、データファイルとは違う起動時パスワード"
        "（前回、保存する前に変更したもの）で暗号化されています。そのパスワードを入力して下さい。"_s;
    QString asked = prompt;
    for (;;) {
        const QString typed = dialogs_.passwordBox(asked);
        if (typed.isEmpty())
            throw FileError(
                u"%1 を開くためのパスワードが入力されませんでした。"_s.arg(shown(path)));
        asked = u"パスワードが違います。\n"_s + prompt;
        std::optional<QByteArray> bytes = cp932::encode(typed);
        if (!bytes)
            continue;
        SecretBytes password = SecretBytes::takeFrom(*bytes);
        try {
            text = vault_.decodeFromDisk(sealed, path, password);
            return password;
        } catch (const FileError&) {
        }
    }
}

void JournalKeeper::keepAsBackup(const QString& path, const QString& messageBefore, Then then)
{
    const QString before = messageBefore.isEmpty() ? QString() : messageBefore + u"\n\n"_s;
    QString backup;
    try {
        backup = moveToDatedBackup(path, clock_.today());
    } catch (const FileError& failure) {
        // Journalling this run would write over the last run's changes.
        state_ = State::Off;
        dialogs_.error(before + failure.message() +
                       u"\n\n前回の変更の記録を残すため、今回は変更を記録しません。"_s);
        return;
    }
    QString kept = u"前回、保存されずに終了した変更は %1 に残しました。"_s.arg(shown(backup));
    if (then == Then::StartFromDataFile)
        kept += u"データファイルの内容で起動します。"_s;
    if (before.isEmpty())
        dialogs_.message(kept);
    else
        dialogs_.error(before + kept);
}

QString JournalKeeper::keepDataAsBackup()
{
    const QString backup = freeDatedBackupPath(writer_.path(), clock_.today());
    saveWholeFile(backup, journalBytes(vault_, vault_.knownFile(), vault_.dataText(),
                                       vault_.startupPassword()));
    return backup;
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
    writer_.submit([&vault = vault_, known = vault_.knownFile(), defaults = vault_.defaultsLine(),
                    password = vault_.startupPassword(), items = vault_.entries().items()] {
        return journalBytes(vault, known, buildDataText(defaults, password, items), password);
    });
}

void JournalKeeper::settle()
{
    if (state_ != State::Keeping)
        return;
    countdown_->stop();
    countingDown_ = false;
    // Ending without saving drops the data; what came from elsewhere is in no
    // other file.
    if (vault_.holdsRecoveredWork()) {
        try {
            const QString backup = keepDataAsBackup();
            dialogs_.message(u"保存せずに終了するため、復元した前回の変更や、まとめた競合コピーの"
                             "内容を含む今のデータを %1 に残しました。"_s.arg(shown(backup)));
        } catch (const FileError& failure) {
            // The journal keeps it, to be offered at the next start.
            writeNow();
            writer_.waitUntilWritten();
            dialogs_.error(failure.message());
            return;
        }
    }
    if (!writer_.remove())
        dialogs_.error(u"%1 を削除できませんでした。"_s.arg(shown(writer_.path())));
    if (!restoredSharedJournal_.isEmpty() && QFileInfo::exists(restoredSharedJournal_) &&
        !QFile::remove(restoredSharedJournal_))
        dialogs_.error(u"%1 を削除できませんでした。"_s.arg(shown(restoredSharedJournal_)));
    restoredSharedJournal_.clear();
}

void JournalKeeper::waitUntilWritten()
{
    writer_.waitUntilWritten();
}

void JournalKeeper::writeFailed(const QString& message)
{
    dialogs_.error(message +
                   u"\n\n保存されていない変更を記録できませんでした。変更は終了時に"
                   "データファイルへ保存されます。次の変更のときに、もう一度記録します。"_s);
}
