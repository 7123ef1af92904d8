#pragma once

// The system calls behind the atomic save: forcing written bytes to the disk,
// replacing a file by another in one step, and keeping what the program
// writes private to the user (POSIX modes; on Windows the folder's access
// rules apply as they are).

#include <QString>

class QFileDevice;

namespace disk_io {

// Waits until the bytes written to the open `file` are on the disk.
bool syncToDisk(QFileDevice& file, QString& reason);

// Puts `from` in the place of `to` in one step, replacing an existing `to`
// (which a plain rename does not do on Windows).
bool replaceFile(const QString& from, const QString& to, QString& reason);

// Makes the rename of an entry of `folder` survive a power cut; best effort.
void syncFolder(const QString& folder);

// Creates the folder `path` (its parent exists) readable only by the user.
bool makePrivateFolder(const QString& path);

// Gives the open new `file` the mode 0600, or the mode of the file it is to
// replace (`replaced`) where that one is stricter.
void makePrivate(QFileDevice& file, const QString& replaced);

} // namespace disk_io
