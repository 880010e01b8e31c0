// Keyed archive throughput on a large module: 200,000 records of 40 keys.
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int recordCount = 200000;
constexpr int keyCount = 40;

const Value& module()
{
    static const Value v = [] {
        std::vector<Key> keys;
        for (int k = 0; k < keyCount; ++k) keys.push_back(Key(QStringLiteral("Feld%1").arg(k, 2, 10, QLatin1Char('0'))));
        Array list;
        list.reserve(recordCount);
        for (int i = 0; i < recordCount; ++i) {
            Dict r;
            r.reserve(keyCount);
            for (int k = 0; k < keyCount; ++k) {
                Value v;
                switch (k % 8) {
                case 0: v = Value::int64(int64_t(i) * 1000 + k); break;
                case 1: v = Value::int32(k * 7 - 20); break;
                case 2: v = Value(QStringLiteral("Kunde %1 Müller").arg(i)); break;
                case 3: v = Value(i * 0.25 + k); break;
                case 4: v = Value(bool(i & 1)); break;
                case 5: v = Value(Date{7.0e8 + i}); break;
                case 6: v = Value(QStringLiteral("Hauptstraße %1").arg(k)); break;
                default: v = Value::int64(i % 100); break;
                }
                r.set(keys[size_t(k)], std::move(v));
            }
            list.append(r);
        }
        return Value(list);
    }();
    return v;
}

void BM_ArchiveEncode(benchmark::State& state)
{
    const Value& root = module();
    int64_t bytes = 0;
    for (auto _ : state) {
        QByteArray data = writeKeyedArchive(root);
        bytes = data.size();
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["records/s"] = benchmark::Counter(double(recordCount), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["archive_MB"] = double(bytes) / 1e6;
}

void BM_ArchiveDecode(benchmark::State& state)
{
    const QByteArray data = writeKeyedArchive(module());
    for (auto _ : state) {
        Value v = readKeyedArchive(data);
        if (v.toArray().size() != recordCount) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(v);
    }
    state.SetBytesProcessed(state.iterations() * data.size());
    state.counters["records/s"] = benchmark::Counter(double(recordCount), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ArchivedSize(benchmark::State& state)
{
    const Value& root = module();
    for (auto _ : state) benchmark::DoNotOptimize(measureKeyedArchive(root));
    state.counters["records/s"] = benchmark::Counter(double(recordCount), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_ArchiveEncode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveDecode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchivedSize)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
