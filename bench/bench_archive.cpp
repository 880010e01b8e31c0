// Keyed archive throughput on a large module: 200,000 records of 40 keys.
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"

#include "MixedRecords.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

using bench::recordCount;

// Built on the first call and shared afterwards. Callers fetch it ahead of their timed loop, so
// building the 200,000 records stays out of the timing.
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
    // The size of the last archive stands for every pass, as the root does not change between
    // them.
    state.SetBytesProcessed(state.iterations() * bytes);
    // The counter is multiplied by the iterations and divided by the time: 5 passes in 2 seconds
    // give 200,000 * 5 / 2 = 500,000 records/s.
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
        // A fixed start value removes the same keys on every run, which keeps runs comparable. It
        // must not be 0: the shifts would leave it 0, and every key would be removed.
        uint64_t x = 88172645463325252ull;
        for (const Value& r : records) {
            // toDict() has to give access to the record itself, since the keys are removed through
            // d and nothing puts d back into the array.
            Dict d = r.toDict();
            for (const Key& k : bench::recordKeys()) {
                x ^= x << 13, x ^= x >> 7, x ^= x << 17;
                // True for about one number in four, so a record keeps about 30 of its 40 keys.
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
    // Written once before the loop, so only the reading is timed; its size is also the byte count
    // of the throughput.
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

// The two steps of a save's packing apart: the measuring walk, spread over
// threads for a long list, and the writing walk into the measured buffer.
void BM_ArchivePlanSteps(benchmark::State& state)
{
    const Value& root = module();
    double measureMs = 0, writeMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        KeyedArchivePlan plan;
        // Measuring comes first because its result sizes the buffer that write() fills.
        const int64_t n = plan.measure(root);
        const auto t1 = std::chrono::steady_clock::now();
        // A negative size would turn into a huge one as size_t, hence the floor of 0; the check
        // below then skips the writing. Making and zeroing the buffer counts towards write_ms.
        std::vector<char> out(size_t(std::max<int64_t>(n, 0)));
        if (n <= 0 || !plan.write(root, out.data(), {})) state.SkipWithError("archive failed");
        const auto t2 = std::chrono::steady_clock::now();
        measureMs += std::chrono::duration<double, std::milli>(t1 - t0).count();
        writeMs += std::chrono::duration<double, std::milli>(t2 - t1).count();
        benchmark::DoNotOptimize(out.data());
    }
    // The sums cover all passes, so these are means for one pass.
    state.counters["measure_ms"] = measureMs / double(state.iterations());
    state.counters["write_ms"] = writeMs / double(state.iterations());
}

} // namespace

BENCHMARK(BM_ArchivePlanSteps)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveEncode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveEncodeSparse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveDecode)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchivedSize)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
