// The documents of the large company (100,000 documents over five years, a
// third invoices, 1 to 30 lines each, on 100,000 persons and 200,000
// articles): the totals and the whole layout of a document of 500 lines, the
// lookups by Link and by number, a new document numbered, and loading and
// saving "Fakturierung" beside the data-file container alone on the same tables.
#include "LargeCompany.h"
#include "LoadedLargeCompany.h"

#include "articles/module/ArticleModule.h"
#include "articles/functions/SalePrice.h"
#include "contacts/module/PersonModule.h"
#include "core/access/RecordAccess.h"
#include "core/app/InitGlobals.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/crypto/InstallationKeys.h"
#include "core/richtext/TextAttributes.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/module/FakturModule.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/stock/FaktProfit.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/store/FaktNew.h"
#include "documents/totals/FaktLayout.h"
#include "documents/totals/FaktSummen.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RunGuards.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderFamily.h"
#include "forms/rows/FormRows.h"

#include <QDate>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// The line values a printed document shows, until the document placeholders exist.
class LineValues : public PlaceholderFamily {
public:
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        // The ids come from table_ below, so a new placeholder needs both an entry there and a
        // case here with the same number.
        return table_.match(call, [](int id, PlaceholderCall& c) {
            switch (id) {
            // The layout state counts in hundredths: 250 is printed as "2.50".
            case 0: putText(c, QString::number(lay.articleQty / 100.0, 'f', 2)); return true;
            case 1: putText(c, QString::number(lay.discUnitPrice / 100.0, 'f', 2)); return true;
            case 2: putText(c, QString::number(lay.lineTotal / 100.0, 'f', 2)); return true;
            case 3: putText(c, QString::number(lay.runningTotal / 100.0, 'f', 2)); return true;
            }
            return false;
        });
    }

private:
    NameTable table_{{{"BMENGE", 0}, {"BEINZEL", 1}, {"BGESAMT", 2}, {"BSUMME", 3}}};
};

RichText helvetica(const QString& text)
{
    // The whole text becomes one run with a single font attribute, Helvetica at 10 points.
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 10, std::nullopt}));
    RichText t;
    t.append(text, a);
    return t;
}

// An invoice form as firms use it: address and head, column heads, page heads
// and feet with carry-overs, article lines with their texts, the discount,
// VAT and payment rows, the text below the lines.
const QString invoiceForm = QStringLiteral(
    "#K\n#K\n#K<\"Muster GmbH · Hauptstraße 1 · 10115 Berlin\",0>\n#K\n#K<\"Rechnung\",0><\"Datum\",R83> <DATUM,,D>\n"
    "#K<\"Seite\",R83> <SEITE>/<SEITEN>\n#K<HR>\n"
    "#L<\"Pos\",0><\"Bezeichnung\",5><\"Menge\",R62><\"E-Preis\",R72><\"G-Preis\",R83>\n#L<HR>\n"
    "#P1<\"Rechnung\",0><\"Seite\",R83> <SEITE>\n#P1<HR>\n#P2<HR>\n"
    "#PZ1<\"Übertrag\",R72><BSUMME,R83>\n#PZ2<\"Zwischensumme\",R72><BSUMME,R83>\n"
    "#A1<\"1\",0><\"Artikel\",5><BMENGE,R62><BEINZEL,R72><BGESAMT,R83>\n"
    "#A2<\"-\",3><\"Teil\",7><BMENGE,R62>\n#A3<\"nicht lieferbar\",5><BMENGE,R62>\n"
    "#A4<\"Beschreibung\",5>\n#T<\"Text\",5>\n#A5<\"Zwischensumme\",R72><BSUMME,R83>\n"
    "#R<\"Rabatt\",R72>\n#B1<HR>\n#B2<\"Summe\",R72><BSUMME,R83>\n#B3<\"darin MwSt\",5>\n#B4<\"MwSt\",R72>\n"
    "#N1<HR>\n#N2<\"Netto\",R72>\n#N3<\"MwSt\",R72>\n#N4<\"Brutto\",R72>\n#AZ<\"Anzahlung\",R72>\n"
    "#S<\"Skonto\",5>\n#G<\"Gewicht\",5>\n#Z<HR>\n#Z<\"Zahlbar innerhalb von 14 Tagen ohne Abzug.\",0>\n");

// The company written once and read as the program reads it.
struct Company : bench::LoadedLargeCompany {
    // The base class has already loaded the company; this adds the form that the 500-line invoice
    // is laid out with. The array is not stored back, so the code relies on formats sharing its
    // contents with the documents.
    Company()
    {
        Array formats = documents->docs().formularFormatArray();
        Array texts;
        // One entry per document kind, all with the same form, so an index by kind finds a text
        // whichever kind the document has.
        for (int k = 0; k < FaktKind::count; ++k) texts.append(Value(Dict{{KEY("Text"), Value(helvetica(invoiceForm))}}));
        formats.append(Value(Dict{{KEY("Link"), Value(1)}, {KEY("Name"), Value("Rechnung")}, {KEY("ArtArray"), Value(texts)}}));
        // A family already registered is kept. Otherwise the slot gets a pointer to this object's
        // member, so the company must live as long as forms are laid out.
        if (!placeholderFamily(FamilySlot::Documents)) setPlaceholderFamily(FamilySlot::Documents, &lineValues);
    }
    QString path() const { return dir.path() + QStringLiteral("/Fakturierung"); }
    Documents& docs() { return documents->docs(); }

    // A document of 500 lines of the company's articles (the generator's).
    int invoiceOf500Lines()
    {
        // The invoice is added at the first request and reused afterwards; -1 means there is none
        // yet. What is kept is an index, valid only for the table as it is now loaded.
        if (invoice < 0) {
            invoice = bench::addDocumentOfLines(docs(), stock->articles(), 500);
            Dict d = docs().dict(invoice);
            // Refers to the form appended in the constructor under Link 1; the two numbers must
            // agree.
            dicSetLong(d, KEY("FormatLink"), 1);
        }
        return invoice;
    }

    LineValues lineValues;
    int invoice = -1;
};

Company& company()
{
    // Built at the first call, from within a benchmark, and not as a global: by then main has
    // created the application and run initGlobals. The callers fetch it before their timed loop.
    static Company c;
    return c;
}

void BM_TotalsOf500Lines(benchmark::State& state)
{
    Company& c = company();
    const int i = c.invoiceOf500Lines();
    // Stays in force for all iterations, unlike in the layout benchmark below, which runs without
    // it.
    SuppressOutputGuard computeOnly;
    for (auto _ : state) putFaktSummen(c.docs(), i);
    state.counters["brutto"] = double(c.docs().record(i)->fSum_brutto) / 100;
}
BENCHMARK(BM_TotalsOf500Lines)->Unit(benchmark::kMillisecond);

void BM_LayoutOf500Lines(benchmark::State& state)
{
    Company& c = company();
    const int i = c.invoiceOf500Lines();
    FormRows rows;
    // The same rows object is passed to each pass, so the counters after the loop describe the
    // last layout.
    for (auto _ : state) layoutFaktur(c.docs(), i, rows, false);
    state.counters["rows"] = rows.size();
    state.counters["pages"] = rows.pageCount();
}
BENCHMARK(BM_LayoutOf500Lines)->Unit(benchmark::kMillisecond);

// Links and numbers of documents spread over the table, looked up in turn.
struct Probes {
    std::vector<Link> links;
    std::vector<std::pair<int64_t, int>> invoices;  // invoice number, year
    explicit Probes(Documents& docs)
    {
        // The fixed seed gives the same sequence in each run, so two runs on the same table look
        // up the same documents. The table must not be empty, since its count is the divisor
        // below.
        std::mt19937 rng(3);
        for (int k = 0; k < 4096; ++k) {
            const int i = int(rng() % uint32_t(docs.count()));
            links.push_back(docs.store().linkAt(i));
            const FaktRecord& r = *docs.record(i);
            // Only documents with both an invoice number and an invoice date are kept; the year of
            // that date goes into the lookup together with the number.
            if (r.fRech_nr() != 0 && r.dateOld[FaktKind::rechnung] != 0)
                invoices.push_back({r.fRech_nr(), yearOfDayNumber(r.dateOld[FaktKind::rechnung])});
        }
    }
};

void BM_FindFakturByLink(benchmark::State& state)
{
    Company& c = company();
    const Probes p(c.docs());
    size_t k = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // There are 4096 links, a power of two, so the mask wraps the counter: 4095 is followed by
        // 0.
        found += findFakturByLink(c.docs(), p.links[k++ & 4095]) >= 0;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindFakturByLink)->Unit(benchmark::kNanosecond);

void BM_CheckRechNr(benchmark::State& state)
{
    Company& c = company();
    const Probes p(c.docs());
    size_t k = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // This list is shorter than the links, as not every document is an invoice, so it wraps by
        // its real size and needs at least one entry.
        const auto& [nr, year] = p.invoices[k++ % p.invoices.size()];
        found += checkRechNr(c.docs(), nr, -1, year) >= 0;
        benchmark::DoNotOptimize(found);
    }
    // With no hit at all, the time would be that of failed searches only.
    if (found == 0) state.SkipWithError("no invoice found");
}
BENCHMARK(BM_CheckRechNr)->Unit(benchmark::kNanosecond);

// A new invoice dated today and numbered, on the full table (its growth steps included).
void BM_NewDocumentNumbered(benchmark::State& state)
{
    Company& c = company();
    const uint16_t today = todayDayNumber();
    // The numbers are gathered once after a load, at the first document numbered.
    const int64_t start = usClock();
    // Called before the loop, so that this one-time work gets its own counter and does not burden
    // the first iteration. The clock counts microseconds: 2500 becomes 2.5 ms.
    benchmark::DoNotOptimize(c.docs().store().numbers());
    state.counters["numbers_first_ms"] = double(usClock() - start) / 1000.0;
    for (auto _ : state) {
        const int i = newFaktur(c.docs(), nullptr, nullptr, true);
        FaktRecord& r = *c.docs().record(i);
        // Kind and date are set before the numbering call, which is given only the documents and
        // the index and so can find them only in the record.
        r.fStatus = FaktKind::rechnung;
        r.dateOld[FaktKind::rechnung] = today;
        setFaktNrRechNr(c.docs(), i);
    }
    state.counters["documents"] = c.docs().count();
}
// The fixed count bounds the growth: 100,000 documents become about 120,000. They stay in the
// table, so the benchmarks after this one work on the larger one.
BENCHMARK(BM_NewDocumentNumbered)->Unit(benchmark::kMicrosecond)->Iterations(20000);

// The profit of every document from its lines, as loading an older file
// recalculates it once: each line's article looked up by its Link.
void BM_ProfitOfAllDocuments(benchmark::State& state)
{
    Company& c = company();
    Documents& docs = c.docs();
    // One iteration covers the whole table, so the reported time is for all documents together.
    // The last argument is true for documents that have a credit note date.
    for (auto _ : state)
        for (int i = 0; i < docs.count(); ++i)
            calcFaktGewinn(docs, i, false, false, docs.record(i)->dateOld[FaktKind::gutschrift] != 0);
    state.counters["documents"] = docs.count();
}
BENCHMARK(BM_ProfitOfAllDocuments)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Points at the live table, so the save below writes the records the program is working with.
RecordListHeader* table(ListKind kind) { return &recordList(kind); }
QString containerPath() { return company().dir.path() + QStringLiteral("/Container"); }

void BM_ContainerSave(benchmark::State& state)
{
    Company& c = company();
    Dict root = c.documents->rootDictionary();
    for (auto _ : state) {
        // Packed anew in each iteration, so the time includes archiving the root dictionary as
        // well as writing the file.
        RecordListHeader* dict = packModuleData(&root);
        if (!writeDataFile(containerPath(),
                           {{ListFaktur, table(ListFaktur), recordList(ListFaktur).size},
                            {ListFakturSecondary, table(ListFakturSecondary)},
                            {packedDictionaryKind, dict}},
                           true)
                 .ok())
            state.SkipWithError("write failed");
    }
}
// Measured in real time, because waiting for the disk does not appear in processor time.
BENCHMARK(BM_ContainerSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FakturierungSave(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        c.documents->clean(false);
        // The file is written only if packing succeeded, since the second operand is not evaluated
        // after a failure.
        if (!c.documents->pack().result.ok() || !c.documents->writeFile(c.path(), true).ok())
            state.SkipWithError("write failed");
    }
    state.counters["MB"] = double(QFileInfo(c.path()).size()) / 1e6;
}
BENCHMARK(BM_FakturierungSave)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reads the file that BM_ContainerSave leaves behind, so that one must run first; benchmarks run
// in the order of their registration.
void BM_ContainerLoad(benchmark::State& state)
{
    company();
    // Copies of the list headers, since reading changes a header and the live ones are still in
    // use.
    RecordListHeader main = recordList(ListFaktur), secondary = recordList(ListFakturSecondary);
    void* holder = nullptr;
    main.setHolder(&holder);
    // With its own empty holder and no size or capacity, main starts as an empty table instead of
    // pointing at the live records.
    main.size = main.capacity = 0;
    for (auto _ : state) {
        RecordListHeader* dict = packModuleData(nullptr);
        if (!readDataFile(containerPath(),
                          {{ListFaktur, &main}, {ListFakturSecondary, &secondary}, {packedDictionaryKind, dict}})
                 .ok())
            state.SkipWithError("read failed");
        // Unpacking belongs to the timed work, as the counterpart of packing in the save.
        if (!unpackModuleData(dict).isDict()) state.SkipWithError("unarchive failed");
    }
    // The records read into main hang on the local holder, so they must be freed before it goes
    // out of scope.
    freeRecordArray(&main);
}
BENCHMARK(BM_ContainerLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_FakturierungLoad(benchmark::State& state)
{
    Company& c = company();
    for (auto _ : state) {
        // Setting up comes before each load, so every iteration starts from the same state instead
        // of the previous load's.
        c.documents->setUp();
        if (!c.documents->load().ok()) state.SkipWithError("load failed");
    }
    state.counters["documents"] = c.docs().count();
    // The remembered index belonged to the table before loading; -1 makes the next request add a
    // new invoice.
    c.invoice = -1;
}
BENCHMARK(BM_FakturierungLoad)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Laying out text needs Qt's fonts, which require a QGuiApplication, so it exists before any
    // benchmark runs.
    QGuiApplication app(argc, argv);
    initGlobals();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
