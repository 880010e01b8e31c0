// The persons of the large company (100,000 persons): loading and saving
// "Personen" against the container's own read and write of the same file,
// type-ahead search of the person list, numbering a new person and the lookups by Link and number.
#include "LargeCompany.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/list/PersonDisplay.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/PersonSort.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/modules/ChangeFlags.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "framework/list/ListState.h"
#include "core/units/Clock.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/store/Persons.h"
#include "framework/store/SideWork.h"
#include "framework/widgets/ClTableView.h"
#include "ListWindowBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The company's persons written once, then saved as the program saves them.
struct Company {
    Company()
    {
        initGlobals();
        keys = defaultInstallationKeys();
        setInstallationKeys(&keys);
        path = dir.path() + QStringLiteral("/Personen");
        if (!bench::writeLargeCompany(dir.path(), bench::largeCompanyPersons, 0).isEmpty()) std::abort();
        clearRecordLists();
        module = std::make_unique<PersonModule>();
        module->setUp();
        module->setFilepath(path);
        if (!module->load().ok()) std::abort();
        module->clean(true);
        (void)module->pack();
        if (!module->writeFile(path, false).ok()) std::abort();
    }
    InstallationKeys keys;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<PersonModule> module;
};

Company& company()
{
    static Company c;
    return c;
}

// Loading: read, unarchive, conversions, purge pass, group members.
void BM_PersonenLoad(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        c.module->setUp();
        if (!c.module->load().ok() || c.module->persons().store().count() != 100'000) state.SkipWithError("load failed");
    }
    state.counters["file_MB"] = double(QFileInfo(c.path).size()) / 1e6;
}
BENCHMARK(BM_PersonenLoad)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// What the container itself takes for the same file: read and unarchive.
void BM_PersonenReadAndUnarchiveOnly(benchmark::State& state)
{
    Company& c = company();
    RecordListHeader main = recordList(ListPersonLegacy), secondary = recordList(ListPersonSecondary);
    main.dataHolder = nullptr;
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(c.path,
                          {{ListPersonLegacy, &main}, {ListPersonSecondary, &secondary}, {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        Value root = unpackModuleData(dict);
        if (root.toDict().value(KEY("PersonenArray")).toArray().size() != 100'000) state.SkipWithError("unarchive failed");
    }
}
BENCHMARK(BM_PersonenReadAndUnarchiveOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Saving as the saver does: clean, pack, write with ".old".
void BM_PersonenSave(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        c.module->clean(false);
        if (!c.module->pack().result.ok() || !c.module->writeFile(c.path, true).ok()) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_PersonenSave)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// What the container itself takes for the same root: pack and write.
void BM_PersonenPackAndWriteOnly(benchmark::State& state)
{
    Company& c = company();
    Dict root = c.module->rootDictionary();
    RecordListHeader main = recordList(ListPersonLegacy), secondary = recordList(ListPersonSecondary);
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(&root);
        if (!writeDataFile(c.path,
                           {{ListPersonLegacy, &main}, {ListPersonSecondary, &secondary}, {packedDictionaryKind, dict}},
                           true)
                 .ok())
            state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_PersonenPackAndWriteOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// One keystroke of the type-ahead search in the person list (filter 0), as
// the list makes its display: the k-th character of "müller b" typed after
// the others (range 1: the first key, which tests every person; then each
// key tests those the one before found; range 0: the list without search).
// The search texts are made before.
void BM_TypeAheadKeystroke(benchmark::State& state)
{
    Company& c = company();
    Persons& p = c.module->persons();
    p.store().prepareSearchTexts();
    const QString typed = QStringLiteral("müller b");
    const int k = int(state.range(0));
    ListState list(p.store());
    PersonDisplay display;
    int64_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        display.forget();
        list.setSearchString(typed.left(std::max(k - 1, 0)));
        display.run(list, p, PersonDisplay::Input{});
        list.setSearchString(typed.left(k));
        state.ResumeTiming();
        display.run(list, p, PersonDisplay::Input{});
        shown = list.disp().size();
    }
    state.counters["shown"] = double(shown);
}
BENCHMARK(BM_TypeAheadKeystroke)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// A new person with its Link and its customer number.
void BM_NewPerson(benchmark::State& state)
{
    Company& c = company();
    Persons& p = c.module->persons();
    // The numbers are gathered once after a load, at the first person numbered.
    const int64_t start = usClock();
    benchmark::DoNotOptimize(p.store().numbers());
    state.counters["numbers_first_ms"] = double(usClock() - start) / 1000.0;
    for (auto _ : state) benchmark::DoNotOptimize(newPerson(p, nullptr));
    state.counters["persons"] = double(p.store().count());
}
BENCHMARK(BM_NewPerson)->Unit(benchmark::kMicrosecond)->Iterations(10'000);

void BM_Pers4Link(benchmark::State& state)
{
    Company& c = company();
    Persons& p = c.module->persons();
    std::vector<Link> links;
    for (int i = 0; i < p.store().count(); i += 97) links.push_back(p.store().linkAt(i));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pers4Link(p, links[k++ % links.size()]));
}
BENCHMARK(BM_Pers4Link)->Unit(benchmark::kNanosecond);

void BM_Pers4KdNr(benchmark::State& state)
{
    Company& c = company();
    Persons& p = c.module->persons();
    std::vector<QString> numbers;
    for (int i = 0; i < p.store().count(); i += 97) numbers.push_back(dicString(p.store().dict(i), KEY("Nr")));
    size_t k = 0;
    for (auto _ : state) benchmark::DoNotOptimize(pers4KdNr(p, numbers[k++ % numbers.size()]));
}
BENCHMARK(BM_Pers4KdNr)->Unit(benchmark::kNanosecond);

// The order of a header click in the person list (the sort only, not the
// moving of the records): range 0 "Nr", 1 "Umsatz", 2 "Name1".
void BM_PersonHeaderSort(benchmark::State& state)
{
    Company& c = company();
    Persons& p = c.module->persons();
    static const char* const keys[] = {"Nr", "Umsatz", "Name1"};
    const QString key = QLatin1String(keys[state.range(0)]);
    state.SetLabel(keys[state.range(0)]);
    for (auto _ : state) benchmark::DoNotOptimize(personSortOrder(p.store(), key, true, p.groupArray(), false));
    state.counters["persons"] = double(p.store().count());
}
BENCHMARK(BM_PersonHeaderSort)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// ---- The person list window, from the key to the painted frame

// Never destroyed: a window cannot outlive the application, which main ends first.
bench::ShownListWindow<ClPerson>& personWindow()
{
    static auto* w = new bench::ShownListWindow<ClPerson>(company().module->persons());
    return *w;
}

// The first key in the search field after the persons were loaded (see bench::timeFirstKeystroke).
void BM_PersonWindowFirstKeystroke(benchmark::State& state)
{
    bench::timeFirstKeystroke(state, personWindow(), preparePersonsBeside, QLatin1Char('m'));
}
BENCHMARK(BM_PersonWindowFirstKeystroke)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// The keys after the first in the search field (range 0) or typed into the
// list itself (range 1), one to three words: each key to the painted list.
void BM_PersonWindowNextKeystrokes(benchmark::State& state)
{
    PersonStore& store = company().module->persons().store();
    store.prepareSearchTexts();
    (void)store.packedSearchTexts();
    bench::timeNextKeystrokes(state, personWindow(),
                              {QStringLiteral("müller b"), QStringLiteral("mül ham str"), QStringLiteral("anna weg 1")});
}
BENCHMARK(BM_PersonWindowNextKeystrokes)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(40)->UseManualTime();

// A click on the header of "Name1", the other way each time, to the painted list.
void BM_PersonWindowHeaderClick(benchmark::State& state)
{
    bench::ShownListWindow<ClPerson>& w = personWindow();
    bench::timeHeaderClicks(state, w.view(), w.column("Name1"));
}
BENCHMARK(BM_PersonWindowHeaderClick)->Unit(benchmark::kMillisecond)->Iterations(6)->UseManualTime();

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
