#include "store/vault/vault.h"

#include "store/entries/entry.h"
#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "store/security/encrypted_file.h"

#include <QFileInfo>
#include <QHashFunctions>

Vault::Vault(QString dataFilePath, const encrypted_file::KdfParams& sealingParams, QObject* parent)
    : QObject(parent), dataFilePath_(std::move(dataFilePath)), sealingParams_(sealingParams),
      entries_(this)
{
    // Every change of the entries is a change of the data text.
    connect(&entries_, &EntryStore::rowsInserted, this, &Vault::changed);
    connect(&entries_, &EntryStore::rowsRemoved, this, &Vault::changed);
    connect(&entries_, &EntryStore::rowsMoved, this, &Vault::changed);
    connect(&entries_, &EntryStore::dataChanged, this, &Vault::changed);
    connect(&entries_, &EntryStore::modelReset, this, &Vault::changed);
}

void Vault::setDefaultsLine(const QByteArray& line)
{
    if (line == defaultsLine_)
        return;
    defaultsLine_ = line;
    Q_EMIT changed();
}

void Vault::setStartupPassword(const QByteArray& password)
{
    if (password == startupPassword_)
        return;
    startupPassword_ = password;
    Q_EMIT changed();
}

void Vault::openAtStartUp()
{
    const bool exists = QFileInfo::exists(dataFilePath_);
    // No file: known to be absent, so one that turns up later is merged.
    fileKnown_ = !exists;
    if (!exists || (isFirstRun() && !encrypted_file::fileStartsEncrypted(dataFilePath_)))
        return;
    QByteArray bytes = readWholeFile(dataFilePath_);
    if (encrypted_file::isEncryptedDataFile(bytes)) {
        holdEncrypted(std::move(bytes));
        return;
    }
    takeScrambled(std::move(bytes), Defaults::Take);
}

void Vault::takeScrambled(QByteArray bytes, Defaults defaults)
{
    const Fingerprint fingerprint = Fingerprint::of(bytes);
    // Unscrambled in place: the file's bytes are not needed again.
    take(decodeFromDisk(std::move(bytes), dataFilePath_), fingerprint, Stored::Scrambled, defaults);
}

bool Vault::reloadToStartUp()
{
    if (!QFileInfo::exists(dataFilePath_))
        return false;
    if (holdsRecoveredWork_ && keepRecoveredWork_)
        keepRecoveredWork_();
    read(Defaults::Keep);
    return true;
}

void Vault::read(Defaults defaults)
{
    entries_.clear();
    fileKnown_ = false;
    QByteArray bytes = readWholeFile(dataFilePath_);
    const Stored stored =
        encrypted_file::isEncryptedDataFile(bytes) ? Stored::Encrypted : Stored::Scrambled;
    const Fingerprint fingerprint = Fingerprint::of(bytes);
    take(decodeFromDisk(std::move(bytes), dataFilePath_), fingerprint, stored, defaults);
}

void Vault::take(const QByteArray& dataText, const Fingerprint& fingerprint, Stored stored,
                 Defaults defaults)
{
    DataContent content = parseDataText(dataText);
    const QByteArray fileDefaults = content.lines.isEmpty() ? QByteArray() : content.lines.first();
    if (defaults == Defaults::Take)
        defaultsLine_ = fileDefaults;
    startupPassword_ = std::move(content.startupPassword);
    entries_.assign(std::move(content.entries));
    encryptedOnDisk_ = stored == Stored::Encrypted;
    know(fingerprint, KnownData::of(fileDefaults, startupPassword_, entries_.items()));
    if (defaults == Defaults::Take)
        Q_EMIT dataFileRead();
}

Vault::Fingerprint Vault::Fingerprint::of(const QByteArray& bytes)
{
    // Tells a changed file from the one this run knows; two seeds make a
    // chance match of both hashes negligible.
    return {bytes.size(),
            {qHashBits(bytes.constData(), size_t(bytes.size()), 0x9e3779b97f4a7c15u),
             qHashBits(bytes.constData(), size_t(bytes.size()), 0xc2b2ae3d27d4eb4fu)}};
}

Vault::KnownData Vault::KnownData::of(const QByteArray& defaultsLine,
                                      const QByteArray& startupPassword,
                                      const std::vector<EntryStore::Item>& entries)
{
    KnownData data{defaultsLine, startupPassword, {}};
    data.entryLines.reserve(entries.size());
    for (const EntryStore::Item& item : entries)
        data.entryLines.push_back(item.line);
    return data;
}

DataSide Vault::KnownData::side() const
{
    // Each entry listed by its line's Title, as a data text read again lists it.
    DataSide data{defaultsLine, startupPassword, {}};
    data.entries.reserve(entryLines.size());
    for (const QByteArray& line : entryLines)
        data.entries.push_back(EntryStore::Item::ofLine(line));
    return data;
}

void Vault::know(const Fingerprint& fingerprint, KnownData data)
{
    fileFingerprint_ = fingerprint;
    knownData_ = std::move(data);
    knownText_.reset();
    fileKnown_ = true;
    holdsRecoveredWork_ = false;
}

Vault::KnownFile Vault::knownFile() const
{
    if (!fileKnown_)
        return {};
    if (!knownData_)
        return {KnownFile::State::Absent, {}};
    if (!knownText_)
        knownText_ = buildDataText(knownData_->defaultsLine, knownData_->startupPassword,
                                   knownData_->side().entries);
    return {KnownFile::State::Read, *knownText_};
}

std::optional<Vault::DiskMerge> Vault::restoreRecovered(const QByteArray& dataText,
                                                        const KnownFile& base, const QDate& today,
                                                        Recovered source)
{
    DataSide recovered = dataSideOf(dataText);
    if (source == Recovered::Unauthenticated)
        recovered.startupPassword = startupPassword_;
    using State = KnownFile::State;
    const KnownFile now = knownFile();
    const bool sameBase =
        base.state == now.state && (base.state == State::Absent ||
                                    (base.state == State::Read && base.dataText == now.dataText));
    std::optional<DiskMerge> merge;
    // With no data file, the restore overwrites nothing.
    if (sameBase || now.state == State::Absent) {
        take(std::move(recovered));
    } else {
        merge.emplace();
        if (QFileInfo::exists(dataFilePath_))
            merge->backupPath = keepBackupOf(dataFilePath_, readWholeFile(dataFilePath_), today);
        std::optional<DataSide> baseSide;
        if (base.state == State::Read)
            baseSide = dataSideOf(base.dataText);
        else if (base.state == State::Absent)
            baseSide = DataSide{};
        DataMergeResult result = mergeData(baseSide, recovered, side(), today);
        take(std::move(result.merged));
        merge->report = std::move(result.report);
    }
    if (base.state == State::Read)
        restoredBase_ = base.dataText;
    holdsRecoveredWork_ = true;
    return merge;
}

QByteArray Vault::dataText() const
{
    return buildDataText(defaultsLine_, startupPassword_, entries_);
}

bool Vault::dataFileIsOurs() const
{
    if (!fileKnown_ || !knownData_)
        return !QFileInfo::exists(dataFilePath_);
    return dataFileIsMissingOr(fileFingerprint_);
}

bool Vault::dataFileIsMissingOr(const std::optional<Fingerprint>& expected) const
{
    if (!QFileInfo::exists(dataFilePath_))
        return true;
    if (!expected)
        return false;
    try {
        return Fingerprint::of(readWholeFile(dataFilePath_)) == *expected;
    } catch (const FileError&) {
        return false;
    }
}

Vault::SaveResult Vault::save(const QDate& today)
{
    refuseWritingUnlessOpen();
    // A change that came before the slow steps is merged before them.
    if (fileKnown_ && !dataFileIsOurs())
        return SaveResult::ChangedOnDisk;
    QByteArray text = dataText();
    auto [bytes, key] = bytesForSave(text);
    // What the file must still be at the rename: the one this run knows, or
    // the one it kept as a backup because it did not read it.
    std::optional<Fingerprint> expected;
    if (fileKnown_ && knownData_) {
        expected = fileFingerprint_;
    } else if (!fileKnown_ && QFileInfo::exists(dataFilePath_)) {
        const QByteArray onDisk = readWholeFile(dataFilePath_);
        keepBackupOf(dataFilePath_, onDisk, today);
        expected = Fingerprint::of(onDisk);
    }
    if (!saveWholeFile(dataFilePath_, bytes, [&] { return dataFileIsMissingOr(expected); }))
        return SaveResult::ChangedOnDisk;
    encryptedOnDisk_ = key != nullptr;
    setDiskKey(std::move(key));
    know(Fingerprint::of(bytes), KnownData::of(defaultsLine_, startupPassword_, entries_.items()));
    return SaveResult::Written;
}

std::optional<Vault::DiskMerge>
Vault::mergeChangesOnDisk(const QDate& today, const std::function<bool()>& mayTakeUnencrypted)
{
    if (!fileKnown_ || !QFileInfo::exists(dataFilePath_))
        return std::nullopt;
    QByteArray onDisk = readWholeFile(dataFilePath_);
    if (knownData_ && Fingerprint::of(onDisk) == fileFingerprint_)
        return std::nullopt;
    DiskMerge merge;
    const bool encrypted = encrypted_file::isEncryptedDataFile(onDisk);
    merge.unencrypted = !encrypted && encrypting();
    const bool taking = !merge.unencrypted || (mayTakeUnencrypted && mayTakeUnencrypted());
    std::optional<QByteArray> theirText;
    try {
        theirText = decodeFromDisk(onDisk, dataFilePath_);
    } catch (const FileError&) {
        // Kept as it is; this run's data is written over it.
    }
    merge.backupPath = keepBackupOf(dataFilePath_, onDisk, today);
    DataSide theirs;
    if (theirText)
        theirs = dataSideOf(*theirText);
    if (theirText && taking) {
        std::optional<DataSide> base;
        if (knownData_)
            base = knownData_->side();
        DataSide taken = theirs;
        // Only the password that opens the data file may change it.
        if (merge.unencrypted)
            taken.startupPassword = base ? base->startupPassword : startupPassword_;
        DataMergeResult result = mergeData(base, side(), taken, today);
        take(std::move(result.merged));
        merge.report = std::move(result.report);
    }
    // An encrypted file stays encrypted, whatever this run's option said.
    if (encrypted && protection_ == DataFileProtection::Scrambled && hasStartupPassword()) {
        protection_ = DataFileProtection::Encrypted;
        merge.encryptionTurnedOn = true;
    }
    // The file now holds nothing this run's data lacks. A declined file is
    // the base all the same: what it holds that this run's data lacks stays
    // out of a later merge, a journal's restore too.
    know(Fingerprint::of(onDisk),
         KnownData::of(theirs.defaultsLine, theirs.startupPassword, theirs.entries));
    Q_EMIT baseChanged();
    return merge;
}

DataMergeReport Vault::mergeCopy(const QByteArray& dataText, const QDate& today)
{
    // A copy that is the base of the restored journal is an ancestor of the
    // data: what the journal's run deleted from it stays deleted.
    std::optional<DataSide> base;
    if (restoredBase_ && *restoredBase_ == dataText)
        base = dataSideOf(dataText);
    DataMergeResult result = mergeData(base, side(), dataSideOf(dataText), today);
    take(std::move(result.merged));
    if (result.report.hasNews())
        holdsRecoveredWork_ = true;
    return std::move(result.report);
}

DataSide Vault::side() const
{
    return {defaultsLine_, startupPassword_, entries_.items()};
}

void Vault::take(DataSide data)
{
    setDefaultsLine(data.defaultsLine);
    setStartupPassword(data.startupPassword);
    entries_.assign(std::move(data.entries));
}
