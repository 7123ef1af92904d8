/*
 * Builds paths inside the working folder, whose name always ends with one native separator.
 */
#include "window_context.h"

#include <QDir>

WindowContext::WindowContext(platform::Platform& services, QString folder, Vault& vault,
                             Options& options)
    : platform(services), workFolder(workFolderFrom(folder)), vault(vault), options(options)
{
}

QString WindowContext::path(const QString& relative) const
{
    // For example, a working folder "/home/u/work/" and "data/option.tvl" give
    // "/home/u/work/data/option.tvl".
    return workFolder + QDir::toNativeSeparators(relative);
}

QString workFolderFrom(const QString& folder)
{
    QString native = QDir::toNativeSeparators(folder);
    // "/home/u/work" gains a separator, while "/" or "/home/u/work/" is kept as it is.
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native;
}

QString dataFilePathIn(const QString& workFolder)
{
    return workFolder + QDir::toNativeSeparators(QStringLiteral("data/data.tvl"));
}
