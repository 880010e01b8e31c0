#pragma once
#include <QString>
#include <cstdint>

// "26.5" for 0x1A050000, "26.5.0.1" for 0x1A050001, with " Beta" for a beta build.
QString versionText(int64_t packed, bool beta);
// The title of the program's boxes and windows: program name and version text.
QString versionTitle();
