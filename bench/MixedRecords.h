#pragma once
// The records every benchmark of the value model, the archive and the data
// files works on: 40 keys of mixed kinds, like an article record.
#include "core/values/Values.h"

#include <vector>

namespace bench {

constexpr int recordCount = 200'000;
constexpr int keyCount = 40;

inline const std::vector<Key>& recordKeys()
{
    static const std::vector<Key> k = [] {
        std::vector<Key> v;
        for (int i = 0; i < keyCount; ++i) v.emplace_back(QStringLiteral("ArtklKey%1").arg(i));
        return v;
    }();
    return k;
}

// Per 40 keys: 14 texts of about 10 characters, 10 64-bit, 6 32-bit, 4 flags,
// 4 doubles, 1 date and 1 piece of data.
inline Value recordValue(int key, int record)
{
    switch (key % 10) {
    case 0: case 3: case 6: return Value(QStringLiteral("Text %1").arg(record));
    case 1: case 8: return Value::int64(int64_t(record) * 100 + key);
    case 2: return Value::int32(record + key);
    case 4: return Value(bool(record & 1));
    case 5: return Value(record * 0.25);
    case 7: return key == 7 ? Value(Date{double(record)}) : Value::int32(key);
    default: return key == 9 ? Value(QByteArray(8, char(record))) : Value(QStringLiteral("Nr%1").arg(record));
    }
}

// The records in one array; textChars receives the characters of all texts.
inline Array mixedRecords(int64_t* textChars = nullptr)
{
    Array records;
    records.reserve(recordCount);
    int64_t chars = 0;
    for (int r = 0; r < recordCount; ++r) {
        Dict d;
        d.reserve(keyCount);
        for (int k = 0; k < keyCount; ++k) {
            Value v = recordValue(k, r);
            if (v.isText()) chars += v.toText().size();
            d.set(recordKeys()[size_t(k)], std::move(v));
        }
        records.append(Value(d));
    }
    if (textChars) *textChars = chars;
    return records;
}

} // namespace bench
