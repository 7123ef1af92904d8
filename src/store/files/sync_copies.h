#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Copies of the data file that sync services leave beside it when two PCs
// changed it at the same time: "data.sync-conflict-*.tvl" (Syncthing),
// "data (conflicted copy ...).tvl" and "data (... conflicted copy ...).tvl"
// (Nextcloud, Dropbox). Names are only matched against these patterns; no
// path is built from a file's content.

// The conflict copies beside the data file at `dataFilePath`, plain files
// only (no links, no folders), sorted by name.
QStringList findSyncConflictCopies(const QString& dataFilePath);

// Moves the copy at `copyPath` to the first free backup name of the data file
// ("data.tvl.<yyyyMMdd>.bak", "-2", ...) and returns that name. Throws
// FileError when it cannot be moved.
QString moveCopyToBackup(const QString& copyPath, const QString& dataFilePath, const QDate& today);
