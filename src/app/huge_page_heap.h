#pragma once

#include <optional>
#include <string>

// Starting with a large list fills tens of megabytes at once. In 4 KiB pages
// the kernel maps every page at its first touch, and on the development
// machine those faults were half the start-up time with 100,000 entries; in
// the 2 MiB pages of transparent huge pages they are 512 times fewer. glibc
// puts its heap in huge pages only when the tunable glibc.malloc.hugetlb=1 is
// set as the program starts, so the program starts itself once more, in the
// same process, with the tunable set.
namespace huge_page_heap {

// The GLIBC_TUNABLES value to start again with, given the current one (null
// when unset); none when the heap tunable is set already, to whatever value.
std::optional<std::string> tunablesToRestartWith(const char* current);

// Replaces the running program by itself with the tunable set, with the same
// arguments; returns where that cannot or need not be done: not glibc on
// Linux, the tunable already set, the kernel without transparent huge pages,
// or the program's file not to be found.
void restartWithHugePages(char* argv[]);

} // namespace huge_page_heap
