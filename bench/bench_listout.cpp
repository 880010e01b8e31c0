// The list output of the large company's 100,000 persons: all of them marked,
// through the default person formats, as a CSV file and as the pages of a
// printed list saved as PDF.
#include "LargeCompany.h"

#include "contacts/listoutput/PersonListSource.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/CompanyState.h"
#include "core/state/Globals.h"
#include "forms/draw/PdfOutput.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/listoutput/ListOutput.h"
#include "forms/rows/FormRows.h"
#include "framework/list/ListState.h"
#include "framework/store/DictStore.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// Holds the marked list both benchmarks share. The constructor works in order: the persons are
// added first, then shown, then marked by their row in disp(), so a person added after that loop
// would stay unmarked.
struct LargePersonList {
    LargePersonList() : state(pers.store())
    {
        bench::addLargeCompanyPersons(pers, bench::largeCompanyPersons);
        state.showAll();
        for (int row = 0; row < state.disp().size(); ++row) state.markRow(row, true);
        addDefaultListFormats(ListPersonLegacy, pers.personenDic());
    }
    // Position in the store that addDefaultListFormats filled: the PDF benchmark takes 0, the CSV
    // one 1.
    Dict format(int i) { return listFormatStore(ListPersonLegacy, pers.personenDic()).dict(i); }
    // Must stay declared before state, whose initializer already calls pers.store().
    Persons pers;
    ListState state;
};

LargePersonList& large()
{
    // Built at the first call and never deleted, so no destructor runs after main has left and its
    // QGuiApplication is gone.
    static LargePersonList* l = new LargePersonList;
    return *l;
}

void BM_PersonsAsCsv(benchmark::State& st)
{
    // Fetched before the loop, so building the list is not part of the measured time.
    LargePersonList& l = large();
    QTemporaryDir dir;
    PersonListSource source(l.state);
    for (auto _ : st) {
        FormRows rows;
        ListOutput out(source, l.format(1));
        if (!out.start(rows, {})) st.SkipWithError("start");
        // The return value is checked against the full number of persons, so a run that leaves
        // some out is reported as an error instead of a fast time.
        if (out.drawToFile(dir.filePath(QStringLiteral("Personen.csv"))) != bench::largeCompanyPersons)
            st.SkipWithError("entries");
    }
}
BENCHMARK(BM_PersonsAsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PersonsAsPdfList(benchmark::State& st)
{
    LargePersonList& l = large();
    QTemporaryDir dir;
    PersonListSource source(l.state);
    for (auto _ : st) {
        FormRows rows;
        ListOutput out(source, l.format(0));
        if (!out.start(rows, {})) st.SkipWithError("start");
        if (out.draw() != bench::largeCompanyPersons) st.SkipWithError("entries");
        if (!saveFormPdf(rows, dir.filePath(QStringLiteral("Personen.pdf")), false)) st.SkipWithError("pdf");
        st.counters["pages"] = rows.pageCount();
    }
}
BENCHMARK(BM_PersonsAsPdfList)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // The final 0 keeps a platform already set in the environment; it has to come before
    // QGuiApplication, which reads it when constructed.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
    tavo.formZoom = 1.0;
    prefSetLong(KEY("BorderLeft"), 16);
    prefSetLong(KEY("BorderRight"), 16);
    prefSetLong(KEY("BorderTop"), 5);
    prefSetDouble(KEY("LinesZoll"), 6.0);
    prefSetDouble(KEY("SpaltenZoll"), 12.0);
    prefSetObject(KEY("SymbolEuro"), Value("EUR"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
