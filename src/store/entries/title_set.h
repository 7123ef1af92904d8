#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <span>
#include <vector>

// The titles of a list, each with its row, answering "is this title taken"
// under one of the two rules by which titles count as the same. The folded
// titles lie side by side in one buffer and the table is sized once, so a
// large list costs no allocation per title.
// Kept over a QHash of the folded titles: with that the CSV import took 1.8x as
// long at 10,000 entries (8.7 against 4.9 ms), 1.9x at 100,000.
class TitleSet {
public:
    // Both fold letter case as cp932::toLower does (ASCII, full-width Latin,
    // Greek, Cyrillic); neither folds width or kana.
    enum class Rule {
        // Every byte counts: " Bank" is not "bank" (the entry editor, the
        // predecessor import).
        CaseFolded,
        // Blanks and control bytes at the ends are ignored, as csv::titleKey
        // does (the CSV import, the import from other programs, the batch list).
        TrimmedCaseFolded,
    };

    explicit TitleSet(Rule rule, qsizetype expected = 0);

    Rule rule() const { return rule_; }

    // Makes room for `count` more titles, so that adding them allocates nothing.
    void reserve(qsizetype count);

    // Adds `title` for `row` unless the set holds it already; returns the
    // row it is held for then, else -1.
    int insert(QByteArrayView title, int row);
    // Adds titles[0], titles[1], ... for the rows 0, 1, ... as insert() would
    // one by one, up to the first title the set holds already (from an
    // earlier one of them or from before): returns its position, -1 when all
    // were added.
    qsizetype insertAll(std::span<const QByteArrayView> titles);
    // The row `title` is held for, -1 when it is not.
    int rowOf(QByteArrayView title) const;
    bool contains(QByteArrayView title) const { return rowOf(title) >= 0; }

private:
    struct Key {
        size_t hash;
        qsizetype offset; // into keys_
        qsizetype size;
        int row;
    };
    // A slot of the table: the high half of its key's hash, so that most
    // probes need not read the key, and 1 + the key's index in entries_ (0
    // for a free slot).
    struct Slot {
        quint32 tag;
        quint32 entry;
    };
    // Folds `title` by the rule onto the end of `out`; returns the folded
    // bytes' hash.
    size_t foldOnto(QByteArray& out, QByteArrayView title) const;
    // The slot holding the folded key `key`, or the free slot where it belongs.
    size_t find(QByteArrayView key, size_t hash) const;
    void grow();

    Rule rule_;
    std::vector<Slot> slots_;
    std::vector<Key> entries_;
    QByteArray keys_;
    mutable QByteArray scratch_;
};
