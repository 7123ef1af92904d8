// Saves the data file over and over, alternating between two data texts, until
// it is killed; prints a line after every save. The crash test kills it at
// random moments and checks what is left on disk.
//   save_loop <data file> <first data text file> <second data text file>
#include "store/files/data_file.h"
#include "store/files/whole_file.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: save_loop <data file> <text 1> <text 2>\n");
        return 2;
    }
    const QByteArray texts[] = {readWholeFile(args[2]), readWholeFile(args[3])};
    for (unsigned round = 0;; ++round) {
        writeDataFile(args[1], texts[round % 2]);
        std::printf("saved\n");
        std::fflush(stdout);
    }
}
