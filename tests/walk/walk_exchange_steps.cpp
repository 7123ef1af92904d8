#include "walker.h"

namespace walk {

void Walker::importCsv()
{
    // not built yet: a CSV file imported, adding or replacing
}

void Walker::exportCsv()
{
    // not built yet: the list saved as a CSV file
}

void Walker::importFromOtherProgram()
{
    // not built yet: another program's export imported
}

void Walker::changeInputDefaults()
{
    // not built yet: the editor's input defaults changed
}

} // namespace walk
