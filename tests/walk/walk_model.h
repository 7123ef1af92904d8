#pragma once

// The walk's reference model of the user's list: entries as plain byte
// fields, the data text they make, and the three-way merge the program
// promises, all written from the program's documented rules and without any of
// its code, so that a fault in the program cannot hide in the model too.

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace walk {

// One entry: an identity the walk gives it, and its eight fields (title,
// login, password, URL, mail, genre, registration day, update day) as the
// data file holds them. A rename makes a new identity: the program matches
// entries by title, so a renamed entry is a deletion and an addition.
struct Entry {
    int id = 0;
    QList<QByteArray> fields;

    QByteArray title() const { return fields.value(0); }
    QByteArray line() const { return fields.join(','); }
    bool sameContent(const Entry& other) const { return fields == other.fields; }
};

using List = std::vector<Entry>;

// Titles as the merge compares them: blanks at the ends dropped, ASCII
// letters folded.
QByteArray titleKey(const QByteArray& title);

// The title a conflict gives the other side's version: "<title> (競合 <day>)",
// with " 2", " 3", ... when that title is taken.
QByteArray conflictTitle(const QByteArray& title, const QByteArray& day,
                         const QSet<QByteArray>& takenKeys);

// The data text of a list under a defaults line and a start-up password.
QByteArray dataText(const QByteArray& defaultsLine, const QByteArray& password, const List& list);

// The start-up password a merge keeps: the side that changed it; this side's
// when both did.
QByteArray mergedPassword(const QByteArray& base, const QByteArray& mine, const QByteArray& theirs);

// The entry lines of a data text (lines 2 onwards), or nothing when the text
// is not a data text at all.
std::optional<QList<QByteArray>> entryLinesOf(const QByteArray& text);

// The data file's scrambling: every byte XORed with the key text's byte sum.
QByteArray scrambled(const QByteArray& bytes, const QByteArray& keyText);

// The merge of two sides that grew apart from `base`. Each side's entries are
// paired with base's as the program documents (an identical line first, then
// the same title among the rest), whatever the walk knows of who is who; then
// by pair: added on one side: kept; deleted on one side and untouched on the other:
// gone; changed on one side: that change; changed on both differently, or
// deleted on one side and changed on the other: this side's version kept and
// the other side's beside it under "<title> (競合 <day>)" (" 2", " 3", ... when
// a side or the result holds that title). Additions on both sides under one
// title: kept once when alike, otherwise as a conflict. A conflict copy is an
// entry of its own: it takes the identity `nextId`, which counts on.
List merged(const List& base, const List& mineSide, const List& theirSide, const QByteArray& day,
            int& nextId);

// Shift-JIS bytes of the walk's own texts (ASCII and the few Japanese words
// it types), or nothing for any other text.
std::optional<QByteArray> sjisOf(const QString& text);
// The walk's texts back from their bytes; nothing for bytes it never makes.
std::optional<QString> textOf(const QByteArray& bytes);

// The Japanese words the walk types, each as text and Shift-JIS bytes.
struct Word {
    QString text;
    QByteArray bytes;
};
const QList<Word>& japaneseWords();

} // namespace walk
