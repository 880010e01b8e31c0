// Keyed archive throughput on a large module: 200,000 records of 40 keys.
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"

#include "MixedRecords.h"

#include <benchmark/benchmark.h>

namespace {

using bench::recordCount;

const Value& module()
{
    static const Value v(bench::mixedRecords());
    return v;
}

void encode(benchmark::State& state, const Value& root)
{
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

void BM_ArchiveEncode(benchmark::State& state) { encode(state, module()); }

// The same records with about a quarter of their keys left out at random, as
// setters remove empty values: nearly every record has a key set of its own.
const Value& sparseModule()
{
    static const Value v = [] {
        Array records = bench::mixedRecords().deepCopy();
        uint64_t x = 88172645463325252ull;
        for (const Value& r : records) {
            Dict d = r.toDict();
            for (const Key& k : bench::recordKeys()) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                if (x % 4 == 0) d.remove(k);
            }
        }
        return Value(records);
    }();
    return v;
}

void BM_ArchiveEncodeSparse(benchmark::State& state) { encode(state, sparseModule()); }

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
BENCHMARK(BM_ArchiveEncodeSparse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveDecode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchivedSize)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
