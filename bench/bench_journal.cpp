// The recovery journal at 100,000 entries (about 10 MB): how long the user's
// thread is held when the countdown after a change runs out (the data text is
// built there; encoding and the atomic write run on the worker), and the time
// until the journal is on the disk, against a plain durable write of the same
// bytes.
#include "bench_support.h"

#include "app/journal_keeper.h"
#include "platform/fake/fake_platform.h"
#include "store/vault.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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
    double bestBlocked = std::numeric_limits<double>::max();
    double bestTotal = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        vault.entries().replace(i, "changed", "changed,,pw,,,,2024/03/05," + QByteArray::number(i));
        QElapsedTimer timer;
        timer.start();
        fakes.clock.advanceSeconds(1); // the countdown runs out on the user's thread
        const double blocked = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        journal.waitUntilWritten();
        const double total = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        worstBlocked = std::max(worstBlocked, blocked);
        bestBlocked = std::min(bestBlocked, blocked);
        bestTotal = std::min(bestTotal, total);
    }
    QFile written(journalPathFor(vault.dataFilePath()));
    if (!written.open(QIODevice::ReadOnly) ||
        written.readAll() != vault.encodeForDisk(vault.dataText()))
        std::abort();

    printRatio("plain durable write (baseline)", plainDurableWrite, "plain write",
               plainDurableWrite);
    printRatio("user's thread held (best)", bestBlocked, "plain write", plainDurableWrite);
    printRatio("user's thread held (worst)", worstBlocked, "plain write", plainDurableWrite);
    printRatio("change to journal on the disk (best)", bestTotal, "plain write", plainDurableWrite);
    std::printf("the user's thread is held %s 20 ms at most\n",
                worstBlocked < 20 ? "under" : "OVER");
    return 0;
}
