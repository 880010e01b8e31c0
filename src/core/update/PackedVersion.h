#pragma once
#include <QStringView>
#include <cstdint>
#include <optional>

// A packed program version (major, minor and two sub-numbers, a byte each) as
// the feed writes it: hexadecimal digits at the start of a text, after blanks,
// with or without "0x". Nothing when no digit is there or the number does not
// fit 32 bits.
std::optional<int64_t> readHexVersion(QStringView text);
// An update that keeps major and minor version (the upper 16 bits) fixes bugs only.
inline bool isBugfixUpdate(int64_t running, int64_t offered) { return (running >> 16) == (offered >> 16); }
