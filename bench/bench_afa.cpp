// The depreciation list of the large company's 1,000 assets: the list shown
// again (the display pass and the cells of the rows on screen), and a sort
// by a computed column with the list shown after it.
#include "LargeCompany.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/widgets/ClAfa.h"
#include "core/app/InitGlobals.h"
#include "core/tables/RecordLists.h"
#include "core/widgets/ClApp.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct Shown {
    std::unique_ptr<BuchModule> module;
    std::unique_ptr<ClAfa> window;
    Shown()
    {
        clearRecordLists();
        module = std::make_unique<BuchModule>();
        module->setUp();
        Dict root = module->rootDictionary();
        bench::addLargeCompanyAfa(root);
        module->books().attach(root);
        window = std::make_unique<ClAfa>(module->books());
        window->awakeFromNib();
        window->resize(1200, 700);
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    void paint()
    {
        window->tableView()->viewport()->repaint();
        QApplication::processEvents();
    }
    int column(const char* ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
};

Shown& shown()
{
    static Shown s;
    return s;
}

// The list built again and painted: every asset through the filter, the rows on screen drawn.
void BM_AfaListDisplay(benchmark::State& state)
{
    Shown& s = shown();
    for (auto _ : state) {
        s.window->calcDisp(0);
        s.paint();
    }
    state.counters["rows"] = double(s.window->disp().size());
}
BENCHMARK(BM_AfaListDisplay)->Unit(benchmark::kMillisecond)->UseRealTime();

// A click on the VAT column's header: sorted (the other way each time), shown again and painted.
void BM_AfaSortByVat(benchmark::State& state)
{
    Shown& s = shown();
    const int vat = s.column("Mwstbetrag");
    bool ascending = true;
    for (auto _ : state) {
        s.window->sortRequested(vat, ascending);
        s.paint();
        ascending = !ascending;
    }
    state.counters["rows"] = double(s.window->disp().size());
}
BENCHMARK(BM_AfaSortByVat)->Unit(benchmark::kMillisecond)->UseRealTime();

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
