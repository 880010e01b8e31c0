#pragma once
#include <cstdint>
#include <sys/mman.h>

// Large archives are written and read in long sweeps over big buffers: asking
// for large pages saves most of the page faults of touching them the first time.
inline void adviseLargePages(const void* p, uint64_t n)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t page = 2 << 20;
    if (n < 4 * page) return;
    uintptr_t begin = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(p) + n) & ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)p;
    (void)n;
#endif
}
