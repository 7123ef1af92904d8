#pragma once

#include "store/exchange/rfc4180.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

// Files of other password managers and browsers: how they are told apart by
// their header row, and which entry field each of their columns fills.
namespace exchange {

enum class Encoding { Utf8, ShiftJis };

// True when no byte is above 7F: the same text in UTF-8 and in Shift-JIS.
bool isAscii(QByteArrayView bytes);

// True for a text of the form local@domain.tld without blanks.
bool looksLikeMailAddress(const QByteArray& text);

// A value of a file as text. A byte-order mark at the start of a UTF-8 value
// is a character of the value (the file's own mark is gone by then).
QString textOf(const QByteArray& value, Encoding encoding);

// A CSV file of another program: its header row as text and the records
// below it as bytes in the file's encoding. A file without a header row has
// its first record taken as data (withFirstRowAsData): then the header has a
// blank name per column, and no value of the file is ever shown as a name.
struct Table {
    Encoding encoding = Encoding::ShiftJis;
    QStringList header;
    std::vector<rfc4180::Record> rows;
    // The first record as it stands in the file.
    rfc4180::Record firstRecord;
};

// Reads a file. A UTF-16 byte-order mark (LE or BE) makes it UTF-16, read as
// the UTF-8 it holds; a UTF-8 mark, or bytes that are valid UTF-8 and not all
// ASCII, make it UTF-8 (the mark is dropped); anything else is Shift-JIS. The
// separator is the header row's (comma, semicolon or tab); 1Password 7's
// backslash escapes are read in its files, RFC 4180 in all others. The first
// record is taken as the header row.
Table readTable(const QByteArray& bytes);

// Whether the first record is data or the header row.
enum class FirstRow { Header, Data };

// The same file with its first record among the rows, the columns unnamed.
Table withFirstRowAsData(const Table& table);

// True when the first record holds a web address or a mail address, which
// no header row does.
bool firstRowLooksLikeData(const Table& table);

// What a column gives an entry.
enum class Column {
    None, // nothing: its values have no place in an entry
    Title,
    Login,
    Password,
    Url,
    Mail,
    Genre,
    GroupPath, // a group path below the root group: the part after the first "/" is the Genre
    Folder,    // a folder path: without its leading "/" it is the Genre
    RegDay,    // date text taken as it stands
    RefDay,
    Created,  // a time (ISO 8601, seconds or milliseconds since 1970, or a date) for RegDay
    Modified, // a time for RefDay
    ItemType, // the kind of item: only rows of the format's login type (or none) are entries
};

enum class Format {
    Tovalune,
    KeePassXC,
    Bitwarden,
    Firefox,
    Chrome,
    OnePassword, // 1Password 8
    OnePassword7Windows,
    OnePassword7Mac,
    LastPass,
    NordPass,
    ProtonPass,
    Dashlane,
    Safari, // also Apple's Passwords app
    RoboForm,
    KeePass2,
    Keeper,
    Unknown,
};

// A recognised file: its format, what each column gives, and how a row tells
// a login from the other items of the file (cards, notes, identities, ...).
struct Layout {
    Layout() = default;
    Layout(Format format, QList<Column> columns) : format(format), columns(std::move(columns)) {}

    Format format = Format::Unknown;
    QList<Column> columns;
    FirstRow firstRow = FirstRow::Header;
    // The ItemType value of logins, in lower case.
    QByteArray loginType = "login";
    // A URL that marks a row as a secure note (LastPass's "http://sn").
    QByteArray noteUrl;
};

// The format whose header names (compared trimmed, ignoring case) all appear
// in `header`, the most specific first; Keeper, whose file has no header row,
// by its first record (then firstRow is Data). Unknown with every column None
// when there is none.
Layout recognise(const QStringList& header);

// The program's name of a format, as the user knows it.
QString formatName(Format format);

// The header row of this program's export: names that KeePassXC's CSV import
// and Bitwarden's "KeePassX (csv)" import match by themselves, in the order of
// the entry's fields.
inline const std::array<QByteArray, 8> exportHeader{
    "Title", "Username", "Password", "URL", "Email", "Group", "Created", "Last Modified"};

// A first choice for a file of unknown format, by common column names: each
// entry field for at most one column, dates read as times.
QList<Column> guessColumns(const QStringList& header);

} // namespace exchange
