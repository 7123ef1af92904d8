#pragma once

// Asks the processor to bring the memory at `address` into its caches, so
// that a loop over scattered data can fetch the next items while it works on
// the current one. Only a hint: where the compiler has no such instruction it
// does nothing.
// Kept for the batch list's write-back, which reads the rows' lines in grid
// order, scattered once sorted: without the hints it took 1.6x as long at
// 10,000 entries (6.6 against 4.1 ms).
inline void prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    static_cast<void>(address);
#endif
}
