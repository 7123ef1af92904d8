/*
 * Converts stored setting text to integers and back, and reads a settings file's whole bytes for
 * the binder's load and save templates.
 */
#include "store/settings/settings_binder.h"

#include <QFile>

namespace settings_text {

int toInteger(QByteArrayView text)
{
    bool ok = false;
    int value = 0;
    if (text.size() > 2 && (text.startsWith("0x") || text.startsWith("0X"))) {
        // Eight hex digits fill an int the way the bits read.
        const qulonglong bits = text.sliced(2).toULongLong(&ok, 16);
        // A value wider than 32 bits fails, so "0x1FFFFFFFF" gives 0, while "0xFFFFFFFF" gives -1.
        ok = ok && bits <= 0xFFFFFFFFULL;
        value = static_cast<int>(static_cast<quint32>(bits));
    } else {
        value = text.toInt(&ok, 10);
    }
    return ok ? value : 0;
}

QByteArray fromInteger(int value)
{
    return QByteArray::number(value);
}

} // namespace settings_text

QByteArray settingsFileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
