// The web-shop order import: 1,000 orders of the shop's order service into a
// small company (2,000 persons, 5,000 articles, no documents yet), read,
// matched to their customers (a third known already), made into documents
// with their lines, payment method and totals.
#include "LargeCompany.h"

#include "articles/store/Articles.h"
#include "contacts/store/Persons.h"
#include "core/app/InitGlobals.h"
#include "core/crypto/InstallationKeys.h"
#include "core/tables/RecordLists.h"
#include "documents/module/FakturModule.h"
#include "documents/shop/ShopImport.h"
#include "documents/store/Documents.h"
#include "forms/formats/DefaultLayouts.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {
// Times the import of one generated order file into a company that is built anew for each pass, so
// that no pass finds documents left by the one before. SmallCompany registers its persons and
// articles globally and takes them back in its destructor, which makes the order of destroying and
// building matter.
constexpr int orderCount = 1000;

struct SmallCompany {
    SmallCompany()
    {
        clearRecordLists();
        pers = std::make_unique<Persons>();
        pers->fillEmptyLists();
        setPersons(pers.get());
        bench::addLargeCompanyPersons(*pers, 2000);
        arts = std::make_unique<Articles>();
        setArticles(arts.get());
        bench::addLargeCompanyArticles(*arts, *pers, 5000);
        module = std::make_unique<FakturModule>();
        module->setUpDefaults();
        // Array is taken by value here, so the change relies on copies sharing their contents;
        // otherwise the module would keep its own formats.
        Array formats = module->docs().formularFormatArray();
        formats.clear();
        formats.append(Value(defaultFormLayout()));
    }
    ~SmallCompany()
    {
        // The module goes first, while the persons and articles are still registered.
        module.reset();
        setArticles(nullptr);
        setPersons(nullptr);
    }
    std::unique_ptr<Persons> pers;
    std::unique_ptr<Articles> arts;
    std::unique_ptr<FakturModule> module;
};

void BM_ShopImportOf1000Orders(benchmark::State& state)
{
    InstallationKeys keys = defaultInstallationKeys();
    setInstallationKeys(&keys);
    std::unique_ptr<SmallCompany> company;
    QByteArray xml;
    int64_t created = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The old company must be gone before the new one is built. A plain assignment would
        // construct the new one first, and the old one's destructor would then set the global
        // persons and articles to null.
        company.reset();
        company = std::make_unique<SmallCompany>();
        // Made once from the first company's articles and reused, since each company is filled by
        // the same calls.
        if (xml.isEmpty()) xml = bench::makeShopOrders(*company->arts, orderCount);
        state.ResumeTiming();
        ShopImport run(company->module->docs(), *company->pers, *company->arts);
        importShopXml(run, xml);
        created = int64_t(run.created.size());
    }
    company.reset();
    if (created != orderCount) state.SkipWithError("not every order became a document");
    state.counters["documents"] = double(created);
    state.counters["bytes"] = double(xml.size());
}
BENCHMARK(BM_ShopImportOf1000Orders)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
