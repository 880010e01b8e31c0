// The recurring bookings: the check the start and every new day make over all
// rules (which of them wait for a posting), on 10,000 rules of every interval,
// posted last between yesterday and three years ago, some never.
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QDate>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {
// Fills a fresh set of books with generated rules and times how long the services take to count
// the waiting ones. booksWithRules does the whole set-up before the timed loop, which then asks
// for the same day again and again. Both functions take 15 June 2026 as today; change one date
// without the other and the spread of due and future rules shifts.
constexpr int ruleCount = 10'000;

std::unique_ptr<BuchModule> booksWithRules()
{
    clearRecordLists();
    auto m = std::make_unique<BuchModule>();
    m->setUp();
    BookingStore& rules = m->books().rules();
    std::mt19937 random(7);
    const int64_t today = dayNumberOfQDate(QDate(2026, 6, 15));
    for (int i = 0; i < ruleCount; ++i) {
        BuchRecord r{};
        r.interval = uint16_t(random() % 6);
        // Interval 5 gets a day from today - 400 (remainder 0) to today + 399 (remainder 799), so
        // about half lie in the past. The other intervals get a day in 2080, far ahead of today;
        // days stop at 28 so that the date exists in each month.
        r.date = uint16_t(r.interval == 5 ? today - 400 + int64_t(random() % 800)
                                          : dayNumberOfQDate(QDate(2080, 1 + int(random() % 12), 1 + int(random() % 28))));
        r.wert_brutto = 1000 + int64_t(random() % 100000);
        r.geldLinkNew = 1;
        r.gegenLinkNew = 25;
        Dict d;
        dicSetString(d, KEY("Name"), QStringLiteral("Regel %1").arg(i));
        // About one rule in ten gets no last booking date and so stands for a rule never posted.
        if (random() % 10 != 0) dicSetLong(d, KEY("RegelLastBuchDate"), today - 1 - int64_t(random() % 1100));
        rules.newBuchRecord(&r, &d, true);
    }
    return m;
}

void BM_WaitingRegelnCount(benchmark::State& state)
{
    auto m = booksWithRules();
    RealBookkeepingServices services(m->books());
    const uint16_t today = uint16_t(dayNumberOfQDate(QDate(2026, 6, 15)));
    int64_t waiting = 0;
    for (auto _ : state) {
        waiting = services.waitingRegelCount(today);
        benchmark::DoNotOptimize(waiting);
    }
    state.counters["rules"] = ruleCount;
    state.counters["waiting"] = double(waiting);
}
BENCHMARK(BM_WaitingRegelnCount)->Unit(benchmark::kMillisecond);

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
