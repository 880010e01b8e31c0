#include "core/tables/RecordListHeader.h"

#include <cstdlib>
#include <cstring>
#include <limits>

uint8_t* RecordListHeader::recordAt(int64_t i) const
{
    uint8_t* base = bytes();
    if (!base || i < 0 || i > size || i >= capacity || struct_size <= 0) return nullptr;
    return base + i * struct_size;
}

int growRecordArray(RecordListHeader* t, int64_t n, bool zeroNew)
{
    if (!t || !t->dataHolder) return 0;
    if (n < 0 || t->struct_size <= 0 || t->size < 0) return -2;
    // Without a growth step the spare record would be lost at the next growth.
    int64_t growth = t->growth < 1 ? 1 : t->growth;
    constexpr int64_t maxBytes = std::numeric_limits<int64_t>::max() / 2;
    if (t->size > maxBytes - n - growth) return -2;
    if (t->size + n + 1 >= t->capacity || !*t->dataHolder) {
        int64_t records = t->size + n + growth;
        if (records > maxBytes / t->struct_size) return -2;
        size_t bytes = size_t(records * t->struct_size);
        void* fresh = std::malloc(bytes);
        if (!fresh) return -2;
        uint8_t* old = static_cast<uint8_t*>(*t->dataHolder);
        size_t keep = 0;
        if (old) {
            int64_t keepRecords = t->size + 1 < t->capacity ? t->size + 1 : t->capacity;
            keep = size_t(keepRecords * t->struct_size);
            std::memcpy(fresh, old, keep);
        }
        // The new records start at size: the spare is copied along, then cleared with them.
        size_t used = size_t(t->size * t->struct_size);
        if (keep < used) used = keep;
        // Left unzeroed on request: only the n new records, never the room behind them.
        size_t from = zeroNew ? used : used + size_t(n * t->struct_size);
        std::memset(static_cast<uint8_t*>(fresh) + from, 0, bytes - from);
        std::free(old);
        *t->dataHolder = fresh;
        t->capacity = records;
        return 0;
    }
    if (zeroNew)
        std::memset(static_cast<uint8_t*>(*t->dataHolder) + t->size * t->struct_size, 0,
                    size_t(n * t->struct_size));
    return 0;
}

void freeRecordArray(RecordListHeader* t)
{
    if (!t) return;
    if (t->dataHolder) {
        std::free(*t->dataHolder);
        *t->dataHolder = nullptr;
    }
    t->size = 0;
    t->capacity = 0;
}
