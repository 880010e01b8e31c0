#pragma once
#include <QString>
#include <cstdint>

// Facts about this machine for the protocol and support mails.
// "Unknown Model" and "Unknown CPU" when the system does not say.
QString machineModel();
QString cpuBrand();
int64_t physicalMemoryBytes();
QString userAtHost();
// Operating-system version packed as major << 24 | minor << 16 | patch << 8 (0 if unknown).
int64_t packedOsVersion();

// The one-line description of program, machine and network role, ending in
// "\n"; it notes when the windows are drawn dark.
QString systemInfoLine(bool darkMode);
