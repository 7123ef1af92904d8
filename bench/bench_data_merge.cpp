// The three-way merge of two copies of the data at 100,000 and 200,000 entries,
// each side changing 1% of them (changes, deletions, additions, and some
// entries changed on both sides). The time must grow linearly: the 2n/n ratio
// is printed against 2.3. The baseline is parsing the same data text once.
// Times are processor time, which other programs sharing the machine do not
// stretch.
#include "bench_support.h"

#include "store/files/data_file.h"
#include "store/vault/data_merge.h"

#include <QCoreApplication>

#include <ctime>

namespace {

struct Sides {
    DataSide base;
    DataSide mine;
    DataSide theirs;
};

// Every 100th entry changed on each side, at different places, a few of them
// the same entry (a conflict); every 400th deleted; 0.25% added on each side.
Sides sidesOf(int entries)
{
    Sides sides;
    sides.base.defaultsLine = "login,pass,mail,genre";
    sides.base.entries = sampleEntries(entries);
    sides.mine = sides.base;
    sides.theirs = sides.base;
    for (int i = 0; i < entries; i += 100) {
        sides.mine.entries[static_cast<size_t>(i)].line += "m";
        sides.theirs.entries[static_cast<size_t>((i + 50) % entries)].line += "t";
        if (i % 1000 == 0)
            sides.theirs.entries[static_cast<size_t>(i)].line += "t";
    }
    const auto dropEvery = [](std::vector<EntryStore::Item>& items, int step, int offset) {
        std::vector<EntryStore::Item> kept;
        kept.reserve(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (static_cast<int>(i % static_cast<size_t>(step)) != offset)
                kept.push_back(std::move(items[i]));
        items = std::move(kept);
    };
    dropEvery(sides.mine.entries, 400, 7);
    dropEvery(sides.theirs.entries, 400, 207);
    for (int i = 0; i < entries / 400; ++i) {
        const QByteArray n = QByteArray::number(i);
        sides.mine.entries.push_back({"mine added " + n, "mine added " + n + ",l,p,,,,,"});
        sides.theirs.entries.insert(sides.theirs.entries.begin() + i * 300,
                                    {"their added " + n, "their added " + n + ",l,p,,,,,"});
    }
    return sides;
}

// The processor time of one run of `work`, in milliseconds.
template <typename Work> double cpuMillis(Work&& work)
{
    const std::clock_t start = std::clock();
    work();
    return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double mergeCpuMillis(const Sides& sides)
{
    return cpuMillis([&] {
        const DataMergeResult result =
            mergeData(sides.base, sides.mine, sides.theirs, QDate(2026, 12, 15));
        if (result.report.conflicts.empty() || result.report.addedFromTheirs.empty())
            std::abort();
    });
}

QByteArray dataTextOf(const DataSide& side)
{
    EntryStore store;
    store.assign(side.entries);
    return buildDataText(side.defaultsLine, side.startupPassword, store);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int n = 100000;
    const Sides small = sidesOf(n);
    const Sides large = sidesOf(2 * n);
    const QByteArray text = dataTextOf(small.base);
    double parse = std::numeric_limits<double>::max();
    for (int run = 0; run < 5; ++run)
        parse = std::min(parse, cpuMillis([&] {
                             if (parseDataText(text).entries.size() != static_cast<size_t>(n))
                                 std::abort();
                         }));
    // Best of several runs, the two sizes taken in turn so that a busy spell
    // of the machine falls on both.
    double mergeSmall = std::numeric_limits<double>::max();
    double mergeLarge = mergeSmall;
    for (int run = 0; run < 7; ++run) {
        mergeSmall = std::min(mergeSmall, mergeCpuMillis(small));
        mergeLarge = std::min(mergeLarge, mergeCpuMillis(large));
    }
    printRatio("parse the data text, 100,000 (baseline)", parse, "parse", parse);
    printRatio("merge, 100,000 entries, 1% changes a side", mergeSmall, "parse", parse);
    printRatio("merge, 200,000 entries, 1% changes a side", mergeLarge, "parse", parse);
    std::printf("merge 2n/n: %.2f (linear: at most 2.3)\n", mergeLarge / mergeSmall);
    return 0;
}
