// The value model: build, read and deep-copy 200,000 records of 40 keys of mixed kinds.
#include "MixedRecords.h"
#include "core/units/DayNumbers.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <vector>

namespace {
using bench::keyCount;
using bench::recordCount;

// Measures the time and the memory of one build. The heap in use is read while the records are
// still alive, so the difference covers the finished array, and the counter keeps the figure of
// the last iteration.
void BM_Build(benchmark::State& state)
{
    for (auto _ : state) {
        int64_t chars = 0;
        size_t before = mallinfo2().uordblks;
        Array records = bench::mixedRecords(&chars);
        size_t after = mallinfo2().uordblks;
        double pairs = double(recordCount) * keyCount;
        // The text is taken off at two bytes for each counted character, so what remains is the
        // cost of the containers and values themselves, spread over recordCount * keyCount pairs.
        state.counters["bytes_per_pair"] = double(after - before - size_t(chars) * 2) / pairs;
        benchmark::DoNotOptimize(records);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Read(benchmark::State& state)
{
    Array records = bench::mixedRecords();
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Value& rv : records) {
            Dict d = rv.toDict();
            for (const Key& k : bench::recordKeys()) {
                const Value* v = d.find(k);
                // Adding up the type makes every lookup's result count; a missing key adds 0.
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
    Array records = bench::mixedRecords();
    for (auto _ : state) {
        Array copy = records.deepCopy();
        // The copy is destroyed at the end of each pass, so the time includes freeing it.
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}
BENCHMARK(BM_DeepCopy)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

// A day number as a date value: what every dated row of a report or list pays.
static void BM_DateOfDayNumber(benchmark::State& state)
{
    int64_t day = 40000;
    double sum = 0;
    for (auto _ : state) {
        sum += dateOfDayNumber(day).secondsSince2001;
        // Walks the days 40000 to 50000 and starts over, so the input keeps changing.
        day = day < 50000 ? day + 1 : 40000;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_DateOfDayNumber);
