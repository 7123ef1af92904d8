#include "vault.h"

#include "data_file.h"
#include "scramble.h"
#include "whole_file.h"

#include <QFileInfo>

Vault::Vault(QString dataFilePath, const encrypted_file::KdfParams& sealingParams, QObject* parent)
    : QObject(parent), dataFilePath_(std::move(dataFilePath)), entries_(this),
      sealingParams_(sealingParams)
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
    // No file: nothing on disk can be lost by writing.
    dataFileIsOurs_ = !exists;
    if (!exists || (isFirstRun() && !encrypted_file::fileStartsEncrypted(dataFilePath_)))
        return;
    QByteArray bytes = LoadStringFromFile(dataFilePath_);
    if (encrypted_file::isEncryptedDataFile(bytes))
        holdEncrypted(std::move(bytes));
    else
        take(decodeFromDisk(bytes, dataFilePath_), bytes, true);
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
    entries_.clear();
    dataFileIsOurs_ = false;
    QByteArray bytes = LoadStringFromFile(dataFilePath_);
    const QByteArray dataText = decodeFromDisk(bytes, dataFilePath_);
    take(dataText, std::move(bytes), withDefaults);
}

void Vault::take(const QByteArray& dataText, QByteArray bytes, bool withDefaults)
{
    DataContent content = parseDataText(dataText);
    if (withDefaults)
        defaultsLine_ = content.lines.isEmpty() ? QByteArray() : content.lines.first();
    startupPassword_ = std::move(content.startupPassword);
    entries_.assign(std::move(content.entries));
    encryptedOnDisk_ = encrypted_file::isEncryptedDataFile(bytes);
    fileBytes_ = std::move(bytes);
    dataFileIsOurs_ = true;
    if (withDefaults)
        Q_EMIT dataFileRead();
}

QByteArray Vault::dataText() const
{
    return buildDataText(defaultsLine_, startupPassword_, entries_);
}

void Vault::save(const QDate& today)
{
    refuseWritingUnlessOpen();
    if (!dataFileIsOurs_)
        keepDataFileBackup(dataFilePath_, today);
    auto [bytes, key] = bytesForSave(dataText());
    SaveStringToFile(dataFilePath_, bytes);
    encryptedOnDisk_ = key != nullptr;
    setDiskKey(std::move(key));
    fileBytes_ = std::move(bytes);
    dataFileIsOurs_ = true;
}
