/*
 * Holds the entries, defaults line and start-up password, and tracks what this run knows of the
 * data file on disk. Each read goes through take, which records the file's bytes and decoded text,
 * and save records what it wrote in the same way. Before writing, the disk is compared with
 * fileKnown_, fileBytes_ and knownText_: dataFileIsOurs decides whether save keeps a backup first,
 * and mergeChangesOnDisk merges a changed file, using the known text as its base.
 */
#include "vault.h"

#include "data_file.h"
#include "file_error.h"
#include "scramble.h"
#include "whole_file.h"

#include <QFileInfo>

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
    // Setting the same value emits nothing, so changed() means a real change.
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
    // On a first run, a file that does not start encrypted is not read, and because it exists,
    // fileKnown_ stays false for it.
    if (!exists || (isFirstRun() && !encrypted_file::fileStartsEncrypted(dataFilePath_)))
        return;
    QByteArray bytes = LoadStringFromFile(dataFilePath_);
    if (encrypted_file::isEncryptedDataFile(bytes)) {
        holdEncrypted(std::move(bytes));
        return;
    }
    const QByteArray dataText = decodeFromDisk(bytes, dataFilePath_);
    take(dataText, std::move(bytes), true);
}

bool Vault::reloadToStartUp()
{
    if (!QFileInfo::exists(dataFilePath_))
        return false;
    read(false);
    return true;
}

void Vault::read(bool withDefaults)
{
    // Clearing first means a read that throws leaves the entries empty and fileKnown_ false.
    entries_.clear();
    fileKnown_ = false;
    QByteArray bytes = LoadStringFromFile(dataFilePath_);
    const QByteArray dataText = decodeFromDisk(bytes, dataFilePath_);
    take(dataText, std::move(bytes), withDefaults);
}

void Vault::take(const QByteArray& dataText, QByteArray bytes, bool withDefaults)
{
    DataContent content = parseDataText(dataText);
    // The defaults line is the first parsed line, or empty when there are none.
    if (withDefaults)
        defaultsLine_ = content.lines.isEmpty() ? QByteArray() : content.lines.first();
    startupPassword_ = std::move(content.startupPassword);
    entries_.assign(std::move(content.entries));
    encryptedOnDisk_ = encrypted_file::isEncryptedDataFile(bytes);
    fileBytes_ = std::move(bytes);
    knownText_ = dataText;
    fileKnown_ = true;
    if (withDefaults)
        Q_EMIT dataFileRead();
}

QByteArray Vault::dataText() const
{
    return buildDataText(defaultsLine_, startupPassword_, entries_);
}

bool Vault::dataFileIsOurs() const
{
    if (!QFileInfo::exists(dataFilePath_))
        return true;
    // A file that appeared after start-up found none (fileKnown_ set, no text) is not ours, and a
    // read that throws also counts as not ours.
    if (!fileKnown_ || !knownText_)
        return false;
    try {
        return LoadStringFromFile(dataFilePath_) == fileBytes_;
    } catch (const FileError&) {
        return false;
    }
}

void Vault::save(const QDate& today)
{
    refuseWritingUnlessOpen();
    if (!dataFileIsOurs())
        keepDataFileBackup(dataFilePath_, today);
    QByteArray text = dataText();
    auto [bytes, key] = bytesForSave(text);
    SaveStringToFile(dataFilePath_, bytes);
    // A non-null key goes with encrypted bytes on disk.
    encryptedOnDisk_ = key != nullptr;
    setDiskKey(std::move(key));
    fileBytes_ = std::move(bytes);
    knownText_ = std::move(text);
    fileKnown_ = true;
}

std::optional<Vault::DiskMerge> Vault::mergeChangesOnDisk(const QDate& today)
{
    if (!fileKnown_ || !QFileInfo::exists(dataFilePath_))
        return std::nullopt;
    QByteArray onDisk = LoadStringFromFile(dataFilePath_);
    // Without known text, even matching bytes go on to be merged, with no base.
    if (knownText_ && onDisk == fileBytes_)
        return std::nullopt;
    std::optional<QByteArray> theirText;
    try {
        theirText = decodeFromDisk(onDisk, dataFilePath_);
    } catch (const FileError&) {
        // Kept as it is; this run's data is written over it.
    }
    DiskMerge merge;
    merge.backupPath = keepBackupOf(dataFilePath_, onDisk, today);
    if (theirText) {
        std::optional<DataSide> base;
        if (knownText_)
            base = dataSideOf(*knownText_);
        // With no base, mergeData deletes nothing, which suits a file whose earlier state this run
        // never saw.
        DataMergeResult result = mergeData(base, side(), dataSideOf(*theirText), today);
        take(std::move(result.merged));
        merge.report = std::move(result.report);
    }
    // The file now holds nothing this run's data lacks.
    fileBytes_ = std::move(onDisk);
    // An unreadable file leaves knownText_ set but empty, so dataFileIsOurs compares bytes only
    // and the next save writes over it without another backup.
    knownText_ = theirText ? std::move(*theirText) : QByteArray();
    return merge;
}

DataMergeReport Vault::mergeCopy(const QByteArray& dataText, const QDate& today)
{
    DataMergeResult result = mergeData(std::nullopt, side(), dataSideOf(dataText), today);
    take(std::move(result.merged));
    return std::move(result.report);
}

DataSide Vault::side() const
{
    return {defaultsLine_, startupPassword_, entries_.items()};
}

void Vault::take(DataSide data)
{
    // Uses the setters so that changed() fires only for values that differ.
    setDefaultsLine(data.defaultsLine);
    setStartupPassword(data.startupPassword);
    entries_.assign(std::move(data.entries));
}
