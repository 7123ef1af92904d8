#pragma once

#include "store/entries/entry_store.h"
#include "store/entries/title_set.h"

#include <QByteArray>
#include <QList>

#include <span>
#include <vector>

// CSV files as the program writes and reads them: Shift-JIS bytes, no header
// row, comma separated, double quotes around values that need them, CR LF
// after every line.
namespace csv {

// One line of the batch list's save form: each value trimmed, enclosed in
// double quotes (inner quotes doubled) when it holds a comma, a double quote
// or a control byte, the values joined by commas, then CR LF.
void appendLine(QByteArray& out, std::span<const QByteArrayView> values);

// The main window's export form: every entry line as stored, each followed by
// CR LF; only a field that read() would take otherwise (one that begins with
// a double quote, or holds a control byte between other bytes) is enclosed in
// double quotes, inner quotes doubled. So every entry an import can take comes
// back from its export byte for byte.
QByteArray exportEntryLines(const EntryStore& store);

// A row of a read file: its trimmed values and the number of the file line
// (counted from 1) it starts on.
struct Row {
    QList<QByteArray> values;
    int line = 0;
};

// Reads CSV bytes into rows. A line end outside double quotes ends a row and
// an empty line gives no row. A value starting with a double quote runs to
// the next undoubled double quote, taking commas and line breaks with it;
// text after the closing quote is a value of its own. A plain value runs to
// the next comma or control byte. A comma at the end of a line gives a last
// empty value. Line ends inside values become CR LF.
std::vector<Row> read(const QByteArray& bytes);

// Why an import took a row in no form.
enum class Refusal {
    TooManyValues,    // a value beyond the eighth that is not empty
    CommaOrLineBreak, // a value an entry line cannot hold
    BrokenCharacter,  // a value ending in the first byte of a double-byte
                      // character, which would take the comma after it
};

struct RefusedRow {
    int line;
    Refusal reason;
};

struct ImportResult {
    std::vector<EntryStore::Item> added;
    std::vector<RefusedRow> refused;
};

// The case-folded form of a title under which titles count as the same.
QByteArray titleKey(QByteArrayView title);

// Reads CSV bytes as read() does and turns the rows into entries, top to
// bottom. A row with an empty Title, or with a Title that `takenTitles` holds
// (it grows with every entry added), is skipped. Missing values are empty. A
// row that an entry line cannot hold is refused. Each row is taken as it is
// read, so that a large file costs no list of rows.
ImportResult importEntries(const QByteArray& bytes, TitleSet& takenTitles);

} // namespace csv
