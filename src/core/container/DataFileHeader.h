#pragma once
#include <cstddef>
#include <cstdint>

// The 64 bytes at the start of a data file (little-endian on disk).
struct LegacyTableEntry {
    int32_t count;
    int16_t sortCode;
    uint16_t recordSize;
};
static_assert(sizeof(LegacyTableEntry) == 8);

struct DataFileHeader {
    uint32_t type = 0;        // tag of the first table
    int32_t version = 0;      // version word of the first table
    uint16_t zero8 = 0;
    uint16_t day = 0;         // day number of the save
    uint32_t zero12 = 0;
    uint32_t reserved = 0;
    LegacyTableEntry legacy[4] = {};
    uint8_t keyed = 0;        // the dictionary block was written by the keyed archiver
    uint8_t zero53[7] = {};
    uint32_t checksum = 0;

    // Parses 64 bytes; the fields as stored, without any check.
    static DataFileHeader fromBytes(const uint8_t* p);
    void toBytes(uint8_t* p) const;
};
static_assert(sizeof(DataFileHeader) == 64);
static_assert(offsetof(DataFileHeader, type) == 0);
static_assert(offsetof(DataFileHeader, version) == 4);
static_assert(offsetof(DataFileHeader, day) == 10);
static_assert(offsetof(DataFileHeader, reserved) == 16);
static_assert(offsetof(DataFileHeader, legacy) == 20);
static_assert(offsetof(DataFileHeader, keyed) == 52);
static_assert(offsetof(DataFileHeader, checksum) == 60);

// The checksum over the first 60 bytes of a stored header.
uint32_t headerChecksum(const uint8_t* p);
