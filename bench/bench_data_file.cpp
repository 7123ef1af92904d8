// Loading and saving a data file of 100,000 entries (about 10 MB), against a
// plain read plus XOR and a plain write of the same bytes.
#include "bench_support.h"

#include "store/entries/entry.h"
#include "store/entries/entry_store.h"
#include "store/files/data_file.h"
#include "store/files/scramble.h"
#include "store/files/whole_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Builds the text the way a save does, through an EntryStore filled with the sample entries, so
// the file read below has the layout of a real data file.
QByteArray sampleDataText(int entries)
{
    EntryStore store;
    store.assign(sampleEntries(entries));
    return buildDataText("login,pass,mail,genre", "start-up", store);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int entries = 100000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/data.tvl"));
    const QByteArray text = sampleDataText(entries);
    writeDataFile(path, text);
    std::printf("data file: %d entries, %lld bytes\n", entries,
                static_cast<long long>(text.size()));

    const int runs = 7;
    // Baseline: read the whole file and undo the scrambling with the data key, with no splitting
    // or storing. XOR keeps the length, so the size check catches a short or failed read that
    // would otherwise look fast.
    const double plainRead = bestMillis(runs, [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = scrambledCopy(file.readAll(), dataKeyText());
        if (bytes.size() != text.size())
            std::abort();
    });
    // Full load: read, unscramble and split, then move the entries into a store. The count check
    // aborts unless all 100,000 entries arrived.
    const double fullLoad = bestMillis(runs, [&] {
        DataContent content = readDataFile(path);
        EntryStore store;
        store.assign(std::move(content.entries));
        if (store.size() != entries)
            std::abort();
    });
    // The store is filled once, outside the timing, so the save below times only building,
    // scrambling and writing.
    EntryStore store;
    store.assign(readDataFile(path).entries);
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    // Scrambled once up front, so both plain writes time only the file I/O.
    const QByteArray scrambled = scrambledCopy(text, dataKeyText());
    const double plainWrite = bestMillis(runs, [&] {
        QFile file(plainPath);
        file.open(QIODevice::WriteOnly);
        file.write(scrambled);
    });
    // The save makes the bytes durable before it renames; compare like with like.
    const double plainDurableWrite = bestMillis(runs, [&] {
        QFile file(plainPath);
        file.open(QIODevice::WriteOnly);
        file.write(scrambled);
        // QFile buffers its writes, so flush hands the bytes to the system before fsync; without
        // it fsync could run before the data reaches the file.
        file.flush();
#ifdef Q_OS_UNIX
        ::fsync(file.handle());
#endif
    });
    const double fullSave = bestMillis(runs, [&] {
        writeDataFile(path, buildDataText("login,pass,mail,genre", "start-up", store));
    });

    printRatio("plain read + XOR (baseline)", plainRead, "plain read", plainRead);
    printRatio("full load (read, unscramble, split, store)", fullLoad, "plain read", plainRead);
    printRatio("plain write (baseline)", plainWrite, "plain write", plainWrite);
    printRatio("plain write + fsync (baseline)", plainDurableWrite, "plain write + fsync",
               plainDurableWrite);
    // The full save is set against both baselines, because only the durable write does the same
    // work as an atomic save.
    printRatio("full save (build, scramble, atomic write)", fullSave, "plain write", plainWrite);
    printRatio("full save (build, scramble, atomic write)", fullSave, "plain write + fsync",
               plainDurableWrite);
    return 0;
}
