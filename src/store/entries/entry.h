#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

// One entry of the list and its text form, the entry line: the eight fields
// joined by commas. The line has no quoting, so no field may hold a comma,
// CR or LF; the windows refuse such input before it reaches an entry.
struct Entry {
    QByteArray title;
    QByteArray login;
    QByteArray password;
    QByteArray url;
    QByteArray mail;
    QByteArray genre;
    QByteArray regDay;
    QByteArray refDay;

    static constexpr int fieldCount = 8;

    // Fields by position (0 = title ... 7 = refDay).
    QByteArray& field(int index);
    const QByteArray& field(int index) const;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The fields of an entry line by the one rule every reader uses: seven times
// take the text before the next comma (a missing comma gives an empty field
// and consumes nothing); whatever remains is the RefDay. The views are of the
// line's bytes.
using EntryLineFields = std::array<QByteArrayView, Entry::fieldCount>;
EntryLineFields entryLineFields(QByteArrayView line);

// The same fields as an entry of their own.
Entry parseEntryLine(const QByteArray& line);

// The Title alone: the text before the first comma, empty without a comma.
QByteArray titleOfEntryLine(const QByteArray& line);
// The same as a view of the line's bytes.
QByteArrayView titleViewOfEntryLine(const QByteArray& line);

// The eight fields joined by commas.
QByteArray formatEntryLine(const Entry& entry);
