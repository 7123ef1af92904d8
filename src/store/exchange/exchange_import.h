#pragma once

#include "store/entries/entry_store.h"
#include "store/exchange/exchange_format.h"

#include <QByteArray>
#include <QList>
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

// A row whose title was taken by another account, added under a title of its own.
struct RenamedRow {
    int line;
    QString title;
    QString givenTitle;
};

// A row with several addresses: the first went into URL.
struct MoreUrls {
    int line;
    QString title; // the entry's
    QStringList others;
};

// Values that no entry field takes, counted per column over the imported rows.
struct UnstoredColumn {
    QString name;
    int count;
};

struct ImportResult {
    std::vector<EntryStore::Item> added;
    std::vector<RefusedRow> refused;
    // Rows that are the same account as an entry of their title (of the list
    // or added earlier from the file).
    std::vector<SkippedRow> duplicates;
    std::vector<RenamedRow> renamed;
    std::vector<MoreUrls> moreUrls;
    // Rows of other kinds than logins (cards, notes, identities).
    int notLogins = 0;
    // Entries whose Mail was filled from a login that is a mail address.
    int mailFromLogin = 0;
    std::vector<UnstoredColumn> unstored;
};

// Imports the rows of `table` with the layout's columns (one per header
// column; missing ones give nothing), top to bottom:
// - rows with every value empty are passed over; rows of another item type
//   than the layout's login type, or whose URL is its note URL, are counted
//   as notLogins;
// - URL: of several addresses joined by commas or line breaks, the first;
// - Title: the title column, or, when it is blank or absent, the host of the
//   URL; RegDay: a RegDay column as it stands, a Created time as yyyy/MM/dd
//   (local date), else `today`; RefDay likewise, else empty;
// - when no column gives Mail, a login that is a mail address fills Mail too;
// - a row with a value an entry line cannot hold is refused, never altered;
// - titles count as the same as the list's do (csv::titleKey). A row whose
//   title is taken, by `listed` or by an entry added before it, is a
//   duplicate when that entry is the same account (same login, password and
//   URL); otherwise it is added as "title (login)", then "title (login) (2)",
//   ... ("title (2)", ... without a login), under the first of these that is
//   free, the same-account rule holding for each of them.
ImportResult importTable(const Table& table, const Layout& layout,
                         const std::vector<EntryStore::Item>& listed, const QByteArray& today);
// The same for columns the user chose: rows of any ItemType "login" are logins.
ImportResult importTable(const Table& table, const QList<Column>& columns,
                         const std::vector<EntryStore::Item>& listed, const QByteArray& today);

} // namespace exchange
