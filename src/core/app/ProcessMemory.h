#pragma once
#include <cstdint>

// This process's memory as the kernel counts it (Linux /proc), for the save's
// copy and the benchmarks.
// The resident size now, 0 where it cannot be read.
int64_t residentBytes();
// The peak resident size (VmHWM) since the start or the last resetPeakResident(), -1 where it cannot be read.
int64_t peakResidentBytes();
// Starts the peak over at the present resident size; false where the kernel cannot.
bool resetPeakResident();
