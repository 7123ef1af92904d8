#pragma once

// Small helpers shared by the benchmarks: best-of-n timing and ratio output.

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
