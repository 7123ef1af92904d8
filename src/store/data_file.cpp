/*
 * Reads and writes the data file: the loaded bytes pass through MyXorPass with the install's key
 * text and are split into lines, the second being the startup password and each line after it an
 * entry. buildDataText rebuilds the text with the defaults line first and CRLF after every line,
 * and writeDataFile passes it through MyXorPass again before saving.
 */
#include "data_file.h"

#include "cp932.h"
#include "entry.h"
#include "install_config.h"
#include "scramble.h"
#include "whole_file.h"

QList<QByteArray> splitDataLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype lineStart = 0;
    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        const char c = text[pos];
        // CR, LF and CRLF each end one line, so "a\r\n\nb" gives "a", "" and "b"; other bytes are
        // stepped over a whole CP932 character at a time.
        if (c == '\r' || c == '\n') {
            lines.append(text.mid(lineStart, pos - lineStart));
            pos += (c == '\r' && pos + 1 < size && text[pos + 1] == '\n') ? 2 : 1;
            lineStart = pos;
        } else {
            pos += cp932::charLength(text, pos);
        }
    }
    // Text after the last break is a final line; text ending in a break adds no empty line.
    if (lineStart < size)
        lines.append(text.mid(lineStart));
    return lines;
}

DataContent parseDataText(const QByteArray& text)
{
    DataContent content;
    content.lines = splitDataLines(text);
    // With fewer than two lines, the startup password stays empty and there are no entries.
    if (content.lines.size() >= 2)
        content.startupPassword = content.lines[1];
    if (content.lines.size() > 2) {
        content.entries.reserve(static_cast<size_t>(content.lines.size() - 2));
        for (qsizetype i = 2; i < content.lines.size(); ++i) {
            const QByteArray& line = content.lines[i];
            content.entries.push_back({titleOfEntryLine(line), line});
        }
    }
    return content;
}

QByteArray buildDataText(const QByteArray& defaultsLine, const QByteArray& startupPassword,
                         const EntryStore& store)
{
    // The 4 is the CRLFs of the two header lines; each entry adds 2 for its own.
    qsizetype total = defaultsLine.size() + startupPassword.size() + 4;
    for (const auto& item : store.items())
        total += item.line.size() + 2;
    QByteArray text;
    text.reserve(total);
    text += defaultsLine;
    text += "\r\n";
    text += startupPassword;
    text += "\r\n";
    for (const auto& item : store.items()) {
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
    return parseDataText(MyXorPass(LoadStringFromFile(path), dataKeyText()));
}

void writeDataFile(const QString& path, const QByteArray& dataText)
{
    SaveStringToFile(path, MyXorPass(dataText, dataKeyText()));
}
