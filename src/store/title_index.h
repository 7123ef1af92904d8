#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>

#include <span>

// Rows by their titles as titles count as the same (csv::titleKey: blanks and
// control bytes at the ends ignored, letter case folded), for checks over
// every entry.
class TitleIndex {
public:
    explicit TitleIndex(qsizetype expected = 0);

    // Makes room for `count` more titles.
    void reserve(qsizetype count);

    // Adds `title` for `row` unless the index holds it already; returns the
    // row it is held for then, else -1.
    int insert(QByteArrayView title, int row);
    // Adds titles[0], titles[1], ... for the rows 0, 1, ... as insert() would
    // one by one, up to the first title the index holds already (from an
    // earlier one of them or from before): returns its position, -1 when all
    // were added.
    qsizetype insertAll(std::span<const QByteArrayView> titles);
    // The row `title` is held for, -1 when it is not.
    int rowOf(QByteArrayView title) const;

private:
    QHash<QByteArray, int> rowOfKey_;
};
