// The form engine: a typical invoice of 500 lines laid out, 1,000 general
// placeholders filled, 1,000 person and document placeholders filled, the
// default invoice of a new company with 500 lines and its document
// placeholders laid out, one page of a 500-page output drawn, a 20-page PDF
// with a letterhead saved. Lines carry values of the mixed records every
// benchmark shares, through a stand-in for the article family.
#include "MixedRecords.h"

#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/richtext/TextAttributes.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "core/state/Globals.h"
#include "forms/draw/PagePainter.h"
#include "forms/draw/PdfOutput.h"
#include "forms/formats/DefaultLayouts.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderFamily.h"

#include <QDate>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

// The article values of a line, as the article family will give them.
class LineValues : public PlaceholderFamily {
public:
    QList<QByteArray> names() const override { return table_.names(); }
    // The table maps the name in the call to an id and hands it to the lambda, whose switch fills
    // in the value. An id without a case returns false, so the call counts as not filled here.
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) {
            // The article is dereferenced without a check, so recordContext.artkl must be set
            // before a row or text with one of these names is placed.
            const Dict& a = *recordContext.artkl;
            switch (id) {
            case 0: putText(c, a.value(bench::recordKeys()[9]).toText()); return true;
            case 1: putText(c, a.value(bench::recordKeys()[0]).toText() + QStringLiteral(" in Ausführung ")
                               + a.value(bench::recordKeys()[3]).toText()); return true;
            // The remainder limits the size of the value, whatever the record holds: 123456
            // becomes 456. The two amounts below are cut the same way, to five and six digits.
            case 2: putHundredths(c, a.value(bench::recordKeys()[2]).toInt64() % 1000); return true;
            case 3: putAmountEx(c, a.value(bench::recordKeys()[1]).toInt64() % 100000, true); return true;
            case 4: putAmountEx(c, a.value(bench::recordKeys()[11]).toInt64() % 1000000, true); return true;
            case 5: putAttriText(c, 120, false); return true;
            }
            return false;
        });
    }

private:
    // The ids are the case numbers of the switch in put, so a new name needs a case there as well.
    NameTable table_{{{"ANR", 0}, {"ATEXT", 1}, {"AMENGE", 2}, {"AEINZEL", 3}, {"AGESAMT", 4}, {"AINFO", 5}}};
};

// Gives the whole text one font, as a single run, so a form built here has no change of attributes
// inside a line.
RichText helvetica(const QString& text)
{
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 10, std::nullopt}));
    RichText t;
    t.append(text, a);
    return t;
}

// Each line begins with a tag such as #K or #A1, and place_row is asked for rows by that tag.
// Invoice::layOut names #K, #L, #A1, #T and #Z itself; it never asks for the lines with #P tags.
const QString invoiceForm = QStringLiteral(
    "#K\n#K\n#K<LNAME1>\n#K<LSTRASSE>\n#K<LORT>\n#K\n#K<\"Rechnung\",0><\"Datum\",R83> <DATUM,,D>\n"
    "#K<\"Seite\",R83> <SEITE>/<SEITEN>\n#K<HR>\n"
    "#L<\"Pos\",0><\"Artikelnr\",5><\"Bezeichnung\",17><\"Menge\",R62><\"E-Preis\",R72><\"G-Preis\",R83>\n#L<HR>\n"
    "#P1<LNAME1><\"Seite\",R83> <SEITE>\n#P1<HR>\n#P2<HR>\n#P2<\"Übertrag\",R72><LISTSUMME,R83>\n"
    "#PZ1<\"Übertrag\",R72><LISTSUMME,R83>\n#PZ2<\"Zwischensumme\",R72><LISTSUMME,R83>\n"
    "#A1<LISTPOS,0><ANR,5><ATEXT,17><AMENGE,R62><AEINZEL,R72><AGESAMT,R83>\n#T    <AINFO>\n"
    "#Z<HR>\n#Z<\"Netto\",R72><LISTSUMME,R83>\n#Z<\"MwSt\",R62> <MWSTSATZ2>%<LISTSUMME,R83>\n#Z<\"Summe\",R72><LISTSUMME,R83>\n");

// Holds the form text, 500 records and the rows laid out from them. The records are built once in
// the constructor, so a benchmark that creates the Invoice before its loop does not time that
// work.
struct Invoice {
    FormRows rows;
    RichText form = helvetica(invoiceForm);
    std::vector<Dict> lines;
    Invoice()
    {
        for (int i = 0; i < 500; ++i) {
            Dict d;
            // Every shared key is set, because LineValues picks its values by position in
            // recordKeys, up to index 11.
            for (int k = 0; k < bench::keyCount; ++k) d.set(bench::recordKeys()[size_t(k)], bench::recordValue(k, i));
            lines.push_back(d);
        }
    }
    // Loads the form, then places head, lines and totals in reading order. The steps share the
    // globals recordContext and lay, which must hold the values of a line before its row is
    // placed.
    void layOut()
    {
        loadFormat(rows, QString(), QStringLiteral("Rechnung"), -1, &form, false);
        place_row(QStringLiteral("#K"), missingReport, 61, -1);
        place_row(QStringLiteral("#L"), missingReport, 61, -1);
        for (int i = 0; i < 500; ++i) {
            // Has to come before place_row, since LineValues reads the article from here. It stays
            // set for the #T text that follows the row.
            recordContext.artkl = lines[size_t(i)];
            // Positions count from one: index 0 is shown as 1.
            lay.listPos = i + 1;
            // Each line adds the same fixed amount, independent of the record's own values, so 500
            // lines add 995000 in a run. The running total is kept equal to this sum.
            lay.listSum += 1990;
            lay.runningTotal = lay.listSum;
            place_row(QStringLiteral("#A1"), missingReport, 62, i);
            placeText(helvetica(QStringLiteral("Ausführliche Beschreibung des Artikels mit Maßen, Farbe und "
                                                   "Hinweisen zur Pflege, die über mehr als eine Zeile geht.")),
                          QStringLiteral("#T"), 63, i);
        }
        place_row(QStringLiteral("#Z"), missingReport, 61, -1);
    }
};

// Times loading the form and placing the rows; the records and the family are prepared before the
// loop.
void BM_LayoutInvoice500Lines(benchmark::State& state)
{
    LineValues family;
    setPlaceholderFamily(FamilySlot::Articles, &family);
    Invoice inv;
    for (auto _ : state) {
        inv.layOut();
        benchmark::DoNotOptimize(inv.rows.rows.data());
    }
    state.counters["pages"] = inv.rows.pageCount();
    state.counters["rows"] = inv.rows.size();
    // The slot holds a pointer to the local family, so it is emptied before the function returns
    // and the object dies.
    setPlaceholderFamily(FamilySlot::Articles, nullptr);
}
BENCHMARK(BM_LayoutInvoice500Lines)->Unit(benchmark::kMillisecond);

// 1,000 general placeholders in 100 lines: expanded, placed and measured.
void BM_GeneralPlaceholders1000(benchmark::State& state)
{
    QString line = QStringLiteral("#D");
    const char* names[] = {"<LNAME1>", "<LSTRASSE,20>", "<DATUM,,E>", "<SEITE>", "<MWSTSATZ2,,2>",
                           "<LISTSUMME,R83>", "<SYM>", "<\"Menge\",R62>", "<LISTPOS,0>", "<LTEL>"};
    for (const char* n : names) line += QString::fromLatin1(n) + QLatin1Char(' ');
    const RichText form = helvetica(line + QLatin1Char('\n'));
    FormRows rows;
    for (auto _ : state) {
        // Loading the form is inside the loop and therefore part of the measured time.
        loadFormat(rows, QString(), QStringLiteral("Liste"), -1, &form, false);
        for (int i = 0; i < 100; ++i) place_row(QStringLiteral("#D"), missingReport, 61, i);
        benchmark::DoNotOptimize(rows.rows.data());
    }
    state.counters["placeholders"] = 1000;
}
BENCHMARK(BM_GeneralPlaceholders1000)->Unit(benchmark::kMicrosecond);

// The same placeholders into the text buffer only (mail texts, exports).
void BM_GeneralPlaceholders1000TextOnly(benchmark::State& state)
{
    QString line;
    const char* names[] = {"<LNAME1>", "<LSTRASSE,20>", "<DATUM,,E>", "<SEITE>", "<MWSTSATZ2,,2>",
                           "<LISTSUMME,R83>", "<SYM>", "<\"Menge\",R62>", "<LISTPOS,0>", "<LTEL>"};
    // Here the 1,000 placeholders stand in one single line, ten names repeated 100 times, so one
    // call of layoutLine expands them together.
    for (int i = 0; i < 100; ++i)
        for (const char* n : names) line += QString::fromLatin1(n) + QLatin1Char(' ');
    const RichText form = helvetica(QStringLiteral("#D") + line + QLatin1Char('\n'));
    FormRows rows;
    loadFormat(rows, QString(), QStringLiteral("Text"), -1, &form, false);
    QString buffer;
    for (auto _ : state) {
        // Start 2 skips the tag #D, and the length leaves out those two characters and the final
        // line break. For "#Dabc" and a line break, six characters long, this is start 2 and
        // length 3: "abc".
        layoutLine(form, 2, form.length() - 3, buffer, -1);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_GeneralPlaceholders1000TextOnly)->Unit(benchmark::kMicrosecond);

// One invoice (index 0) as the documents hand it to the form engine: number,
// dates, totals and the gross amounts of two VAT slots.
class BenchDocument : public FormDocumentSource {
public:
    // Sets the facts the placeholders read. The number 815 and the gross sum 12970 are also looked
    // for in the finished rows by the checks after the loops, so they must change together.
    BenchDocument()
    {
        record.kind = 4;
        // The day number is narrowed to 16 bits, so a date chosen here must have a day number of
        // at most 65535.
        record.dates[4] = uint16_t(dayNumberOfQDate(QDate(2026, 3, 1)));
        record.earliestDate = record.dates[4];
        record.faktNr = 815;
        record.rechNr = 17;
        record.sumNetto = 11000;
        record.sumBrutto = 12970;
        dicSetString(dict, KEY("FaktKundenNr"), QStringLiteral("K-100"));
        dicSetString(dict, KEY("FaktUnsZeichen"), QStringLiteral("EM"));
    }
    Array formularFormatArray() override { return Array(); }
    // Only index 0 exists. For other indexes the dictionary and the record are empty and the kind
    // is -1.
    std::optional<Dict> documentDictionary(int64_t i) override { return i == 0 ? std::optional<Dict>(dict) : std::nullopt; }
    int documentKind(int64_t i) override { return i == 0 ? record.kind : -1; }
    std::optional<FormDocumentRecord> documentRecord(int64_t i) override
    {
        return i == 0 ? std::optional<FormDocumentRecord>(record) : std::nullopt;
    }
    QString kindName(int) override { return QStringLiteral("Rechnung"); }
    // The two gross amounts add up to the record's gross sum: 11900 + 1070 = 12970. Slots other
    // than 1 and 2 give zero, which is why the default invoice places its VAT rows for these two.
    int64_t vatGross(const Dict&, int slot) override { return slot == 2 ? 11900 : slot == 1 ? 1070 : 0; }
    FormDocumentRecord record;
    Dict dict;
};

// The customer of the invoice with its invoice address (Link 11).
Dict benchCustomer()
{
    Dict address;
    // The same number is set as rechAdrLink in InvoiceContext::apply; the two must stay equal for
    // the invoice address to be this one.
    dicSetLong(address, KEY("Link"), 11);
    dicSetString(address, KEY("Titel"), QStringLiteral("Firma"));
    dicSetString(address, KEY("Name1"), QStringLiteral("Müller Haustechnik GmbH"));
    dicSetString(address, KEY("Strasse"), QStringLiteral("Hauptstraße 12"));
    dicSetString(address, KEY("PLZ"), QStringLiteral("12345"));
    dicSetString(address, KEY("Ort"), QStringLiteral("Musterstadt"));
    dicSetString(address, KEY("Land"), QStringLiteral("Deutschland"));
    Dict person;
    dicSetString(person, KEY("Nr"), QStringLiteral("10042"));
    // The addresses are an array inside the person, here with a single entry.
    person.set(KEY("PersAdrArray"), Value(Array{Value(address)}));
    return person;
}

// The record context of one invoice of the customer.
struct InvoiceContext {
    // The members are already built when this body runs, so the registered pointer refers to a
    // complete source.
    InvoiceContext() { setFormDocumentSource(&source); }
    // A run starts with an empty context: the caller sets it after loadFormat.
    void apply()
    {
        recordContext.pers = customer;
        recordContext.rechAdrLink = 11;
        recordContext.f_pos = 0;
    }
    ~InvoiceContext()
    {
        // The destructor body runs before the members are destroyed, so the context is cleared and
        // the source unregistered while both still exist. An InvoiceContext must therefore outlive
        // every row placed with it.
        clearRecordContext();
        setFormDocumentSource(nullptr);
    }
    BenchDocument source;
    Dict customer = benchCustomer();
};

// Whether a laid-out row shows the text: a benchmark whose placeholders stay
// unfilled measures nothing worth knowing.
bool rowsShow(const FormRows& rows, const QString& text)
{
    for (const LayoutRow& r : rows.rows) {
        // The item texts of a row are joined without a separator, so a text split over
        // neighbouring items is found, as "Rechnung 815" may be from a kind and a number. A text
        // that runs over two rows is not found, and without rows the answer is false.
        QString t;
        for (const LayoutItem& i : r.items) t += i.text.text();
        if (t.contains(text)) return true;
    }
    return false;
}

// 1,000 person and document placeholders in 100 rows: expanded, placed and measured.
void BM_PersonAndDocumentPlaceholders1000(benchmark::State& state)
{
    InvoiceContext context;
    QString line = QStringLiteral("#D");
    const char* names[] = {"<KANREDE>",   "<KNAME1,,30>", "<KSTRASSE>", "<KORT>",          "<KNUMMER,R20>",
                           "<FART> <FNR>", "<FDATUM,,E>",  "<FRECHNR>",  "<FNETTO,R70>",    "<FBRUTTO,R83>"};
    for (const char* n : names) line += QString::fromLatin1(n) + QLatin1Char(' ');
    const RichText form = helvetica(line + QLatin1Char('\n'));
    FormRows rows;
    for (auto _ : state) {
        loadFormat(rows, QString(), QStringLiteral("Rechnung"), -1, &form, false);
        context.apply();
        for (int i = 0; i < 100; ++i) place_row(QStringLiteral("#D"), missingReport, 61, i);
        benchmark::DoNotOptimize(rows.rows.data());
    }
    // Checked after the loop, so the search costs no measured time. One text comes from the
    // customer and one from the document, which covers both sources.
    if (!rowsShow(rows, QStringLiteral("Hauptstraße 12")) || !rowsShow(rows, QStringLiteral("Rechnung 815")))
        state.SkipWithError("the placeholders are not filled");
    state.counters["placeholders"] = 1000;
}
BENCHMARK(BM_PersonAndDocumentPlaceholders1000)->Unit(benchmark::kMicrosecond);

// The default invoice of a new company with 500 lines: the head with the
// customer's address and the document's facts, every line with its position,
// quantity, text and amounts, the page heads and feet, VAT rows and totals.
void BM_LayoutDefaultInvoice500Lines(benchmark::State& state)
{
    InvoiceContext context;
    const RichText form = defaultFormText(4);
    std::vector<Dict> articles, lines;
    // Articles and line records are built before the loop; inside it they are only put into the
    // context.
    for (int i = 0; i < 500; ++i) {
        Dict a;
        dicSetString(a, KEY("ArtklNr"), QStringLiteral("A-%1").arg(i));
        dicSetString(a, KEY("ArtklBezeich"), QStringLiteral("Artikel %1 in Ausführung Edelstahl, gebürstet").arg(i));
        dicSetString(a, KEY("ArtklEinheit"), QStringLiteral("Stück"));
        articles.push_back(a);
        Dict l;
        // Quantities are in hundredths and run from 100 to 2000, then start again: index 21 gives
        // 200, which is two pieces.
        dicSetLong(l, KEY("ArtklAnzahl"), 100 * (1 + i % 20));
        dicSetMoney(l, KEY("FormArtklBrutto"), 1990 + i);
        lines.push_back(l);
    }
    FormRows rows;
    for (auto _ : state) {
        loadFormat(rows, QString(), QStringLiteral("Rechnung"), -1, &form, false);
        context.apply();
        for (const char* kind : {"#K", "#L"}) place_row(QString::fromLatin1(kind), missingReport, 61, -1);
        // The lines below add to this total, so it has to start at zero in each run.
        lay.runningTotal = 0;
        for (int i = 0; i < 500; ++i) {
            recordContext.artkl = articles[size_t(i)];
            recordContext.formArtkl = lines[size_t(i)];
            // These repeat the quantity and price stored in the line's record above; both formulas
            // must stay the same. The division takes the hundredths out of the quantity again:
            // index 21 has price 2011 and quantity 200, so its total is 4022. Nothing is rounded,
            // as each quantity is a multiple of 100.
            lay.articleQty = 100 * (1 + i % 20);
            lay.unitPrice = lay.discUnitPrice = 1990 + i;
            lay.lineTotal = lay.unitPrice * lay.articleQty / 100;
            lay.runningTotal += lay.lineTotal;
            place_row(QStringLiteral("#A1"), missingReport, 62, i);
        }
        // Without this the closing rows would still see the article and the line of index 499.
        recordContext.artkl.reset();
        recordContext.formArtkl.reset();
        for (const char* kind : {"#B1", "#B2", "#B3"}) place_row(QString::fromLatin1(kind), missingReport, 61, -1);
        for (int slot : {1, 2}) {
            // The slot tells the row which VAT amount it is about, so the same form line is placed
            // once for each slot.
            recordContext.mwstIdx = slot;
            place_row(QStringLiteral("#B4"), missingReport, 61, -1);
        }
        // Takes the slot back, so that the total rows after it are not tied to the last VAT slot.
        recordContext.mwstIdx = -1;
        for (const char* kind : {"#OS", "#Z", "#Y2"}) place_row(QString::fromLatin1(kind), missingReport, 61, -1);
        benchmark::DoNotOptimize(rows.rows.data());
    }
    // Three parts are proved filled: the address in the head, the last of the 500 lines, and the
    // document's gross sum 12970 written as an amount.
    if (!rowsShow(rows, QStringLiteral("Müller Haustechnik GmbH")) || !rowsShow(rows, QStringLiteral("Artikel 499"))
        || !rowsShow(rows, QStringLiteral("129,70")))
        state.SkipWithError("the invoice is not filled");
    state.counters["pages"] = rows.pageCount();
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_LayoutDefaultInvoice500Lines)->Unit(benchmark::kMillisecond);

// A list long enough to draw pages from its far end. Rows are added until the page count passes
// 500, so how many rows it takes depends on the layout.
struct LongList {
    FormRows rows;
    LongList()
    {
        const RichText form = helvetica(QStringLiteral(
            "#P1<LNAME1><\"Seite\",R83> <SEITE>\n#P1<HR>\n#D<LISTPOS,0><\"Artikel mit einer Bezeichnung\",6><\"2\",R62>"
            "<LISTSUMME,R83>\n"));
        loadFormat(rows, QString(), QStringLiteral("Liste"), -1, &form, false);
        for (int i = 0; rows.pageCount() <= 500; ++i) {
            lay.listPos = i;
            // Computed from the index rather than added up: row 3 has 5970. The index is widened
            // first, so the product is formed in 64 bits.
            lay.listSum = int64_t(i) * 1990;
            place_row(QStringLiteral("#D"), missingReport, 62, i);
        }
    }
};

void BM_DrawOnePageOf500(benchmark::State& state)
{
    LongList list;
    // A4 measures about 595 by 842 points; at 96 dots per inch that is 793 by 1122 pixels,
    // fractions cut off.
    QImage page(int(595 * 96 / 72.0), int(842 * 96 / 72.0), QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch are about 3780 dots per metre, so the image states the same resolution that
    // the scale below uses.
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    int p = 0;
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        // After scaling, one unit is one point, and page coordinates in points land on the right
        // pixels.
        painter.scale(96 / 72.0, 96 / 72.0);
        // The pages 499, 299 and 99 take turns, so successive iterations draw different pages. The
        // highest of them needs the more than 500 pages LongList builds.
        drawFormPage(painter, list.rows, 499 - (p++ % 3) * 200, QPointF(0, 0), 96);
    }
    state.counters["pages"] = list.rows.pageCount();
}
BENCHMARK(BM_DrawOnePageOf500)->Unit(benchmark::kMillisecond);

void BM_SavePdf20PagesWithLetterhead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString letterhead = dir.path() + "/Briefpapier.pdf";
    {
        // The writer and its painter live only in this block. The painter is destroyed first, then
        // the writer, which completes the file before it is used as a background.
        QPdfWriter w(letterhead);
        // At 72 dots per inch one unit is one point, and with margins of zero the coordinates
        // count from the corner of the sheet.
        w.setResolution(72);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 16));
        p.drawText(QPointF(300, 40), QStringLiteral("Muster GmbH · Hauptstraße 12 · 12345 Musterstadt"));
        // The right ends move down faster than the left ones, so the lines fan out: the last runs
        // from height 99 to 118.5.
        for (int i = 0; i < 40; ++i) p.drawLine(QPointF(20, 60 + i), QPointF(575, 60 + i * 1.5));
    }
    LineValues family;
    setPlaceholderFamily(FamilySlot::Articles, &family);
    Invoice inv;
    // Laid out once, before the loop. Rows are then taken off the end one at a time until at most
    // 20 pages remain, so the closing rows of the invoice are cut away.
    inv.layOut();
    while (inv.rows.pageCount() > 20) inv.rows.rows.pop_back();
    // The same letterhead is set for the first page and for the following ones.
    inv.rows.backgroundFirst = inv.rows.backgroundFollowing = letterhead;
    // The output lies in the temporary directory and each iteration writes to the same path; the
    // directory is removed when the function ends.
    const QString out = dir.path() + "/Rechnung.pdf";
    for (auto _ : state) {
        QString error;
        if (!saveFormPdf(inv.rows, out, true, &error)) state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["pages"] = inv.rows.pageCount();
    setPlaceholderFamily(FamilySlot::Articles, nullptr);
}
BENCHMARK(BM_SavePdf20PagesWithLetterhead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object is created, which reads it. The last argument 0
    // keeps a platform already chosen in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Qt needs the application object before fonts and text drawing can be used, so it exists
    // before a benchmark runs.
    QGuiApplication app(argc, argv);
    initGlobals();
    // Zoom and preferences are fixed here, after initGlobals and before the first benchmark, so
    // that the runs lay out with the same settings. Changing one can shift page breaks and make
    // times incomparable.
    tavo.formZoom = 1.0;
    prefSetLong(KEY("BorderLeft"), 16);
    prefSetLong(KEY("BorderRight"), 16);
    prefSetLong(KEY("BorderTop"), 5);
    prefSetDouble(KEY("LinesZoll"), 6.0);
    prefSetDouble(KEY("SpaltenZoll"), 12.0);
    prefSetDouble(KEY("EuroFaktor"), 1.08);
    prefSetObject(KEY("OwnerFirma"), Value("Muster GmbH"));
    prefSetObject(KEY("OwnerStreet"), Value("Hauptstraße 12"));
    prefSetObject(KEY("OwnerOrt"), Value("12345 Musterstadt"));
    prefSetObject(KEY("SymbolEuro"), Value("EUR"));
    // Runs after the application object has taken Qt's own arguments out of argv, and takes out
    // the benchmark options in turn.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
