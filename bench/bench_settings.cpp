// Opening the settings panel as "Einstellungen …" opens it: the panel made
// (first opening) or kept (every later one), its fields filled from the
// settings, shown and painted once (grab). A fresh company, and the persons
// of the large company, whose employees fill the employee pop-up.
#include "LargeCompany.h"

#include "app/widgets/ClTavoPrefs.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/modules/ModuleSet.h"
#include "core/settings/SecData.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "framework/dialog/DialogExit.h"
#include "platform/ModalRun.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Runs a modal window as the program's prompter would until its first paint,
// then closes it as its close box does.
class PaintingPrompter : public Prompter {
public:
    void beep() override {}
    void message(const QString&, const QString&, Style) override {}
    int ask(const QString&, const QString&, const QStringList&, int defaultIndex, int, Style) override { return defaultIndex; }
    PanelAnswer panel(const PanelRequest&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    void runModal(ModalRun& run) override
    {
        if (auto* w = qobject_cast<QWidget*>(run.modalWindow())) benchmark::DoNotOptimize(w->grab());
        run.closeBox();
    }
};

struct Company {
    Company()
    {
        initGlobals();
        CompanyState& firm = companyState();
        firm.dataPath = dir.path() + QStringLiteral("/");
        firm.mandantArray = Array{Value(Dict{{KEY("Link"), Value::int64(1)}, {KEY("Name"), Value("Standard")},
                                             {KEY("Path"), Value(firm.dataPath)}})};
        firm.mandantLink = 1;
        firm.timerOn = 1;
        prefs = Dict();
        secData = defaultSecData();
        tavo.anhangPath = firm.dataPath + QStringLiteral("Anhänge/");
        tavo.pdfPath = firm.dataPath + QStringLiteral("PDFs/");
        prefSetObject(KEY("SymbolEuro"), Value("€"));
        prefSetObject(KEY("SymbolCHF"), Value("CHF"));
        setPrompter(&prompter);
    }
    QTemporaryDir dir;
    PaintingPrompter prompter;
    ModuleSet modules;
};

Company& company()
{
    static Company c;
    return c;
}

// The large company's persons as the running company's: the persons of the
// group "Mitarbeiter" are the employees the pop-up offers.
struct LargePersons {
    LargePersons()
    {
        pers.adopt(Dict());
        pers.fillEmptyLists();
        bench::addLargeCompanyPersons(pers, bench::largeCompanyPersons);
        setPersons(&pers);
    }
    ~LargePersons() { setPersons(nullptr); }
    Persons pers;
};

void openOnce(ClTavoPrefs& panel, benchmark::State& state)
{
    if (panel.openPreferences() != ExitCancel) state.SkipWithError("the panel did not close");
}

void BM_OpenSettingsPanelFirst(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        ClTavoPrefs panel(c.modules);
        openOnce(panel, state);
    }
}
BENCHMARK(BM_OpenSettingsPanelFirst)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_OpenSettingsPanelAgain(benchmark::State& state)
{
    Company& c = company();
    ClTavoPrefs panel(c.modules);
    openOnce(panel, state);
    for (auto _ : state) openOnce(panel, state);
}
BENCHMARK(BM_OpenSettingsPanelAgain)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

void BM_OpenSettingsPanelLargeCompany(benchmark::State& state)
{
    Company& c = company();
    LargePersons large;
    ClTavoPrefs first(c.modules);
    openOnce(first, state);
    int employees = 0;
    for (auto _ : state) {
        ClTavoPrefs panel(c.modules);
        openOnce(panel, state);
        employees = panel.findChild<QComboBox*>(QStringLiteral("mitarbeiterPopup"))->count() - 1;
    }
    state.counters["employees"] = employees;
    state.counters["persons"] = large.pers.store().count();
}
BENCHMARK(BM_OpenSettingsPanelLargeCompany)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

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
