#pragma once

#include "entry_store.h"
#include "exchange_format.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

// Turning the rows of another program's file into entries.
namespace exchange {

// Why a row was taken in no form.
enum class Problem {
    CommaOrLineBreak, // a value an entry line cannot hold
    NotInShiftJis,    // a character Shift-JIS has not got
    BrokenShiftJis,   // bytes of a Shift-JIS file that are no Shift-JIS character
    NoTitle,          // neither a title nor a URL with a host
    BadTime,          // a time or date that cannot be read
};

struct RefusedRow {
    int line;
    QString title; // as far as it could be read, for the user to find the row
    Problem problem;
    int field = 0;     // the entry field the problem is in (0 = Title ... 7 = RefDay)
    QString character; // for NotInShiftJis: the first such character
};

struct SkippedRow {
    int line;
    QString title;
};

// Values that no entry field takes, counted per column over the imported rows.
struct UnstoredColumn {
    QString name;
    int count;
};

struct ImportResult {
    std::vector<EntryStore::Item> added;
    std::vector<RefusedRow> refused;
    // Rows whose title is listed already (or came earlier in the file).
    std::vector<SkippedRow> duplicates;
    // Rows of other kinds than logins (cards, notes, identities).
    int notLogins = 0;
    // Entries whose Mail was filled from a login that is a mail address.
    int mailFromLogin = 0;
    std::vector<UnstoredColumn> unstored;
};

// Imports the rows of `table` with `columns` (one per header column; missing
// ones give nothing), top to bottom:
// - rows with every value empty are passed over; rows of another item type are
//   counted as notLogins;
// - Title: the title column, or, when it is blank or absent, the host of the
//   URL; RegDay: a RegDay column as it stands, a Created time as yyyy/MM/dd
//   (local date), else `today`; RefDay likewise, else empty;
// - when no column gives Mail, a login that is a mail address fills Mail too;
// - a row whose title key (csv::titleKey) is in `takenTitles`, which grows
//   with every entry added, is a duplicate;
// - a row with a value an entry line cannot hold is refused, never altered.
ImportResult importTable(const Table& table, const QList<Column>& columns,
                         QSet<QByteArray>& takenTitles, const QByteArray& today);

// True for a text of the form local@domain.tld without blanks.
bool looksLikeMailAddress(const QByteArray& text);

} // namespace exchange
