#include "walker.h"

namespace walk {

void Walker::dropConflictCopy()
{
    // not built yet: a sync service's conflict copy of the data file appears
}

void Walker::failSave()
{
    // not built yet: a save step fails through the write-fault seam
}

void Walker::startAgain()
{
    // not built yet: the program started again while it runs, locked or not
}

} // namespace walk
