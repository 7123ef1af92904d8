#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Rows by their titles as titles count as the same (csv::titleKey: blanks and
// control bytes at the ends ignored, letter case folded), for checks over
// every entry. The folded titles lie side by side in one buffer and the table
// is sized once, so a large list costs no allocation per title.
class TitleIndex {
public:
    explicit TitleIndex(qsizetype expected = 0);

    // Adds `title` for `row` unless the index holds it already; returns the
    // row it is held for then, else -1.
    int insert(QByteArrayView title, int row);
    // The row `title` is held for, -1 when it is not.
    int rowOf(QByteArrayView title) const;

private:
    struct Key {
        size_t hash;
        qsizetype offset; // into keys_
        qsizetype size;
        int row;
    };
    // Folds `title` into scratch_; returns the slot holding it or the free
    // slot where it belongs.
    size_t find(QByteArrayView title, size_t& hash) const;
    void grow();

    std::vector<quint32> slots_; // 0 = free, else 1 + index into entries_
    std::vector<Key> entries_;
    QByteArray keys_;
    mutable QByteArray scratch_;
};
