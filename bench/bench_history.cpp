// The sales history on the large company (100,000 persons, 200,000 articles,
// 100,000 documents), as the user waits for it: the scan of the documents
// for the lines of one article, of ten articles and of one customer, and the
// command until the window is filled and painted.
#include "LoadedLargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/widgets/ClApp.h"
#include "documents/history/SalesHistory.h"
#include "documents/module/FakturModule.h"
#include "documents/store/Documents.h"
#include "documents/widgets/ClArtikelHistory.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {

struct Company : bench::LoadedLargeCompany {
    Company()
    {
        Documents& docs = documents->docs();
        // Articles that are sold: those of the first line of documents spread over the table.
        for (int i = 0; i < docs.count() && int(sold.size()) < 10; i += docs.count() / 10) {
            const Value* lines = docs.dict(i).find(KEY("FormArtklArray"));
            if (!lines || !lines->isArray()) continue;
            for (const Value& l : lines->toArray().items())
                if (const Link a = dicLong(l.toDict(), KEY("ArtklLink")); a != 0) {
                    sold.push_back(a);
                    break;
                }
        }
        if (sold.empty()) std::abort();
        customer = docs.record(docs.count() / 2)->fPersLink;
        window = std::make_unique<ClArtikelHistory>();
        window->awakeFromNib();
        window->resize(1100, 560);
    }
    std::vector<Link> sold;
    Link customer = 0;
    std::unique_ptr<ClArtikelHistory> window;
};

Company& company()
{
    static Company c;
    return c;
}

HistoryRequest request(int which)
{
    Company& c = company();
    switch (which) {
    case 0: return HistoryRequest{{c.sold.front()}, 0, -1, false};
    case 1: return HistoryRequest{c.sold, 0, -1, false};
    default: return HistoryRequest{{}, c.customer, -1, false};
    }
}
const char* const labels[] = {"one article", "ten articles", "one customer"};

// The scan alone: every document of the table, the rows of the lines found.
void BM_HistoryScan(benchmark::State& state)
{
    Company& c = company();
    const HistoryRequest r = request(int(state.range(0)));
    state.SetLabel(labels[state.range(0)]);
    int64_t rows = 0;
    for (auto _ : state) {
        const Array found = calcHistory(c.documents->docs(), c.stock->articles(), r);
        rows = found.size();
    }
    state.counters["rows"] = double(rows);
    state.counters["documents"] = double(c.documents->docs().count());
}
BENCHMARK(BM_HistoryScan)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The command: the window opened on the articles (or the customer), filled and painted.
void BM_HistoryWindow(benchmark::State& state)
{
    Company& c = company();
    const HistoryRequest r = request(int(state.range(0)));
    state.SetLabel(labels[state.range(0)]);
    int64_t shown = 0;
    for (auto _ : state) {
        c.window->openHistory(r.articles, r.customer);
        c.window->tableView()->viewport()->repaint();
        QApplication::processEvents();
        shown = c.window->numberOfRows();
        state.PauseTiming();
        c.window->hide();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_HistoryWindow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ClApp app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    company().window.reset();
    return 0;
}
