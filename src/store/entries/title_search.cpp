/*
 * Scans titles from `from` to `to` inclusive, lower-casing each into one reused buffer and
 * searching it for `lowerText`. An index out of range or an empty store gives -1.
 */
#include "store/entries/title_search.h"

#include "store/entries/entry_store.h"
#include "store/text/cp932.h"

int firstMatchingTitle(const EntryStore& store, const QByteArray& lowerText, int from, int to)
{
    if (store.isEmpty() || from < 0 || to < 0 || from >= store.size() || to >= store.size())
        return -1;
    const int step = from <= to ? 1 : -1;
    // One buffer for every folded title: no allocation per title.
    QByteArray folded;
    // `to` is tested before the loop ends, so from == to tests exactly one title.
    for (int index = from;; index += step) {
        folded.resize(0);
        cp932::appendLower(folded, store.title(index));
        if (cp932::indexOf(folded, lowerText) >= 0)
            return index;
        if (index == to)
            return -1;
    }
}
