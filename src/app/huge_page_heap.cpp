#include "huge_page_heap.h"

#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <fstream>
#include <unistd.h>
#endif

namespace huge_page_heap {

namespace {

constexpr const char* heapTunable = "glibc.malloc.hugetlb";

#if defined(__linux__) && defined(__GLIBC__)
// Whether the kernel gives huge pages to memory that asks for them.
bool kernelHasHugePages()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(setting, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}
#endif

} // namespace

std::optional<std::string> tunablesToRestartWith(const char* current)
{
    const std::string wanted = std::string(heapTunable) + "=1";
    if (current == nullptr || *current == '\0')
        return wanted;
    if (std::strstr(current, heapTunable) != nullptr)
        return std::nullopt;
    return std::string(current) + ":" + wanted;
}

void restartWithHugePages(char* argv[])
{
#if defined(__linux__) && defined(__GLIBC__)
    const std::optional<std::string> tunables =
        tunablesToRestartWith(std::getenv("GLIBC_TUNABLES"));
    if (!tunables || !kernelHasHugePages())
        return;
    // Set before the restart and kept after it, so that a restart that fails
    // is not tried again by a program this one starts.
    if (setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0)
        return;
    execv("/proc/self/exe", argv);
#else
    (void)argv;
#endif
}

} // namespace huge_page_heap
