#pragma once

// Small helpers shared by the benchmarks: best-of-n timing, ratio output and a
// sample list of entries.

#include "store/entries/entry.h"
#include "store/entries/entry_store.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

// The fastest of `runs` runs of `work`, in milliseconds.
template <typename Work> double bestMillis(int runs, Work&& work)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

inline void printRatio(const char* what, double millis, const char* baselineName,
                       double baselineMillis)
{
    std::printf("%-44s %9.2f ms   %6.2f x %s\n", what, millis, millis / baselineMillis,
                baselineName);
}

// `entries` entries of a realistic length, with Shift-JIS text in the title and
// the genre, every field distinct.
inline std::vector<EntryStore::Item> sampleEntries(int entries)
{
    std::vector<EntryStore::Item> items;
    items.reserve(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray line = "Example site number " + n + " \x83\x54\x83\x43\x83\x67,user" + n +
                                "@example.com,Pw" + n + "xQ9!zr,https://www.example.com/login/" +
                                n + ",mail" + n + "@example.jp,\x8e\xef\x96\xa1 genre," +
                                "2024/03/05,2024/04/01";
        items.push_back({titleOfEntryLine(line), line});
    }
    return items;
}
