// The document list on the large company (100,000 persons, 200,000 articles,
// 100,000 documents), as the user waits for it: a keystroke of the search
// until the list is painted, a change of the filter, the filter of the orders
// that can be delivered (which recomputes the articles' order figures), and
// a header click that sorts the table.
#include "LoadedLargeCompany.h"

#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/widgets/ClApp.h"
#include "documents/list/FaktDisplay.h"
#include "documents/list/FaktListFilter.h"
#include "documents/module/FakturModule.h"
#include "documents/store/Documents.h"
#include "documents/widgets/ClFaktur.h"
#include "framework/list/ListState.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

// The company read as the program reads it, with its document list shown.
struct Company : bench::LoadedLargeCompany {
    Company()
    {
        prefSetLong(KEY("FaktTimeStart"), 0);
        prefSetLong(KEY("FaktTimeEnd"), 65535);
        list = std::make_unique<ClFaktur>(documents->docs());
        list->awakeFromNib();
        list->resize(1180, 640);
        list->show();
        list->calcDisp(1);
        // What the first search of the run prepares once.
        documents->docs().store().prepareSearchTexts();
        QApplication::processEvents();
    }
    std::unique_ptr<ClFaktur> list;
};

Company& company()
{
    static Company c;
    return c;
}

// The list as the screen shows it.
void paint(ClFaktur& list)
{
    list.tableView()->viewport()->repaint();
    QApplication::processEvents();
}

QLineEdit* searchField(ClFaktur& list) { return list.findChild<QLineEdit*>(QStringLiteral("searchField")); }

void type(ClFaktur& list, const QString& text)
{
    searchField(list)->setText(text);
    list.searchFilter();
}

int column(ClFaktur& list, const char* ident)
{
    for (size_t i = 0; i < list.columns().size(); ++i)
        if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
    std::abort();
}

// The k-th character of "müller" typed after the others (1: the first key,
// which tests every document; then each key tests those the one before found).
void BM_SearchKeystroke(benchmark::State& state)
{
    Company& c = company();
    const QString typed = QStringLiteral("müller");
    const int k = int(state.range(0));
    c.list->setFilter(FaktFilter::all);
    int64_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        type(*c.list, typed.left(k - 1));
        paint(*c.list);
        state.ResumeTiming();
        type(*c.list, typed.left(k));
        paint(*c.list);
        shown = c.list->numberOfRows();
    }
    state.counters["shown"] = double(shown);
    type(*c.list, QString());
}
BENCHMARK(BM_SearchKeystroke)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The display pass alone for the same keystrokes, without the window.
void BM_SearchPass(benchmark::State& state)
{
    Company& c = company();
    const QString typed = QStringLiteral("müller");
    const int k = int(state.range(0));
    ListState list(c.documents->docs().store());
    FaktDisplay display;
    int64_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        display.forget();
        list.setSearchString(typed.left(k - 1));
        display.run(list, c.documents->docs(), FaktDisplay::Input{});
        list.setSearchString(typed.left(k));
        state.ResumeTiming();
        display.run(list, c.documents->docs(), FaktDisplay::Input{});
        shown = list.disp().size();
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_SearchPass)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// From all documents to the invoices and back, each until it is painted.
void BM_FilterChange(benchmark::State& state)
{
    Company& c = company();
    c.list->setFilter(FaktFilter::all);
    paint(*c.list);
    bool invoices = false;
    for (auto _ : state) {
        invoices = !invoices;
        c.list->setFilter(invoices ? FaktFilter::rechnung : FaktFilter::all);
        paint(*c.list);
    }
    state.counters["documents"] = double(c.documents->docs().count());
}
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The orders that can be delivered: the articles' order figures recomputed
// from every open order, then the list painted.
void BM_OpenOrdersFilter(benchmark::State& state)
{
    Company& c = company();
    int64_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.list->setFilter(FaktFilter::all);
        paint(*c.list);
        state.ResumeTiming();
        c.list->setFilter(FaktFilter::lieferbar);
        paint(*c.list);
        shown = c.list->numberOfRows();
    }
    state.counters["shown"] = double(shown);
    c.list->setFilter(FaktFilter::all);
}
BENCHMARK(BM_OpenOrdersFilter)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A header click, alternately ascending and descending, until the sorted
// list is painted: range 0 "Datum", 1 "Name", 2 "Brutto".
void BM_HeaderSort(benchmark::State& state)
{
    Company& c = company();
    static const char* const idents[] = {"Datum", "Name", "Brutto"};
    const int col = column(*c.list, idents[state.range(0)]);
    state.SetLabel(idents[state.range(0)]);
    c.list->setFilter(FaktFilter::all);
    QHeaderView* header = c.list->tableView()->horizontalHeader();
    bool ascending = false;
    for (auto _ : state) {
        ascending = !ascending;
        header->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        paint(*c.list);
    }
    state.counters["documents"] = double(c.documents->docs().count());
}
BENCHMARK(BM_HeaderSort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ClApp app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    company().list.reset();
    return 0;
}
