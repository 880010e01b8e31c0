// The batch output of the document list on the large company: 100 marked
// one-page invoices issued and written as PDF files, each with its copy in
// the PDF folder, as "Als PDF sichern" of the list does once its panels are
// answered.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "platform/Prompter.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/CompanyState.h"
#include "documents/batch/BatchOutput.h"
#include "documents/module/FakturModule.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/output/FaktOutput.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/neighbours/FormDocumentSource.h"

#include <QDir>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The user of the benchmark goes on where asked ("Weiter" to a shortage), and
// no message may end the batch unseen.
struct GoingOnPrompter : Prompter {
    void beep() override {}
    // Kept instead of shown; the benchmark puts the collected texts into its error when the batch
    // ends early.
    void message(const QString&, const QString& text, Style) override { messages << text; }
    int ask(const QString&, const QString&, const QStringList& buttons, int defaultIndex, int, Style) override
    {
        // The button is found by its text, wherever it stands: as the second of two it gives 1,
        // whatever the default. Without it indexOf gives -1 and the default button is taken.
        const int goOn = int(buttons.indexOf(QStringLiteral("Weiter")));
        return goOn >= 0 ? goOn : defaultIndex;
    }
    PanelAnswer panel(const PanelRequest&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    void runModal(ModalRun&) override {}
    QStringList messages;
};

struct Company : bench::LoadedLargeCompany {
    Company()
    {
        // The prompter, form source and services are registered by address, so this object must
        // outlive their use; the static in company() sees to that.
        setPrompter(&prompts);
        setFormDocumentSource(&source);
        setDocumentServices(&services);
        // The path of a QTemporaryDir has no slash at its end, so one is added here.
        companyState().dataPath = dir.path() + QLatin1Char('/');
        QDir().mkpath(path("PDFs"));
        QDir().mkpath(path("Ausgabe"));
        prefSetObject(KEY("PdfPath"), Value(path("PDFs")));
        Array formats = docs().formularFormatArray();
        // With no stored layout the default one is appended, so that at(0) below has an entry to
        // read.
        if (formats.isEmpty()) formats.append(Value(defaultFormLayout()));
        layoutLink = dicLong(formats.at(0).toDict(), KEY("Link"));
    }
    Documents& docs() { return documents->docs(); }

    // 100 new draft invoices of six lines, one page each, for customers across the list.
    std::vector<int> drafts()
    {
        // Links are gathered first and turned into indexes once all drafts exist, so the marks do
        // not depend on an index staying valid while documents are added.
        std::vector<Link> links;
        PersonStore& pers = people->persons().store();
        for (int n = 0; n < 100; ++n) {
            const int i = bench::addDocumentOfLines(docs(), stock->articles(), 6, uint32_t(100 + n));
            Dict d = docs().dict(i);
            dicSetLong(d, KEY("FormatLink"), layoutLink);
            FaktRecord* r = docs().record(i);
            r->fStatus = FaktKind::rechnung;
            r->set(FaktBit::lager_sub, true);  // the stock question was answered
            // Steps of a hundredth of the list: with 100,000 persons the indexes run 1, 1001, 2001
            // up to 99,001.
            r->fPersLink = int32_t(pers.linkAt((pers.count() / 100) * n + 1));
            links.push_back(Link(uint32_t(r->f_link)));
        }
        std::vector<int> marked;
        for (Link l : links) marked.push_back(findFakturByLink(docs(), l));
        return marked;
    }

    GoingOnPrompter prompts;
    FakturFormSource source;
    RealDocumentServices services;
    int64_t layoutLink = 0;
};

Company& company()
{
    static Company c;
    return c;
}

void BM_BatchOf100InvoicesToPdf(benchmark::State& state)
{
    Company& c = company();
    int files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass gets new drafts, as the batch issues the ones it is given; making them is kept
        // out of the timing.
        const std::vector<int> marked = c.drafts();
        state.ResumeTiming();
        BatchSteps steps;
        steps.deliver = [&](int at, const QString& title, int) {
            // Counts deliveries, written or not: three passes of 100 invoices delivered once each
            // make 300.
            ++files;
            // The copy goes first, and the file in "Ausgabe" is written only if the copy
            // succeeded. A slash in the title would be read as a folder, so "12/3" becomes
            // "12-3.pdf".
            return writeFaktPdfCopy(c.docs(), at)
                && writeFaktPdf(c.docs(), at, c.path("Ausgabe") + QLatin1Char('/') + QString(title).replace(QLatin1Char('/'), QLatin1Char('-')) + QStringLiteral(".pdf"));
        };
        // Any result but 0 is taken as a batch that stopped before its end.
        if (stapelausgabe(c.docs(), marked, OutputMode::savePdf, steps) != 0) {
            state.SkipWithError(("the batch ended early: " + c.prompts.messages.join(QStringLiteral(" / "))).toStdString().c_str());
            // SkipWithError does not leave a range-for loop by itself.
            return;
        }
    }
    state.counters["files"] = files;
}
// The count is fixed because each pass leaves 100 more documents in the shared company.
BENCHMARK(BM_BatchOf100InvoicesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which picks its platform on construction. The last
    // argument 0 lets a value already set in the environment win.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
