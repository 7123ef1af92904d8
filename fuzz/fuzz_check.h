/*
 * Gives the fuzz targets a check macro that prints the failed condition with its file and line
 * before aborting, and a helper that turns libFuzzer's raw input into a byte array.
 */
#pragma once

#include <QByteArray>

#include <cstdio>
#include <cstdlib>

// A broken property stops the run like a crash, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// Copies all `size` bytes, zeros included, into a byte array the target owns.
inline QByteArray fuzzBytes(const unsigned char* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
