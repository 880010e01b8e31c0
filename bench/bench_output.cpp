// The output of one invoice on the large company, as the user waits for it:
// an invoice of 30 lines laid out and written as a PDF with the letterhead
// under its pages, and its XRechnung made and written.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/state/CompanyState.h"
#include "documents/module/FakturModule.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/output/FaktOutput.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktLayout.h"
#include "forms/rows/FormRows.h"
#include "documents/xrechnung/XRechnung.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/neighbours/FormDocumentSource.h"

#include <QFile>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// A one-page A4 letterhead: the firm's name at the top, a bar at the foot.
void writeLetterhead(const QString& path)
{
    QPdfWriter w(path);
    // At 72 dots per inch one unit is one point, so an A4 page is about 595 by 842 units: the bar
    // below spans the full width and ends 22 units above the lower edge.
    w.setResolution(72);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Declared after the writer, so it is destroyed first: painting ends and the PDF is complete
    // before the writer goes.
    QPainter p(&w);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(18);
    p.setFont(f);
    p.drawText(QPointF(300, 40), QStringLiteral("Muster Werkzeuge GmbH"));
    p.fillRect(QRectF(0, 800, 595, 20), QColor(200, 200, 200));
}

// The loaded company plus one invoice of 30 lines, made ready for both outputs. The base is built
// before link is initialised, which lets addInvoice work on loaded data.
struct Company : bench::LoadedCompanyForDocuments {
    Company() : link(addInvoice(30))
    {
        companyState().dataPath = dir.path() + QLatin1Char('/');
        writeLetterhead(path("Briefkopf.pdf"));
        Dict l = layout();
        Dict kind = dicArray(l, KEY("ArtArray")).at(FaktKind::rechnung).toDict();
        dicSetLong(kind, KEY("FormatGrafik1Mode"), 1);
        // Only the bare file name goes into the layout; the folder is the one set as dataPath
        // above.
        dicSetString(kind, KEY("FormatGrafik1Path"), QStringLiteral("Briefkopf.pdf"));

        const std::pair<const char*, const char*> seller[] = {
            {"XRechName", "Muster Werkzeuge GmbH"}, {"XRechStreet", "Hauptstraße 1"}, {"XRechPLZ", "10115"},
            {"XRechOrt", "Berlin"}, {"XRechLand", "DE"}, {"XRechUmstID", "DE123456789"},
            {"XRechTel", "030 123456"}, {"XRechEmail", "rechnung@muster.example"},
            {"XRechKtoIBAN", "DE02120300000000202051"}, {"XRechKtoInhaber", "Muster Werkzeuge GmbH"},
        };
        // fromUtf8 is needed for the ß in "Hauptstraße", which takes two bytes in UTF-8 and would
        // become two characters if read as Latin-1.
        for (auto [k, v] : seller) prefSetValue(Key(k), Value(QString::fromUtf8(v)));

        FaktRecord* r = docs().record(fPos());
        r->set(FaktBit::netto, true);
        r->fFakt_nr = 4711;
        r->setFRech_nr(815);
        // What an e-invoice needs of the customer.
        PersonStore& pers = people->persons().store();
        // The customer is reached through the invoice's own link, so the fields below land on the
        // person this invoice is addressed to.
        const int at = pers.indexOfLink(Link(uint32_t(r->fPersLink)));
        Dict customer = pers.dict(at);
        dicSetString(customer, KEY("Nr"), QStringLiteral("K-100"));
        dicSetString(customer, KEY("LeitwegID"), QStringLiteral("04011000-12345-67"));
        persAdrSetString(customer, 0, KEY("Land"), QStringLiteral("Deutschland"));
        persAdrSetString(customer, 0, KEY("E-Mail"), QStringLiteral("einkauf@kunde.example"));
        FormRows rows;  // a layout pass gives the totals
        // The rows are thrown away. A negative result aborts the process, so nothing is measured
        // on an invoice whose layout failed.
        if (layoutFaktur(docs(), fPos(), rows, false) < 0) std::abort();
    }
    // Looks the position up anew from the link on each call. The benchmarks call it inside their
    // loops, so the lookup is part of the measured time.
    int fPos() { return findFakturByLink(docs(), link); }

    Link link = 0;
};

Company& company()
{
    // Built on the first call and shared by the benchmarks. Whichever runs first builds it ahead
    // of its timed loop, and after initGlobals in main.
    static Company c;
    return c;
}

void BM_InvoiceOf30LinesToPdfWithLetterhead(benchmark::State& state)
{
    Company& c = company();
    // Each pass writes to this same path, so the size read after the loop is that of the last PDF.
    const QString out = c.path("Rechnung.pdf");
    for (auto _ : state) {
        QString why;
        if (!writeFaktPdf(c.docs(), c.fPos(), out, &why)) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
    }
    state.counters["bytes"] = double(QFile(out).size());
}
// Wall-clock time is reported, which includes waiting for the disk, and the count is fixed at 20
// passes instead of being chosen by the library.
BENCHMARK(BM_InvoiceOf30LinesToPdfWithLetterhead)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// Makes the XML in memory without saving it; set beside the saving benchmark below, it shows what
// the writing adds.
void BM_XRechnungOf30LinesMade(benchmark::State& state)
{
    Company& c = company();
    size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> xml = createXRechnung(c.docs(), c.fPos());
        if (!xml) {
            state.SkipWithError("no e-invoice");
            return;
        }
        bytes = size_t(xml->size());
    }
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_XRechnungOf30LinesMade)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Made and written through a temporary file and a rename, as "Als XML (XRechnung) sichern" does.
void BM_XRechnungOf30LinesSaved(benchmark::State& state)
{
    Company& c = company();
    const QString out = c.path("XRechnung.xml");
    for (auto _ : state)
        if (saveXRechnung(c.docs(), c.fPos(), out) != XRechnungSaved::Written) {
            state.SkipWithError("not written");
            return;
        }
    // Kept for a look with the validator when asked for.
    if (const char* keep = std::getenv("TAVOLIN_BENCH_KEEP")) {
        // QFile::copy does not overwrite, so an earlier copy has to be removed first. All this
        // comes after the loop and is not timed.
        QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("/XRechnung.xml"));
        QFile::copy(out, QString::fromLocal8Bit(keep) + QStringLiteral("/XRechnung.xml"));
        QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("/Rechnung.pdf"));
        // The PDF is there only if its benchmark ran earlier in this process, as the order of
        // registration provides; with a filter that leaves it out, the copy finds no source.
        QFile::copy(c.path("Rechnung.pdf"), QString::fromLocal8Bit(keep) + QStringLiteral("/Rechnung.pdf"));
    }
}
BENCHMARK(BM_XRechnungOf30LinesSaved)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Must come before the application object, which reads the variable when it is built. The 0
    // keeps a platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
