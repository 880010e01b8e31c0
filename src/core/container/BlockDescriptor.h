#pragma once
#include <cstddef>
#include <cstdint>

// The 1024 bytes before the data of every table (files from version 1601 on).
struct BlockDescriptor {
    int32_t count = 0;
    int32_t recordSize = 0;
    int32_t sortCode = 0;      // sign-extended from 16 bits; a reader takes the low 16
    uint16_t ascending = 0;
    uint8_t cipherType = 0;    // 0 plain, 2 DES
    uint8_t zero15 = 0;
    uint32_t cipherLength = 0; // encrypted tables only, like digest and iv
    uint8_t md5[16] = {};
    uint8_t iv[8] = {};
    uint8_t zero44[980] = {};

    static BlockDescriptor fromBytes(const uint8_t* p);
    void toBytes(uint8_t* p) const;
};
static_assert(sizeof(BlockDescriptor) == 1024);
static_assert(offsetof(BlockDescriptor, recordSize) == 4);
static_assert(offsetof(BlockDescriptor, sortCode) == 8);
static_assert(offsetof(BlockDescriptor, ascending) == 12);
static_assert(offsetof(BlockDescriptor, cipherType) == 14);
static_assert(offsetof(BlockDescriptor, cipherLength) == 16);
static_assert(offsetof(BlockDescriptor, md5) == 20);
static_assert(offsetof(BlockDescriptor, iv) == 36);
static_assert(offsetof(BlockDescriptor, zero44) == 44);
