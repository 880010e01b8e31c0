// The value model: build, read and deep-copy 200,000 records of 40 keys of mixed kinds.
#include "core/values/Values.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace {
constexpr int recordCount = 200'000;
constexpr int keyCount = 40;

std::vector<Key>& keys()
{
    static std::vector<Key> k = [] {
        std::vector<Key> v;
        for (int i = 0; i < keyCount; ++i) v.emplace_back(QStringLiteral("ArtklKey%1").arg(i));
        return v;
    }();
    return k;
}

// 14 texts, 10 64-bit, 6 32-bit, 4 flags, 4 doubles, 1 date, 1 data.
Value valueFor(int key, int record)
{
    switch (key % 10) {
    case 0: case 3: case 6: return Value(QStringLiteral("Text %1").arg(record));  // ~11 characters
    case 1: case 8: return Value::int64(int64_t(record) * 100 + key);
    case 2: return Value::int32(record + key);
    case 4: return Value(bool(record & 1));
    case 5: return Value(record * 0.25);
    case 7: return key == 7 ? Value(Date{double(record)}) : Value::int32(key);
    default: return key == 9 ? Value(QByteArray(8, char(record))) : Value(QStringLiteral("Nr%1").arg(record));
    }
}

Array buildRecords(int64_t* textChars)
{
    Array records;
    records.reserve(recordCount);
    int64_t chars = 0;
    for (int r = 0; r < recordCount; ++r) {
        Dict d;
        d.reserve(keyCount);
        for (int k = 0; k < keyCount; ++k) {
            Value v = valueFor(k, r);
            if (v.isText()) chars += v.toText().size();
            d.set(keys()[size_t(k)], std::move(v));
        }
        records.append(Value(d));
    }
    if (textChars) *textChars = chars;
    return records;
}

void BM_Build(benchmark::State& state)
{
    keys();
    for (auto _ : state) {
        int64_t chars = 0;
        size_t before = mallinfo2().uordblks;
        Array records = buildRecords(&chars);
        size_t after = mallinfo2().uordblks;
        double pairs = double(recordCount) * keyCount;
        state.counters["bytes_per_pair"] = double(after - before - size_t(chars) * 2) / pairs;
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Read(benchmark::State& state)
{
    Array records = buildRecords(nullptr);
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Value& rv : records) {
            Dict d = rv.toDict();
            for (const Key& k : keys()) {
                const Value* v = d.find(k);
                sum += v ? int64_t(v->type()) : 0;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(recordCount) * keyCount);  // key reads
}
BENCHMARK(BM_Read)->Unit(benchmark::kMillisecond);

void BM_DeepCopy(benchmark::State& state)
{
    Array records = buildRecords(nullptr);
    for (auto _ : state) {
        Array copy = records.deepCopy();
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
