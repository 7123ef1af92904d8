#include "vault.h"

#include "data_file.h"
#include "scramble.h"
#include "whole_file.h"

#include <QFileInfo>

Vault::Vault(QString dataFilePath, QObject* parent)
    : QObject(parent), dataFilePath_(std::move(dataFilePath)), entries_(this)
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
    if (exists && !isFirstRun())
        read(true);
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
    DataContent content = parseDataText(decodeFromDisk(bytes));
    if (withDefaults)
        defaultsLine_ = content.lines.isEmpty() ? QByteArray() : content.lines.first();
    startupPassword_ = std::move(content.startupPassword);
    entries_.assign(std::move(content.entries));
    fileBytes_ = std::move(bytes);
    dataFileIsOurs_ = true;
}

QByteArray Vault::dataText() const
{
    return buildDataText(defaultsLine_, startupPassword_, entries_);
}

QByteArray Vault::encodeForDisk(QByteArray dataText) const
{
    scrambleInPlace(dataText, dataKeyText());
    return dataText;
}

QByteArray Vault::decodeFromDisk(QByteArray fileBytes) const
{
    scrambleInPlace(fileBytes, dataKeyText());
    return fileBytes;
}

void Vault::save(const QDate& today)
{
    if (!dataFileIsOurs_)
        keepDataFileBackup(dataFilePath_, today);
    QByteArray bytes = encodeForDisk(dataText());
    SaveStringToFile(dataFilePath_, bytes);
    fileBytes_ = std::move(bytes);
    dataFileIsOurs_ = true;
}
