// Writes a data file for end-to-end runs: reads a data text in UTF-8 from
// standard input, converts it to Shift-JIS and writes it scrambled with this
// build's key text to the path given. With --read, prints the data text of a
// file written that way (a data file, a backup) or of a journal in UTF-8.
#include "store/files/data_file.h"
#include "store/files/file_error.h"
#include "store/files/recovery_journal.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"
#include "store/text/cp932.h"

#include <QFile>
#include <QString>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--read") {
        try {
            const QString path = QString::fromLocal8Bit(argv[2]);
            QByteArray bytes = readWholeFile(path);
            // A journal: the data text it holds, not the base before it.
            try {
                bytes = parseJournalFile(bytes, path).dataBytes;
            } catch (const FileError&) {
            }
            const QByteArray text = cp932::decode(scrambledCopy(bytes, dataKeyText())).toUtf8();
            std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
            return 0;
        } catch (const FileError& error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
    }
    if (argc != 2) {
        std::fputs("usage: tovalune_datatool DATA-FILE < data-text\n"
                   "       tovalune_datatool --read DATA-FILE\n",
                   stderr);
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 1;
    const QString text = QString::fromUtf8(input.readAll());
    const auto bytes = cp932::encode(text);
    if (!bytes) {
        std::fputs("the text has a character Shift-JIS cannot hold\n", stderr);
        return 1;
    }
    try {
        writeDataFile(QString::fromLocal8Bit(argv[1]), *bytes);
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
