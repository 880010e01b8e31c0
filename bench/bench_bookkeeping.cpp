// The bookkeeping of the large company (1,000,000 bookings over ten years on
// 300 accounts in 40 groups): the statement totals for one year and for all
// ten, a re-sort of the journal by every sort code, a new booking numbered,
// and loading and saving "Buchungen" beside the data-file container alone on
// the same tables.
#include "LargeCompany.h"

#include "bookkeeping/file/BuchModule.h"
#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>

namespace {

void BM_CalcKontoSummenOneYear(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    bench::setPeriodYear(int(state.range(0)));
    for (auto _ : state) m->books().totals().calcKontoSummen(true);
    state.counters["einnahmen"] = double(m->books().totals().profit().einnahmen) / 100;
}
BENCHMARK(BM_CalcKontoSummenOneYear)->Arg(2016)->Arg(2025)->Unit(benchmark::kMillisecond);

// One recalculation per year, as the yearly account table makes them.
void BM_CalcKontoSummenEachOfTenYears(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    for (auto _ : state) {
        for (int y = 0; y < bench::largeCompanyYears; ++y) {
            bench::setPeriodYear(bench::largeCompanyFirstYear + y);
            m->books().totals().calcKontoSummen(true);
        }
    }
}
BENCHMARK(BM_CalcKontoSummenEachOfTenYears)->Unit(benchmark::kMillisecond);

// One recalculation whose period spans all ten years.
void BM_CalcKontoSummenTenYearPeriod(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    prefSetLong(KEY("TimeStart"), dayNumberOfQDate(QDate(bench::largeCompanyFirstYear, 1, 1)));
    for (auto _ : state) m->books().totals().calcKontoSummen(true);
}
BENCHMARK(BM_CalcKontoSummenTenYearPeriod)->Unit(benchmark::kMillisecond);

// A re-sort by each code from an order unrelated to it (the journal sorted
// by amount, or by contra account for the amount itself), as a click on a
// column sorts the list again.
void BM_ResortJournal(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    BookingStore& journal = m->books().bookings();
    const int code = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        journal.resortBuchList(code == 4 ? 7 : 4);
        state.ResumeTiming();
        journal.resortBuchList(code);
    }
}
BENCHMARK(BM_ResortJournal)->DenseRange(0, 17)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first sort by a code whose values come from the dictionaries, which
// reads every dictionary (later sorts read only those of changed records).
void BM_ResortJournalFirstTime(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    BookingStore& journal = m->books().bookings();
    const int code = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        journal.resortBuchList(4);
        journal.reset();  // as after loading: nothing of the dictionaries known
        state.ResumeTiming();
        journal.resortBuchList(code);
    }
}
BENCHMARK(BM_ResortJournalFirstTime)->Arg(1)->Arg(3)->Arg(12)->Arg(14)->Arg(15)->Arg(16)
    ->Unit(benchmark::kMillisecond)->Iterations(3);

// A new booking with a new Link, numbered for its year, on the full journal.
void BM_NewBookingNumbered(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    BookingStore& journal = m->books().bookings();
    const int year = bench::largeCompanyFirstYear + bench::largeCompanyYears - 1;
    for (auto _ : state) {
        const int i = journal.newBuchRecord(nullptr, nullptr, true);
        journal.setBuchNr(i, journal.nextFreeBuchNr(year));
    }
    state.counters["bookings"] = journal.count();
}
// Enough of them that the table's growth steps are part of the figure.
BENCHMARK(BM_NewBookingNumbered)->Unit(benchmark::kMicrosecond)->Iterations(300000);

struct Files {
    QTemporaryDir dir;
    QString module() const { return dir.filePath(QStringLiteral("Buchungen")); }
    QString container() const { return dir.filePath(QStringLiteral("Container")); }
};
Files& files()
{
    static Files f;
    return f;
}

RecordListHeader* table(ListKind kind) { return &recordList(kind); }

void BM_ContainerSave(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    Dict root = m->rootDictionary();
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(&root);
        if (!writeDataFile(files().container(),
                           {{ListBuch, table(ListBuch), recordList(ListBuch).size},
                            {ListRegel, table(ListRegel)},
                            {ListKonto, table(ListKonto), table(ListKonto)->size},
                            {ListProfit, table(ListProfit), table(ListProfit)->size},
                            {ListAfa, table(ListAfa), table(ListAfa)->size},
                            {packedDictionaryKind, dict}},
                           true)
                 .ok())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_ContainerSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BuchungenSave(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    for (auto _ : state) {
        if (!m->pack().result.ok() || !m->writeFile(files().module(), true).ok()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_BuchungenSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ContainerLoad(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(files().container(),
                          {{ListBuch, table(ListBuch)},
                           {ListRegel, table(ListRegel)},
                           {ListKonto, table(ListKonto)},
                           {ListProfit, table(ListProfit)},
                           {ListAfa, table(ListAfa)},
                           {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        if (!unpackModuleData(dict).isDict()) state.SkipWithError("unarchive failed");
    }
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BuchungenLoad(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    m->setFilepath(files().module());
    for (auto _ : state) {
        m->setUp();
        if (!m->load().ok() || m->books().bookings().count() != bench::largeCompanyBookings)
            state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_BuchungenLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
