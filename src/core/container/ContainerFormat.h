#pragma once
#include <cstdint>

// Fixed constants of the data-file format. Files are only readable with the
// values they were written with: never change them.
namespace containerformat {

// Header checksum: sum over words 0..14 of (word XOR (checksumAddend + 16 - i)), from checksumSeed.
constexpr uint32_t checksumSeed = 0x7A3B9C15;
constexpr uint32_t checksumAddend = 0x13572468;

// Word coder: every stored word is XORed with the mask; the escape word starts
// a zero run or the escaped literal (the plain word whose masked form is the escape).
constexpr uint16_t wordMask = 0x6B1D;
constexpr uint16_t escapeWord = 0xF00F;
constexpr uint16_t escapedLiteral = escapeWord ^ wordMask;
constexpr uint32_t maxZeroRun = 65535;

// Block heads: current (with word sum), old (read only).
constexpr uint32_t blockHead = 0xE4D29D43;
constexpr uint32_t oldBlockHead = 0xD7B21F96;
// Put before a raw block only when its first word would read as a head.
constexpr uint32_t rawBlockHead = 0xA5C3E1F0;
constexpr int blockHeadBytes = 12;

constexpr int headerBytes = 64;
constexpr int descriptorBytes = 1024;
// Files before this version keep their table counts in the header and have no descriptors.
constexpr int64_t firstDescriptorVersion = 1601;
constexpr int legacyEntries = 4;

// The cipher type of an encrypted block (DES), twice the table's encrypt byte.
constexpr uint8_t cipherDes = 2;

// No table of a data file may need more memory than this: a larger count is damage.
constexpr int64_t maxTableBytes = int64_t(1) << 33;

} // namespace containerformat
