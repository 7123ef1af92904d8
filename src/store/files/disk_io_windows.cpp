#include <QtGlobal>

#ifdef Q_OS_WIN

#include "store/files/disk_io.h"

#include <QDir>
#include <QFileDevice>

#include <io.h>
#include <windows.h>

namespace disk_io {

namespace {

const wchar_t* native(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

} // namespace

bool syncToDisk(QFileDevice& file, QString& reason)
{
    const int fd = file.handle();
    const auto handle =
        fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle))
        return true;
    reason = qt_error_string(static_cast<int>(GetLastError()));
    return false;
}

bool replaceFile(const QString& from, const QString& to, QString& reason)
{
    const QString source = QDir::toNativeSeparators(from);
    const QString target = QDir::toNativeSeparators(to);
    if (MoveFileExW(native(source), native(target),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    reason = qt_error_string(static_cast<int>(GetLastError()));
    return false;
}

void syncFolder(const QString&)
{
    // MOVEFILE_WRITE_THROUGH already waits for the rename to reach the disk.
}

bool makePrivateFolder(const QString& path)
{
    // The new folder inherits the access rules of its parent.
    return QDir().mkdir(path);
}

void makePrivate(QFileDevice&, const QString&)
{
    // Access on Windows follows the folder's rules, not a mode.
}

} // namespace disk_io

#endif
