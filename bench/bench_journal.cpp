// The recovery journal at 100,000 entries (16 MB): how long the user's thread
// is held when the countdown after a change runs out (it copies the entry list,
// which shares the lines' bytes; building the text, encoding it and the atomic
// write run on the worker), in wall time and in the thread's own processor
// time (the difference is other work on a loaded machine), and the time until
// the journal is on the disk, against a plain durable write of the same bytes.
#include "bench_support.h"

#include "app/journal_keeper.h"
#include "platform/fake/fake_platform.h"
#include "store/vault/vault.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <ctime>
#include <unistd.h>
#endif

namespace {

// The processor time of the calling thread, in milliseconds (0 where unknown).
double threadMillis()
{
#ifdef Q_OS_UNIX
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
#else
    return 0;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int entries = 100000;
    QTemporaryDir dir;
    Vault vault(dir.filePath(QStringLiteral("data/data.tvl")));
    vault.setDefaultsLine("login,pass,mail,genre");
    vault.entries().assign(sampleEntries(entries));
    platform::FakePlatform fakes;
    JournalKeeper journal(vault, fakes.services());
    journal.start(false);

    const QByteArray bytes = vault.encodeForDisk(vault.dataText());
    std::printf("journal: %d entries, %lld bytes\n", entries, static_cast<long long>(bytes.size()));
    const int runs = 7;
    const QString plainPath = dir.filePath(QStringLiteral("plain.bin"));
    const double plainDurableWrite = bestMillis(runs, [&] {
        QFile file(plainPath);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.flush();
#ifdef Q_OS_UNIX
        ::fsync(file.handle());
#endif
    });

    double worstBlocked = 0;
    double worstBlockedProcessor = 0;
    double bestBlocked = std::numeric_limits<double>::max();
    double bestTotal = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        vault.entries().replace(i, "changed", "changed,,pw,,,,2024/03/05," + QByteArray::number(i));
        QElapsedTimer timer;
        timer.start();
        const double processorBefore = threadMillis();
        fakes.clock.advanceSeconds(1); // the countdown runs out on the user's thread
        const double blocked = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        worstBlockedProcessor = std::max(worstBlockedProcessor, threadMillis() - processorBefore);
        journal.waitUntilWritten();
        const double total = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        worstBlocked = std::max(worstBlocked, blocked);
        bestBlocked = std::min(bestBlocked, blocked);
        bestTotal = std::min(bestTotal, total);
    }
    QFile written(journal.path());
    if (!written.open(QIODevice::ReadOnly) ||
        vault.decodeFromDisk(parseJournalFile(written.readAll(), journal.path()).dataBytes) !=
            vault.dataText())
        std::abort();

    printRatio("plain durable write (baseline)", plainDurableWrite, "plain write",
               plainDurableWrite);
    printRatio("user's thread held (best)", bestBlocked, "plain write", plainDurableWrite);
    printRatio("user's thread held (worst)", worstBlocked, "plain write", plainDurableWrite);
    printRatio("user's thread processor time (worst)", worstBlockedProcessor, "plain write",
               plainDurableWrite);
    printRatio("change to journal on the disk (best)", bestTotal, "plain write", plainDurableWrite);
    std::printf("the user's thread is held %s 20 ms at most (wall time)\n",
                worstBlocked < 20 ? "under" : "OVER");
    return 0;
}
