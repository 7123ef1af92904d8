#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <span>
#include <vector>

// CSV as other programs write it (RFC 4180): separated values, values in
// double quotes may hold separators, doubled quotes and line breaks. Works on
// bytes: in UTF-8 and in Shift-JIS no byte of a multibyte character is a
// comma, semicolon, tab, double quote, CR or LF, so both read alike. (A
// second byte of Shift-JIS may be a backslash: backslash escapes are for
// UTF-8 and ASCII only.)
namespace rfc4180 {

// A record of a read file: its values as they stand in the file (quotes
// removed, nothing trimmed) and the number of the file line (counted from 1)
// it starts on.
struct Record {
    QList<QByteArray> values;
    int line = 0;
};

// How a file writes its values.
struct Dialect {
    char separator = ',';
    // Inside quotes, \" is a double quote and \\ a backslash (1Password 6
    // and 7 escape so); any other backslash is a character.
    bool backslashEscapes = false;
};

// Reads every record. CR LF, a lone CR and a lone LF each end a record outside
// quotes and are kept as they stand inside them; an empty line gives no
// record. Lenient where files break the rules: a double quote inside an
// unquoted value is an ordinary character, text after a closing quote belongs
// to the same value, and an unclosed quote runs to the end of the file.
std::vector<Record> read(QByteArrayView bytes, Dialect dialect = {});

// The separator of a file: of comma, semicolon and tab the one found most
// often outside quotes in its first record; comma when none is or when tied
// with comma.
char separatorOf(QByteArrayView bytes);

// Appends one record: every value in double quotes with its double quotes
// doubled, the values joined by commas, then CR LF.
void appendRecord(QByteArray& out, std::span<const QByteArray> values);

} // namespace rfc4180
