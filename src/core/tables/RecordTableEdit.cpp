/*
 * Adds, deletes and marks records while keeping two stores in step: the array of fixed-size
 * records and the array of dictionaries, joined by the dictionary index inside each record. Both
 * deletions first look up the dictionary through dictOfRecord and change nothing when that fails.
 * The soft one only flags the record; the hard one closes the gap in both arrays.
 */
#include "core/tables/RecordTableEdit.h"

#include "core/tables/RecordHead.h"

#include <cstring>
#include <limits>

namespace {
bool inUse(const RecordListHeader* t, int64_t i)
{
    return t && t->bytes() && i >= 0 && i < t->size && t->struct_size > 0;
}

bool headFits(const RecordListHeader* t, size_t dicIdxOffset)
{
    // The first 6 bytes hold disp and the bits, and the 4-byte index must end within the record:
    // at 96 bytes the offset may be 92 at most.
    return t->struct_size >= 6 && int64_t(dicIdxOffset) + 4 <= t->struct_size;
}
} // namespace

int64_t appendRecord(RecordListHeader* t, Array& dicts, size_t dicIdxOffset)
{
    if (!t || !t->dataHolder || !headFits(t, dicIdxOffset)) return -1;
    if (dicts.size() >= std::numeric_limits<int32_t>::max()) return -1;
    // Grow before touching size or dicts, so that a failure leaves both as they were. The array
    // may move here, which makes earlier record pointers invalid.
    if (growRecordArray(t, 1) != 0) return -1;
    int64_t index = t->size;
    t->size += 1;
    dicts.append(Value(Dict()));
    setRecordDicIdx(t->recordAt(index), dicIdxOffset, dicts.size() - 1);
    return index;
}

Value dictOfRecord(const RecordListHeader* t, const Array& dicts, int64_t index, size_t dicIdxOffset)
{
    if (!inUse(t, index) || !headFits(t, dicIdxOffset)) return Value();
    int32_t d = recordDicIdx(t->recordAt(index), dicIdxOffset);
    if (d < 0 || d >= dicts.size()) return Value();
    return dicts.at(d);
}

bool softDeleteRecord(RecordListHeader* t, Array& dicts, int64_t index, size_t dicIdxOffset,
                      const std::function<void(Dict&)>& markChanged)
{
    Value v = dictOfRecord(t, dicts, index, dicIdxOffset);
    if (!v.isDict()) return false;
    uint8_t* rec = t->recordAt(index);
    setRecordBits(rec, recordBits(rec) | recordDeleted);
    Dict d = v.toDict();
    d.set(KEY("Deleted"), Value(true));
    // Called last, so the callback already finds the "Deleted" entry.
    if (markChanged) markChanged(d);
    return true;
}

bool hardDeleteRecord(RecordListHeader* t, Array& dicts, int64_t index, size_t dicIdxOffset)
{
    if (!dictOfRecord(t, dicts, index, dicIdxOffset).isDict()) return false;
    int32_t removed = recordDicIdx(t->recordAt(index), dicIdxOffset);
    dicts.removeAt(removed);
    // Later dictionaries have moved down by one: after removing 3, an index of 7 becomes 6 and 2
    // stays.
    for (int64_t i = 0; i < t->size; ++i) {
        uint8_t* rec = t->recordAt(i);
        int32_t d = recordDicIdx(rec, dicIdxOffset);
        if (d > removed) setRecordDicIdx(rec, dicIdxOffset, d - 1);
    }
    uint8_t* at = t->recordAt(index);
    // With 5 records and index 1, 3 records move down; for the last record it is 0.
    size_t later = size_t((t->size - index - 1) * t->struct_size);
    std::memmove(at, at + t->struct_size, later);
    t->size -= 1;
    // The freed place becomes the spare record behind the last one in use.
    std::memset(t->recordAt(t->size), 0, size_t(t->struct_size));
    return true;
}

void clearRecordMarks(RecordListHeader* t)
{
    if (!t || !t->bytes() || t->struct_size < 6) return;
    for (int64_t i = 0; i < t->size; ++i) {
        uint8_t* rec = t->recordAt(i);
        setRecordBits(rec, recordBits(rec) & ~recordMark);
    }
}

bool isRecordMarked(const RecordListHeader* t, int64_t index)
{
    return inUse(t, index) && t->struct_size >= 6 && (recordBits(t->recordAt(index)) & recordMark);
}

void setRecordMarked(RecordListHeader* t, int64_t index, bool marked)
{
    if (!inUse(t, index) || t->struct_size < 6) return;
    uint8_t* rec = t->recordAt(index);
    uint16_t b = recordBits(rec);
    setRecordBits(rec, marked ? uint16_t(b | recordMark) : uint16_t(b & ~recordMark));
}
