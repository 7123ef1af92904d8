#pragma once

// POSIX modes of what the program writes, for the tests that check that its
// files and folders are private to the user.

#include <QFile>
#include <QString>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Whether files have POSIX modes here.
constexpr bool hasPosixModes()
{
#ifdef Q_OS_UNIX
    return true;
#else
    return false;
#endif
}

// The permission bits (07777) of a file or folder; -1 when it cannot be read
// or there are no POSIX modes.
inline int fileMode(const QString& path)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
#else
    Q_UNUSED(path);
    return -1;
#endif
}

inline void setFileMode(const QString& path, int mode)
{
#ifdef Q_OS_UNIX
    ::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode));
#else
    Q_UNUSED(path);
    Q_UNUSED(mode);
#endif
}

// The usual umask of a desktop session, under which new files are readable by
// everyone unless the program says otherwise.
inline void useUsualUmask()
{
#ifdef Q_OS_UNIX
    ::umask(022);
#endif
}
