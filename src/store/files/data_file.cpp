#include "store/files/data_file.h"

#include "install_config.h"
#include "store/entries/entry.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "store/text/cp932.h"

#include <QFileInfo>

#include <cstring>

QList<QByteArray> splitDataLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    const char* const base = text.constData();
    const qsizetype size = text.size();
    qsizetype lineStart = 0;
    qsizetype searchFrom = 0;
    qsizetype lf = -1; // the next LF at or after searchFrom, found once
    while (searchFrom < size) {
        // The next CR or LF; memchr keeps this fast over the whole file.
        if (lf < searchFrom) {
            const auto* hit = static_cast<const char*>(
                std::memchr(base + searchFrom, '\n', static_cast<size_t>(size - searchFrom)));
            lf = hit ? hit - base : size;
        }
        const auto* hit = static_cast<const char*>(
            std::memchr(base + searchFrom, '\r', static_cast<size_t>(lf - searchFrom)));
        // pos is the earlier of the next CR and the next LF, or size when there is neither.
        const qsizetype pos = hit ? hit - base : lf;
        if (pos == size)
            break;
        // Characters are stepped through from lineStart; a break byte that does not start a
        // character is passed over and the search goes on.
        if (!cp932::startsCharacter(base, lineStart, pos)) {
            searchFrom = pos + 1; // the trail byte of a double-byte character
            continue;
        }
        lines.append(QByteArray(base + lineStart, pos - lineStart));
        // CR LF is consumed as one break; a lone CR or LF as one byte.
        lineStart = pos + ((base[pos] == '\r' && pos + 1 < size && base[pos + 1] == '\n') ? 2 : 1);
        searchFrom = lineStart;
    }
    // Text after the last break becomes the last line; a break at the very end leaves lineStart at
    // size, so nothing is added.
    if (lineStart < size)
        lines.append(QByteArray(base + lineStart, size - lineStart));
    return lines;
}

DataContent parseDataText(const QByteArray& text)
{
    DataContent content;
    content.lines = splitDataLines(text);
    if (content.lines.size() >= 2)
        content.startupPassword = content.lines[1];
    if (content.lines.size() > 2) {
        content.entries.reserve(static_cast<size_t>(content.lines.size() - 2));
        for (qsizetype i = 2; i < content.lines.size(); ++i) {
            const QByteArray& line = content.lines[i];
            content.entries.push_back(EntryStore::Item::ofLine(line));
        }
    }
    return content;
}

QByteArray buildDataText(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                         const EntryStore& store)
{
    return buildDataText(defaultsLine, startupPassword, store.items());
}

QByteArray buildDataText(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                         const std::vector<EntryStore::Item>& items)
{
    // The 4 covers the two CR LFs after the first two lines, and each entry adds its own 2.
    // Example: defaults of 10 bytes, a password of 5 and two entries of 20 give 10+5+4+44 = 63.
    qsizetype total = defaultsLine.size() + startupPassword.size() + 4;
    for (const auto& item : items)
        total += item.line.size() + 2;
    QByteArray text;
    text.reserve(total);
    text += defaultsLine;
    text += "\r\n";
    text += startupPassword;
    text += "\r\n";
    for (const auto& item : items) {
        text += item.line;
        text += "\r\n";
    }
    return text;
}

QByteArray dataKeyText()
{
    return QByteArray(store::install::dataKeyText);
}

DataContent readDataFile(const QString& path)
{
    QByteArray text = readWholeFile(path);
    // Writing uses the same scrambleInPlace call with the same key text, so the two must stay
    // paired.
    scrambleInPlace(text, dataKeyText());
    return parseDataText(text);
}

void writeDataFile(const QString& path, QByteArray dataText)
{
    // dataText is a by-value copy, so scrambling it leaves the caller's text untouched.
    scrambleInPlace(dataText, dataKeyText());
    saveWholeFile(path, dataText);
}

QString freeDatedBackupPath(const QString& path, const QDate& today)
{
    const QString stamp = today.toString(QStringLiteral("yyyyMMdd"));
    QString backup = path + QStringLiteral(".%1.bak").arg(stamp);
    // Counting starts at 2, so the names run .bak, -2.bak, -3.bak and so on until one is free.
    for (int n = 2; QFileInfo::exists(backup); ++n)
        backup = path + QStringLiteral(".%1-%2.bak").arg(stamp).arg(n);
    return backup;
}

QString keepBackupOf(const QString& path, const QByteArray& bytes, const QDate& today)
{
    const QString backup = freeDatedBackupPath(path, today);
    saveWholeFile(backup, bytes);
    return backup;
}
