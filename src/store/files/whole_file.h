#pragma once

#include "store/files/file_error.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <functional>

// Whole-file helpers. Paths are shown to the user with the platform's
// separators.

// The whole file as bytes. Throws FileError with "<path>の情報の取得に失敗しました。"
// when the file cannot be found, or the system's message on a read failure.
QByteArray readWholeFile(const QString& path);

// Writes `bytes` as the whole file, creating missing folders. The write is
// atomic: the bytes go to a hidden temporary file beside the target
// (".<name>.saving-XXXXXX"), which is flushed to the disk and then renamed over
// the target, so a failure at any step leaves the old file whole and removes
// the temporary one. With POSIX modes the folders it creates are 0700 and the
// file is 0600, or keeps the mode of the file it replaces where that is stricter.
// A `path` that is a symbolic link is saved through it: the temporary file goes
// beside the link's target and is renamed over the target, so the link stays.
// Throws FileError: "ディレクトリ<folder>が作れません。" when a folder cannot be made,
// "ファイル <path> を作成できません" when the file cannot be created, and
// "ファイル <path> に書き込めません。" with the system's reason on a later failure.
void saveWholeFile(const QString& path, const QByteArray& bytes);

// As above, but asks `mayReplace` right before the rename, once the new bytes
// are on the disk, so that nothing slow comes between its look at the old file
// and the rename. When it says no, the temporary file is removed, nothing is
// changed, and the result is false.
bool saveWholeFile(const QString& path, const QByteArray& bytes,
                   const std::function<bool()>& mayReplace);

// Removes the temporary files a save of `path` leaves behind when the program
// is killed before its rename (".<name>.saving-XXXXXX" beside it, or beside
// the target of a symbolic link). Nothing
// else is touched: not the file itself, which the rename always leaves either
// old or new, nor any file of the user's whose name merely starts like it.
void removeStaleSaveFiles(const QString& path);

// The same for every file in `folder` whose whole name `targetName` matches:
// the temporary files of saves of those files, and nothing else.
void removeStaleSaveFilesIn(const QString& folder, const QRegularExpression& targetName);
