/*
 * Reads and writes single head fields in raw record bytes, so the stored order is the same on
 * every machine and rec needs no alignment.
 */
#include "core/tables/RecordHead.h"

#include <QtEndian>

int32_t recordDisp(const uint8_t* rec) { return qFromLittleEndian<int32_t>(rec); }
void setRecordDisp(uint8_t* rec, int32_t v) { qToLittleEndian<int32_t>(v, rec); }
uint16_t recordBits(const uint8_t* rec) { return qFromLittleEndian<uint16_t>(rec + 4); }
void setRecordBits(uint8_t* rec, uint16_t v) { qToLittleEndian<uint16_t>(v, rec + 4); }
// Nothing is checked here: off + 4 must not exceed the record size.
int32_t recordDicIdx(const uint8_t* rec, size_t off) { return qFromLittleEndian<int32_t>(rec + off); }
void setRecordDicIdx(uint8_t* rec, size_t off, int32_t v) { qToLittleEndian<int32_t>(v, rec + off); }
