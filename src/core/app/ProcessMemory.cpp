/*
 * Reads the process's memory figures from Linux /proc and turns them into bytes; each call opens
 * its file anew, so nothing is cached.
 */
#include "core/app/ProcessMemory.h"

#include <cstdio>
#include <unistd.h>

int64_t residentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return int64_t(resident) * ::sysconf(_SC_PAGESIZE);
}

int64_t peakResidentBytes()
{
    long kb = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb < 0 ? -1 : int64_t(kb) * 1024;
}

bool resetPeakResident()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool done = std::fputs("5", f) >= 0;
    // fclose stands first so that it runs even after a failed fputs; as the output is buffered, a
    // refused write may show up only here.
    return std::fclose(f) == 0 && done;
}
