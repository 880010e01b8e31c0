// The bookkeeping's reports over the large company (1,000,000 bookings over
// ten years): the profit statement of one year and of all ten (the totals
// recomputed and the rows laid out through the default form), and the
// bookings of the first money account (some 145,000 over the ten years) and
// of one contra account.
#include "LargeCompany.h"

#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/reports/ReportRun.h"
#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/units/DayNumbers.h"
#include "forms/rows/FormRows.h"

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void tenYears()
{
    prefSetLong(KEY("TimeStart"), dayNumberOfQDate(QDate(bench::largeCompanyFirstYear, 1, 1)));
    prefSetLong(KEY("TimeEnd"),
                dayNumberOfQDate(QDate(bench::largeCompanyFirstYear + bench::largeCompanyYears - 1, 12, 31)));
}

void BM_StatementEUeOneYear(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    FormRows rows;
    for (auto _ : state) {
        m->books().totals().calcKontoSummen(true);
        if (layoutStatement(m->books(), Statement::einnahmeUeberschuss, rows) < 0) state.SkipWithError("layout failed");
    }
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_StatementEUeOneYear)->Unit(benchmark::kMillisecond);

void BM_StatementEUeTenYears(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    tenYears();
    FormRows rows;
    for (auto _ : state) {
        m->books().totals().calcKontoSummen(true);
        if (layoutStatement(m->books(), Statement::einnahmeUeberschuss, rows) < 0) state.SkipWithError("layout failed");
    }
}
BENCHMARK(BM_StatementEUeTenYears)->Unit(benchmark::kMillisecond);

// One marked account's report over the ten years; range(0): the account's index.
void BM_AccountReport(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    tenYears();
    Books& books = m->books();
    const int account = int(state.range(0));
    books.konten().record(account)->bit |= recordMark;
    const bool money = books.konten().record(account)->b & kontoGeldkto;
    const int tag = money ? KontoReport::buchungenGeldkonten : KontoReport::buchungenGegenkonten;
    int64_t bookings = 0;
    for (int b = 0; b < books.bookings().count(); ++b) {
        const BuchRecord* r = books.bookings().record(b);
        if (uint32_t(r->geldLinkNew) == uint32_t(account + 1) || uint32_t(r->gegenLinkNew) == uint32_t(account + 1))
            ++bookings;
    }
    FormRows rows;
    for (auto _ : state)
        if (layoutKontoReport(books, tag, rows) < 0) state.SkipWithError("layout failed");
    state.counters["bookings"] = double(bookings);
    state.counters["rows"] = rows.size();
    state.counters["pages"] = rows.pageCount();
}
BENCHMARK(BM_AccountReport)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// The depreciation table of the company's 1,000 assets, every one marked.
void BM_AfaTable(benchmark::State& state)
{
    auto m = bench::freshLargeBooks();
    Books& books = m->books();
    QList<int> entries;
    for (int i = 0; i < books.afa().count(); ++i) entries.append(i);
    FormRows rows;
    for (auto _ : state)
        if (layoutAfaTabelle(books, entries, rows) < 0) state.SkipWithError("layout failed");
    state.counters["assets"] = double(entries.size());
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_AfaTable)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    initGlobals();
    // The reports write their default forms into the company's folder.
    QTemporaryDir folder;
    companyState().dataPath = folder.path() + QLatin1Char('/');
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
