#pragma once

#include "entry_store.h"

// Writing the batch grid back into the entry store.
namespace write_back {

// A grid row as it is to be written back.
struct GridEntry {
    // The index of the snapshot entry the row shows; -1 for a row added in the grid.
    int origin = -1;
    EntryStore::Item item;
};

} // namespace write_back
