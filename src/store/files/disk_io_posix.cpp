/*
 * Implements the atomic-save calls on non-Windows systems: fsync for file contents and folders,
 * rename to replace a file, and owner-only modes for new files and folders.
 */
#include <QtGlobal>

#ifndef Q_OS_WIN

#include "store/files/disk_io.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace disk_io {

bool syncToDisk(QFileDevice& file, QString& reason)
{
    if (::fsync(file.handle()) == 0)
        return true;
    reason = qt_error_string(errno);
    return false;
}

bool replaceFile(const QString& from, const QString& to, QString& reason)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    reason = qt_error_string(errno);
    return false;
}

void syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool makePrivateFolder(const QString& path)
{
    return ::mkdir(QFile::encodeName(path).constData(), S_IRWXU) == 0;
}

void makePrivate(QFileDevice& file, const QString& replaced)
{
    // 0600 is narrowed by the replaced file's mode: 0640 gives 0600 and 0400 gives 0400. When
    // there is no file to replace, the mode stays 0600.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::stat(QFile::encodeName(replaced).constData(), &old) == 0)
        mode &= old.st_mode;
    ::fchmod(file.handle(), mode);
}

} // namespace disk_io

#endif
