// The articles of the large company (200,000 articles beside 100,000
// persons): loading and saving "Artikel" against the container's own read and
// write of the same file, the sale price for a customer, quantity and
// currency (with the allocations it makes), the lookups by number and Link,
// one keystroke of the type-ahead search through the list's display pass, and
// 10,000 new articles with their numbers.
#include "LargeCompany.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/list/ArticleList.h"
#include "articles/module/ArticleModule.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/ArticleSort.h"
#include "contacts/module/PersonModule.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/units/Clock.h"
#include "framework/list/ListState.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "framework/store/SideWork.h"
#include "framework/widgets/ClTableView.h"
#include "ListWindowBench.h"

#include <QApplication>
#include <QLineEdit>

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <mimalloc.h>
#include <new>
#include <random>

// Every allocation of the program is counted while a benchmark asks for it:
// the C allocator's (Qt's texts) and operator new's (the containers), both
// handed on to mimalloc, whose free and delete take them back.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<int64_t> allocations{0};
inline void countAllocation()
{
    if (countingAllocations.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
}
} // namespace
extern "C" void* malloc(size_t n)
{
    countAllocation();
    return mi_malloc(n);
}
extern "C" void* calloc(size_t count, size_t n)
{
    countAllocation();
    return mi_calloc(count, n);
}
extern "C" void* realloc(void* p, size_t n)
{
    countAllocation();
    return mi_realloc(p, n);
}
void* operator new(size_t n)
{
    countAllocation();
    return mi_new(n);
}
void* operator new[](size_t n)
{
    countAllocation();
    return mi_new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept
{
    countAllocation();
    return mi_new_nothrow(n);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept
{
    countAllocation();
    return mi_new_nothrow(n);
}
void* operator new(size_t n, std::align_val_t a)
{
    countAllocation();
    return mi_new_aligned(n, size_t(a));
}
void* operator new[](size_t n, std::align_val_t a)
{
    countAllocation();
    return mi_new_aligned(n, size_t(a));
}

namespace {

// The company written once (persons and articles, no bookings), then read and
// saved as the program does.
struct Company {
    Company()
    {
        initGlobals();
        keys = defaultInstallationKeys();
        setInstallationKeys(&keys);
        if (!bench::writeLargeCompany(dir.path(), bench::largeCompanyPersons, 0, bench::largeCompanyArticles).isEmpty())
            std::abort();
        clearRecordLists();
        people = std::make_unique<PersonModule>();
        people->setUp();
        people->setFilepath(dir.path() + QStringLiteral("/Personen"));
        if (!people->load().ok()) std::abort();
        path = dir.path() + QStringLiteral("/Artikel");
        module = std::make_unique<ArticleModule>();
        module->setUp();
        module->setFilepath(path);
        if (!module->load().ok()) std::abort();
        module->clean(true);
        (void)module->pack();
        if (!module->writeFile(path, false).ok()) std::abort();
    }
    Articles& arts() { return module->articles(); }
    InstallationKeys keys;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<PersonModule> people;
    std::unique_ptr<ArticleModule> module;
};

Company& company()
{
    static Company c;
    return c;
}

// Loading: read, unarchive, conversions, purge pass, group members.
void BM_ArtikelLoad(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        c.module->setUp();
        if (!c.module->load().ok() || c.arts().store().count() != bench::largeCompanyArticles)
            state.SkipWithError("load failed");
    }
    state.counters["file_MB"] = double(QFileInfo(c.path).size()) / 1e6;
}
BENCHMARK(BM_ArtikelLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// What the container itself takes for the same file: read and unarchive.
void BM_ArtikelReadAndUnarchiveOnly(benchmark::State& state)
{
    Company& c = company();
    RecordListHeader main = recordList(ListArtikel), secondary = recordList(ListArtikelSecondary);
    main.dataHolder = nullptr;
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(c.path,
                          {{ListArtikel, &main}, {ListArtikelSecondary, &secondary}, {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        Value root = unpackModuleData(dict);
        if (root.toDict().value(KEY("ArtikelArray")).toArray().size() != bench::largeCompanyArticles)
            state.SkipWithError("unarchive failed");
    }
}
BENCHMARK(BM_ArtikelReadAndUnarchiveOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Saving as the saver does: clean, pack, write with ".old".
void BM_ArtikelSave(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        c.module->clean(false);
        if (!c.module->pack().result.ok() || !c.module->writeFile(c.path, true).ok()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_ArtikelSave)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// What the container itself takes for the same root: pack and write.
void BM_ArtikelPackAndWriteOnly(benchmark::State& state)
{
    Company& c = company();
    Dict root = c.module->rootDictionary();
    RecordListHeader main = recordList(ListArtikel), secondary = recordList(ListArtikelSecondary);
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(&root);
        if (!writeDataFile(
                 c.path, {{ListArtikel, &main}, {ListArtikelSecondary, &secondary}, {packedDictionaryKind, dict}}, true)
                 .ok())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_ArtikelPackAndWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// The sale price for a customer with rows of their own, 20 units, in the
// other currency, as a line amount; and for nobody.
struct PriceCase {
    Dict article;
    Link customer;
};
std::vector<PriceCase> priceCases(bool withCustomer, bool wholeStore = false)
{
    std::vector<PriceCase> out;
    const ArticleStore& s = company().arts().store();
    const size_t most = wholeStore ? size_t(s.count()) : 4096;
    for (int i = 0; i < s.count() && out.size() < most; i += wholeStore ? 1 : 7) {
        const Dict a = s.dict(i);
        const Link customer = artklVkCount(a) > 5 ? dicLong(a.value(KEY("VkArray")).toArray().at(5).toDict(), KEY("ArtklVkKundenID")) : 0;
        if (withCustomer == (customer != 0) && (customer & PRICE_GROUP_OFF) == 0) out.push_back({a, customer});
    }
    return out;
}

void priceBenchmark(benchmark::State& state, bool withCustomer, size_t lines = 0, bool wholeStore = false)
{
    company();
    prefSetDouble(KEY("EuroFaktor"), 1.08);
    std::vector<PriceCase> cases = priceCases(withCustomer, wholeStore);
    if (lines > 0 && cases.size() > lines) cases.resize(lines);
    // In a shuffled order, so that the next article is not the neighbour in memory.
    if (wholeStore) std::shuffle(cases.begin(), cases.end(), std::mt19937(7));
    // An article's price block is made with its first price; not in the timing.
    for (const PriceCase& c : cases) benchmark::DoNotOptimize(calcArtklVk(c.article, 100, true));
    size_t k = 0;
    int64_t sum = 0;
    allocations = 0;
    countingAllocations = true;
    for (auto _ : state) {
        const PriceCase& c = cases[k++ % cases.size()];
        sum += calcArtklVk(c.article, 2000, false, 2000, ownVatRate, c.customer, false);
    }
    countingAllocations = false;
    benchmark::DoNotOptimize(sum);
    state.counters["allocations_per_call"] = double(allocations) / double(state.iterations());
    state.counters["articles"] = double(cases.size());
}
void BM_CalcArtklVkCustomer(benchmark::State& state) { priceBenchmark(state, true); }
BENCHMARK(BM_CalcArtklVkCustomer)->Unit(benchmark::kNanosecond);
void BM_CalcArtklVkGeneral(benchmark::State& state) { priceBenchmark(state, false); }
BENCHMARK(BM_CalcArtklVkGeneral)->Unit(benchmark::kNanosecond);
// Every article of the store with customer rows (a tenth), in a shuffled order: too many for the caches.
void BM_CalcArtklVkCustomerWholeStore(benchmark::State& state) { priceBenchmark(state, true, 0, true); }
BENCHMARK(BM_CalcArtklVkCustomerWholeStore)->Unit(benchmark::kNanosecond);
void BM_CalcArtklVkGeneralWholeStore(benchmark::State& state) { priceBenchmark(state, false, 0, true); }
BENCHMARK(BM_CalcArtklVkGeneralWholeStore)->Unit(benchmark::kNanosecond);
// The lines of one document (30 articles with customer rows), laid out again and again.
void BM_CalcArtklVkDocumentLines(benchmark::State& state) { priceBenchmark(state, true, 30); }
BENCHMARK(BM_CalcArtklVkDocumentLines)->Unit(benchmark::kNanosecond);

// The price blocks of every article, as their first prices make them, and what they take.
void BM_PriceBlocksBuild(benchmark::State& state)
{
    const ArticleStore& s = company().arts().store();
    size_t bytes = 0;
    for (auto _ : state) {
        ArticlePriceBlocks blocks;
        for (const Value& v : s.data().items()) benchmark::DoNotOptimize(blocks.add(v.toDict()));
        bytes = blocks.memoryBytes();
    }
    state.counters["block_MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_PriceBlocksBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FindArtklByNr(benchmark::State& state)
{
    Articles& a = company().arts();
    std::vector<QString> numbers;
    for (int i = 0; i < a.store().count(); i += 97) numbers.push_back(dicString(a.store().dict(i), KEY("ArtklNr")));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(findArtklByNr(a, numbers[k++ % numbers.size()]));
}
BENCHMARK(BM_FindArtklByNr)->Unit(benchmark::kNanosecond);

void BM_FindArtklByLink(benchmark::State& state)
{
    Articles& a = company().arts();
    std::vector<Link> links;
    for (int i = 0; i < a.store().count(); i += 97) links.push_back(a.store().linkAt(i));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(findArtklByLink(a, links[k++ % links.size()]));
}
BENCHMARK(BM_FindArtklByLink)->Unit(benchmark::kNanosecond);

// The article list without its window, its search texts made before the first keystroke.
struct TypeAheadList {
    TypeAheadList() : arts(company().arts()), list(arts.store()), articles(arts, list)
    {
        arts.store().followSearchMode();
        arts.store().prepareSearchTexts();
    }
    Articles& arts;
    ListState list;
    ArticleList articles;
};
const QStringList firstKeys = {"s", "h", "8", "x"};

// One keystroke of the type-ahead search: the list's display pass (filter 0)
// with the words typed so far.
void BM_TypeAheadKeystroke(benchmark::State& state)
{
    TypeAheadList t;
    const QStringList typed = {"s", "sc", "sch", "schr", "schra", "schrau", "schraub", "schraube", "schraube v",
                               "schraube ve", "schraube ver", "schraube verz"};
    size_t k = 0;
    for (auto _ : state) {
        t.list.setSearchString(typed[k++ % typed.size()]);
        t.articles.calcDisp();
    }
    state.counters["shown"] = double(t.list.disp().size());
}
BENCHMARK(BM_TypeAheadKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke: every article is tested (nothing was shown before to narrow).
void BM_TypeAheadFirstKeystroke(benchmark::State& state)
{
    TypeAheadList t;
    size_t k = 0;
    for (auto _ : state) {
        t.list.setSearchString(firstKeys[k++ % firstKeys.size()]);
        t.articles.forget();
        t.articles.calcDisp();
    }
    state.counters["shown"] = double(t.list.disp().size());
}
BENCHMARK(BM_TypeAheadFirstKeystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first keystroke as the user makes it: the list was shown without a
// search text, so the articles shown are the candidates.
void BM_TypeAheadFirstKeystrokeAfterShown(benchmark::State& state)
{
    TypeAheadList t;
    size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.list.setSearchString(QString());
        t.articles.calcDisp();
        t.list.setSearchString(firstKeys[k++ % firstKeys.size()]);
        state.ResumeTiming();
        t.articles.calcDisp();
    }
    state.counters["shown"] = double(t.list.disp().size());
}
BENCHMARK(BM_TypeAheadFirstKeystrokeAfterShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 new articles, each with its Link and the next number (the whole run is one iteration).
void BM_NewArticlesNumbered(benchmark::State& state)
{
    Articles& a = company().arts();
    prefSetBool(KEY("PresetArtklNr"), true);
    prefSetLong(KEY("NextArtklNr"), 0);
    // The numbers are gathered once after a load, at the first article numbered.
    const int64_t start = usClock();
    benchmark::DoNotOptimize(a.store().numbers());
    state.counters["numbers_first_ms"] = double(usClock() - start) / 1000.0;
    for (auto _ : state)
        for (int i = 0; i < 10'000; ++i) benchmark::DoNotOptimize(newArtkl(a, nullptr, true, true));
    state.counters["articles"] = double(a.store().count());
}
BENCHMARK(BM_NewArticlesNumbered)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The order of a header click by the name (the sort only, not the moving of
// the records), the names folded before, from the order of the file: range 0
// ascending, 1 descending.
void BM_ArticleHeaderSort(benchmark::State& state)
{
    Articles& a = company().arts();
    const bool ascending = state.range(0) == 0;
    state.SetLabel(ascending ? "Name ascending" : "Name descending");
    KeptSortTexts kept;
    benchmark::DoNotOptimize(articleSortOrder(a.store(), QStringLiteral("Name"), ascending, a.groupArray(), &kept));
    for (auto _ : state)
        benchmark::DoNotOptimize(articleSortOrder(a.store(), QStringLiteral("Name"), ascending, a.groupArray(), &kept));
    state.counters["articles"] = double(a.store().count());
}
BENCHMARK(BM_ArticleHeaderSort)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// ---- The article list window, from the key or the header click to the painted frame

// Never destroyed: a window cannot outlive the application, which main ends first.
bench::ShownListWindow<ClArtikel>& articleWindow()
{
    static auto* w = [] {
        setArticles(&company().arts());
        return new bench::ShownListWindow<ClArtikel>(company().arts());
    }();
    return *w;
}

// The first key in the search field after the articles were loaded (see bench::timeFirstKeystroke).
void BM_ArticleWindowFirstKeystroke(benchmark::State& state)
{
    bench::timeFirstKeystroke(state, articleWindow(), prepareArticlesBeside, QLatin1Char('s'));
}
BENCHMARK(BM_ArticleWindowFirstKeystroke)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The keys after the first in the search field (range 0) or typed into the
// list itself (range 1), one to three words: each key to the painted list.
void BM_ArticleWindowNextKeystrokes(benchmark::State& state)
{
    ArticleStore& store = company().arts().store();
    store.prepareSearchTexts();
    (void)store.packedSearchTexts();
    bench::timeNextKeystrokes(state, articleWindow(),
                              {QStringLiteral("schraube ver"), QStringLiteral("sch 4 ver"), QStringLiteral("kabel 2")});
}
BENCHMARK(BM_ArticleWindowNextKeystrokes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

// Clicks on the header of the name column, the other way each time, to the
// painted list: range 0 after the work beside the event loop that follows a
// company start ended, range 1 on the articles as a load leaves them.
void BM_ArticleWindowHeaderClick(benchmark::State& state)
{
    bench::ShownListWindow<ClArtikel>& w = articleWindow();
    const bool prepared = state.range(0) == 0;
    state.SetLabel(prepared ? "prepared beside" : "as loaded");
    w.asLoaded();
    if (prepared) {
        prepareArticlesBeside();
        while (!SideWork::instance().idle()) QApplication::processEvents();
    }
    bench::timeHeaderClicks(state, w.view(), w.column("Name"));
    state.counters["articles"] = double(company().arts().store().count());
}
BENCHMARK(BM_ArticleWindowHeaderClick)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    // As the program runs (see src/app/main.cpp).
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
