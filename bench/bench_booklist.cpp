// The booking list of the large company (1,000,000 bookings over ten years):
// a keystroke in the search field to the painted list, the first search
// (which prepares every booking's search text), a change of the period, and
// the import of a file of 10,000 bookings from reading to the last one booked.
#include "LargeCompany.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/import/BookingImport.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/widgets/ClApp.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// The books in a shown booking list; the search texts prepared once, as the first search leaves them.
struct Shown {
    std::unique_ptr<BuchModule> module = bench::freshLargeBooks();
    std::unique_ptr<ClBuchung> window;
    Shown()
    {
        window = std::make_unique<ClBuchung>(module->books());
        window->awakeFromNib();
        window->resize(1200, 700);
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
        module->books().bookings().prepareSearchTexts();
    }
    void paint()
    {
        window->tableView()->viewport()->repaint();
        QApplication::processEvents();
    }
    void search(const QString& text)
    {
        searchField()->setText(text);
        window->searchFilter();
        paint();
    }
    QLineEdit* searchField() const { return window->findChild<QLineEdit*>(QStringLiteral("searchField")); }
};

Shown& shown()
{
    static Shown s;
    return s;
}

// A keystroke that starts a search: every booking of the period is tested.
void BM_SearchFirstKeystroke(benchmark::State& state)
{
    Shown& s = shown();
    for (auto _ : state) {
        state.PauseTiming();
        s.search(QString());
        state.ResumeTiming();
        s.search(QStringLiteral("m"));
    }
    state.counters["rows"] = double(s.window->disp().size());
    s.search(QString());
}
BENCHMARK(BM_SearchFirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// Typing on: only what the search found before is tested again.
void BM_SearchNextKeystroke(benchmark::State& state)
{
    Shown& s = shown();
    for (auto _ : state) {
        state.PauseTiming();
        s.search(QStringLiteral("mie"));
        state.ResumeTiming();
        s.search(QStringLiteral("miet"));
    }
    state.counters["rows"] = double(s.window->disp().size());
    s.search(QString());
}
BENCHMARK(BM_SearchNextKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// A number typed: the amounts and numbers of the texts are searched too.
void BM_SearchAmountKeystroke(benchmark::State& state)
{
    Shown& s = shown();
    for (auto _ : state) {
        state.PauseTiming();
        s.search(QString());
        state.ResumeTiming();
        s.search(QStringLiteral("12,"));
    }
    state.counters["rows"] = double(s.window->disp().size());
    s.search(QString());
}
BENCHMARK(BM_SearchAmountKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another year as the period: the list built and painted again.
void BM_PeriodChange(benchmark::State& state)
{
    Shown& s = shown();
    int year = bench::largeCompanyFirstYear;
    for (auto _ : state) {
        bench::setPeriodYear(year);
        year = year == bench::largeCompanyFirstYear ? bench::largeCompanyFirstYear + 5 : bench::largeCompanyFirstYear;
        s.module->books().totals().calcKontoSummen(false);
        s.window->calcDisp(0);
        s.paint();
    }
    state.counters["rows"] = double(s.window->disp().size());
}
BENCHMARK(BM_PeriodChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The period filter alone, without the totals the period change also recounts.
void BM_PeriodChangeListOnly(benchmark::State& state)
{
    Shown& s = shown();
    int year = bench::largeCompanyFirstYear;
    for (auto _ : state) {
        bench::setPeriodYear(year);
        year = year == bench::largeCompanyFirstYear ? bench::largeCompanyFirstYear + 5 : bench::largeCompanyFirstYear;
        s.window->calcDisp(0);
        s.paint();
    }
}
BENCHMARK(BM_PeriodChangeListOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The display pass alone (the list's logic, without the table and its painting).
void BM_PeriodFilterPass(benchmark::State& state)
{
    Shown& s = shown();
    int year = bench::largeCompanyFirstYear;
    for (auto _ : state) {
        bench::setPeriodYear(year);
        year = year == bench::largeCompanyFirstYear ? bench::largeCompanyFirstYear + 5 : bench::largeCompanyFirstYear;
        s.window->list().calcDisp();
    }
    state.counters["rows"] = double(s.window->state().disp().size());
}
BENCHMARK(BM_PeriodFilterPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// The info line alone: the sums of the marked bookings among those shown.
void BM_InfoLine(benchmark::State& state)
{
    Shown& s = shown();
    for (auto _ : state) benchmark::DoNotOptimize(s.window->list().infoText(0));
}
BENCHMARK(BM_InfoLine)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first search of a run makes the search texts of all bookings. (This and the
// import set up books of their own, so they run after the shown list's benchmarks.)
void BM_FirstSearchOfARun(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto m = bench::freshLargeBooks();
        ClBuchung w(m->books());
        w.awakeFromNib();
        w.calcDisp(1);
        state.ResumeTiming();
        w.findChild<QLineEdit*>(QStringLiteral("searchField"))->setText(QStringLiteral("m"));
        w.searchFilter();
        state.PauseTiming();
        m.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstSearchOfARun)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// 10,000 lines of bookings on the company's accounts, in Windows-1252.
QString importFile(const QTemporaryDir& dir, const Books& books)
{
    std::vector<int32_t> money, contra;
    const AccountStore& konten = books.konten();
    for (int k = 0; k < konten.count(); ++k)
        ((konten.record(k)->b & kontoGeldkto) ? money : contra).push_back(konten.record(k)->datev_nr);
    std::mt19937 rng(7);
    QByteArray text;
    for (int i = 0; i < 10'000; ++i) {
        const int rate = tavo.mwst[rng() % 3];
        text += QStringLiteral("%1.%2.2025;\"Buchung Nr. %3 für Müller\";%4,%5;%6;%7;%8;%9\r\n")
                    .arg(1 + rng() % 28).arg(1 + rng() % 12).arg(i).arg(rng() % 5000).arg(rng() % 90 + 10, 2, 10, QLatin1Char('0'))
                    .arg(hundredthsText(rate)).arg(contra[rng() % contra.size()]).arg(money[rng() % money.size()]).arg(i + 1)
                    .toLatin1();
    }
    const QString path = dir.filePath(QStringLiteral("buchungen.csv"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
    return path;
}

void BM_Import10000Lines(benchmark::State& state)
{
    QTemporaryDir dir;
    g.listSeparator = QStringLiteral(";");
    int64_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = bench::freshLargeBooks();
        const QString path = importFile(dir, m->books());
        state.ResumeTiming();
        QString why;
        const std::optional<QString> text = readImportFile(path, EncodingDetect, &why);
        const ImportPlan plan = planBookingImport(m->books(), text.value_or(QString()), false);
        made = runBookingImport(m->books(), plan);
        state.PauseTiming();
        if (made != 10'000) state.SkipWithError(qPrintable(plan.errorText()));
        m.reset();
        state.ResumeTiming();
    }
    state.counters["booked"] = double(made);
}
BENCHMARK(BM_Import10000Lines)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ClApp app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shown().window.reset();
    return 0;
}
