#pragma once
#include <cstddef>
#include <cstdint>

// The head every fixed-size record starts with. disp is a column of the table:
// record r's disp names the record shown in display row r.
struct RecordHead {
    int32_t disp;
    uint16_t bit;
};
static_assert(offsetof(RecordHead, disp) == 0);
static_assert(offsetof(RecordHead, bit) == 4);

constexpr uint16_t recordDeleted = 0x0400;  // soft-deleted, kept for synchronisation
constexpr uint16_t recordMark = 0x8000;     // selected in its list window

// Little-endian access to the head of a record given as bytes.
int32_t recordDisp(const uint8_t* rec);
void setRecordDisp(uint8_t* rec, int32_t v);
uint16_t recordBits(const uint8_t* rec);
void setRecordBits(uint8_t* rec, uint16_t v);
// dicIdx lies at its own offset in each record type.
int32_t recordDicIdx(const uint8_t* rec, size_t dicIdxOffset);
void setRecordDicIdx(uint8_t* rec, size_t dicIdxOffset, int32_t v);
