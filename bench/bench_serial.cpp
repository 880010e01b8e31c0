// Serial letters on the large company: an Entwurf made into letters to 1,000
// persons spread over the person list (the Entwurf and 999 copies), then every
// letter laid out and printed into one PDF, as the document list's "Drucken"
// of the marked letters does once its panel is answered.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "contacts/module/PersonModule.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/CompanyState.h"
#include "documents/store/Documents.h"
#include "documents/totals/FaktLayout.h"
#include "documents/widgets/DocumentListForPersons.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/PrintSettings.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QSet>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// Times the making of serial letters together with their printing, on a company that is built once
// and shared by all passes. Each pass adds an invoice as the Entwurf outside the timing, has the
// letters made from it, then lays out and prints the documents that were not there before. The
// prompter answers without a user: questions get their default index, panels an empty answer, and
// messages are collected so that a failure can quote them.
struct DefaultPrompter : Prompter {
    void beep() override {}
    void message(const QString&, const QString& text, Style) override { messages << text; }
    int ask(const QString&, const QString&, const QStringList&, int defaultIndex, int, Style) override
    {
        return defaultIndex;
    }
    PanelAnswer panel(const PanelRequest&) override { return {}; }
    std::optional<QString> password(const QString&, const QString&) override { return std::nullopt; }
    void runModal(ModalRun&) override {}
    QStringList messages;
};

struct Company : bench::LoadedCompanyForDocuments {
    Company()
    {
        setPrompter(&prompts);
        companyState().dataPath = dir.path() + QLatin1Char('/');
        QDir().mkpath(path("PDFs"));
        prefSetObject(KEY("PdfPath"), Value(path("PDFs")));
    }
    // 1,000 persons spread over the list, in its order.
    std::vector<Dict> recipients()
    {
        PersonStore& pers = people->persons().store();
        std::vector<Dict> out;
        // 2,500 persons give a step of 2 and the indices 0 to 1998. With 600 persons the division
        // gives 0, which is raised to 1 so that the loop advances, and only 600 recipients come
        // out.
        const int step = std::max(pers.count() / 1000, 1);
        for (int i = 0; int(out.size()) < 1000 && i < pers.count(); i += step) out.push_back(pers.dict(i));
        return out;
    }
    DefaultPrompter prompts;
};

Company& company()
{
    // Built on the first call, so after main has made the application object. It is kept for later
    // passes, and the letters of earlier passes stay in it.
    static Company c;
    return c;
}

void BM_SerialLettersOf1000IntoOnePdf(benchmark::State& state)
{
    Company& c = company();
    const std::vector<Dict> persons = c.recipients();
    int pages = 0, letters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The links present before this pass tell its letters apart from those of earlier passes;
        // without them the second PDF would hold the first pass's letters again.
        QSet<int64_t> before;
        for (int i = 0; i < c.docs().count(); ++i) before.insert(c.docs().record(i)->f_link);
        const Link entwurf = c.addInvoice(6);
        int at = -1;
        for (int i = 0; i < c.docs().count(); ++i)
            if (Link(uint32_t(c.docs().record(i)->f_link)) == entwurf) at = i;
        before.remove(int64_t(entwurf));
        state.ResumeTiming();

        c.people->persons().serienbrief = true;
        DocumentListForPersons services(nullptr, personListServices());
        letters = int(services.makeSerialLetters(at, persons));
        c.people->persons().serienbrief = false;

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(c.path("Serienbriefe.pdf"));
        FormPrintJob job(printer);
        for (int i = 0; i < c.docs().count(); ++i) {
            if (before.contains(c.docs().record(i)->f_link)) continue;
            FormRows rows;
            if (layoutFaktur(c.docs(), i, rows, false) < 0 || !job.add(rows, false)) {
                const QString why = QStringLiteral("letter %1 of %2 was not printed: %3")
                                        .arg(job.pages())
                                        .arg(letters)
                                        .arg(c.prompts.messages.join(QStringLiteral(" / ")));
                state.SkipWithError(why.toStdString().c_str());
                // SkipWithError marks the run as failed but does not leave the function, so the
                // return has to follow.
                return;
            }
        }
        if (!job.finish()) {
            state.SkipWithError("the PDF was not written");
            return;
        }
        pages = job.pages();
    }
    state.counters["letters"] = letters;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_SerialLettersOf1000IntoOnePdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The last argument 0 keeps a platform already set in the environment. The call comes before
    // QApplication, which picks its platform when it is made.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
