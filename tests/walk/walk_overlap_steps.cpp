#include "walker.h"

namespace walk {

void Walker::workBesideBatchList()
{
    // not built yet: the batch list left open while the main list changes
}

void Walker::lockOverOpenBox()
{
    // not built yet: a lock while a box of the program is open
}

} // namespace walk
