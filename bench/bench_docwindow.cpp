// The document window on the large company (100,000 persons, 200,000 articles,
// 100,000 documents) with an invoice of 500 lines in the company's default
// form layout, as the user waits for it: the window opened until it is
// painted, a quantity changed through the line editor until the window shows
// it, and 50 lines dragged to another place until the window shows them there.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/crypto/InstallationKeys.h"
#include "core/widgets/ClApp.h"
#include "documents/edit/LineEdit.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/module/FakturModule.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktSummen.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/FormularRowView.h"
#include "documents/widgets/FormularWindows.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/neighbours/FormDocumentSource.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <set>

namespace {

// The company written once and read as the program reads it, with the
// document windows in place.
struct Company : bench::LoadedCompanyForDocuments {
    Company() : link(addInvoice(500)) { setDocumentWindows(&formularWindows()); }
    // The invoice's index now.
    int fPos() { return findFakturByLink(docs(), link); }

    Link link = 0;
};

Company& company()
{
    static Company c;
    return c;
}

void settle() { QApplication::processEvents(); }

void closeWindows()
{
    formularWindows().closeAll();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

int firstRowOf(const ClFormular* w, int64_t line)
{
    const std::vector<LayoutRow>& rows = w->printData().rows;
    for (int r = 0; r < int(rows.size()); ++r)
        if (rows[size_t(r)].kind == FaktRow::line && rows[size_t(r)].index == line) return r;
    return -1;
}

// The window of the invoice, open and painted.
ClFormular* openInvoice(Company& c)
{
    ClFormular* w = formularWindows().getFormularWindow(c.fPos());
    settle();
    w->outlineView()->viewport()->repaint();
    return w;
}

void BM_OpenDocumentWindowOf500Lines(benchmark::State& state)
{
    Company& c = company();
    closeWindows();
    size_t rows = 0;
    for (auto _ : state) {
        ClFormular* w = formularWindows().getFormularWindow(c.fPos());
        settle();
        w->grab();  // painted as the screen shows it
        rows = w->printData().rows.size();
        state.PauseTiming();
        closeWindows();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_OpenDocumentWindowOf500Lines)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_QuantityChangedInTheLineEditor(benchmark::State& state)
{
    Company& c = company();
    closeWindows();
    ClFormular* w = openInvoice(c);
    const int before = w->layoutPasses();
    int64_t quantity = 300;
    for (auto _ : state) {
        const int i = c.fPos();
        LineEdit edit;
        if (edit.begin(c.docs(), i, 250, false) != LineEdit::Opened::Ok) std::abort();
        quantity = quantity == 300 ? 400 : 300;
        edit.changeAnzahl(quantity * 100, 0);
        LineFieldValues fields = edit.fields();
        fields.anzahl = quantity * 100;
        if (edit.collectData(fields) != LineEdit::Stored::Written) std::abort();
        // The editor asked the window for its pass when it stored.
        markFakturChanged(c.docs(), i);
        w->outlineView()->viewport()->repaint();
    }
    state.counters["passes"] = benchmark::Counter(double(w->layoutPasses() - before), benchmark::Counter::kAvgIterations);
    closeWindows();
}
BENCHMARK(BM_QuantityChangedInTheLineEditor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_DragOf50Lines(benchmark::State& state)
{
    Company& c = company();
    closeWindows();
    ClFormular* w = openInvoice(c);
    const int before = w->layoutPasses();
    for (auto _ : state) {
        state.PauseTiming();
        std::set<int> selected;
        for (int n = 100; n < 150; ++n) selected.insert(firstRowOf(w, n));
        w->outlineView()->setSelection(selected);
        std::unique_ptr<QMimeData> data(w->dragSelectedLines());
        const int target = firstRowOf(w, 10);
        state.ResumeTiming();
        if (!w->dropData(data.get(), target, false)) std::abort();
        w->outlineView()->viewport()->repaint();
    }
    state.counters["passes"] = benchmark::Counter(double(w->layoutPasses() - before), benchmark::Counter::kAvgIterations);
    closeWindows();
}
BENCHMARK(BM_DragOf50Lines)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The window's employee menu filled as it opens: the employees found among all
// persons (the large company has about 4,900 of them).
void BM_EmployeeMenuOpened(benchmark::State& state)
{
    Company& c = company();
    closeWindows();
    ClFormular* w = openInvoice(c);
    size_t employees = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w->kindChanged();  // the menus are to be filled again
        settle();
        state.ResumeTiming();
        emit w->mitarbeiterMenu->aboutToShow();
        employees = size_t(w->mitarbeiterMenu->actions().size());
    }
    state.counters["employees"] = double(employees);
    closeWindows();
}
BENCHMARK(BM_EmployeeMenuOpened)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ClApp app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeWindows();
    return 0;
}
