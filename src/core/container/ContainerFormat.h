#pragma once
#include <cstddef>
#include <cstdint>

// Fixed constants of the data-file format. Files are only readable with the
// values they were written with: never change them.
//
// Layout (all integers little-endian; DataFileHeader and BlockDescriptor read
// and write these fields, DataFile.cpp and BlockIO.cpp give them their meaning).
//
// The file header, 64 bytes at offset 0:
//   off size field      meaning
//     0   4  type       u32 tag of the first table, a four-character code with its first character
//                       in the high byte ("QovK" is stored "KvoQ"); a reader refuses another tag
//     4   4  version    i32 version word of the first table; above the program's data version the
//                       file is refused as newer; below 1601 the tables have no descriptors
//     8   2  zero8      u16 0
//    10   2  day        u16 day number of the save; read only into the checksum
//    12   4  zero12     u32 0
//    16   4  reserved   u32 0; read only into the checksum
//    20  32  legacy[4]  one 8-byte entry for each of tables 1 to 4, written as zeros:
//                         +0 i32 record count, +4 i16 sort code, +6 u16 record size;
//                       a table whose file is before 1601, or whose entry has a record size,
//                       takes count, record size and sort code from here and has no descriptor
//    52   1  keyed      u8 1: the dictionary is a keyed archive (always written); 0: an older
//                       writer's file, which may end before any table (the rest stay empty)
//    53   7  zero53     0
//    60   4  checksum   u32 headerChecksum of bytes 0 to 59, the zero fields too (below)
//
// Then one block per table, in the order of the tables. The block descriptor,
// 1024 bytes before the records of each table (files from version 1601 on):
//   off size field         meaning
//     0   4  count         i32 records of the table; negative is damage
//     4   4  recordSize    i32 bytes per record (1 for the dictionary, whose count is its bytes);
//                          at least 1 when there are records; other sizes are cut or zero-filled
//                          to the table's own record size
//     8   4  sortCode      i32 the list's sort code, sign-extended from 16 bits; read: the low 16
//    12   2  ascending     u16 the list's sort direction, 0 or 1; read: not 0 is ascending
//    14   1  cipherType    u8 0 plain, 2 DES (twice the table's encrypt byte); any other non-zero
//                          value is handed to the decryption as its cipher type
//    15   1  zero15        u8 0
//    16   4  cipherLength  u32 bytes of cipher text after the descriptor (encrypted tables only):
//                          count x recordSize plus the padding, one cipher block at most
//    20  16  md5           MD5 of the plain records (encrypted tables only)
//    36   8  iv            the block's CBC initialisation vector (encrypted tables only): two
//                          microsecond clock readings, the first plus the second << 32
//    44 980  zero44        0
//
// A plain table's descriptor and then its records (none when count is 0) are
// each stored as one coded block: u32 blockHead, i32 length L of the coded
// words, u32 sum of the plain 32-bit words, then L bytes of words of the
// word coder; older files also hold u32 oldBlockHead, i32 L, then the words
// (no sum). What cannot be coded is stored raw, headed by rawBlockHead only
// when its first word would read as a head. An encrypted table's descriptor is
// stored raw, followed by its cipher text.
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
// Tables 1 to 4 have a legacy entry, table 5 is missing before 1601, table 6 has neither: no file holds more.
constexpr size_t maxTables = 6;
// Files before this version keep their table counts in the header and have no descriptors.
constexpr int64_t firstDescriptorVersion = 1601;
constexpr int legacyEntries = 4;

// The cipher type of an encrypted block (DES), twice the table's encrypt byte.
constexpr uint8_t cipherDes = 2;

// No table of a data file may need more memory than this: a larger count is damage.
constexpr int64_t maxTableBytes = int64_t(1) << 33;

} // namespace containerformat
