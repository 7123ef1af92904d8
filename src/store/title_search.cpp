/*
 * Searches rows from `from` toward `to`, forward or backward, for a lower-cased title containing
 * the already lower-cased text.
 */
#include "title_search.h"

#include "cp932.h"
#include "entry_store.h"

int firstMatchingTitle(const EntryStore& store, const QByteArray& lowerText, int from, int to)
{
    if (store.isEmpty() || from < 0 || to < 0 || from >= store.size() || to >= store.size())
        return -1;
    const int step = from <= to ? 1 : -1;
    for (int index = from;; index += step) {
        if (cp932::indexOf(cp932::toLower(store.title(index)), lowerText) >= 0)
            return index;
        // Tested after the match so that `to` itself is searched.
        if (index == to)
            return -1;
    }
}
