// The form engine: a typical invoice of 500 lines laid out, 1,000 general
// placeholders filled, one page of a 500-page output drawn, a 20-page PDF
// with a letterhead saved. Lines carry values of the mixed records every
// benchmark shares, through a stand-in for the article family.
#include "MixedRecords.h"

#include "core/access/PrefAccess.h"
#include "core/app/InitGlobals.h"
#include "core/richtext/TextAttributes.h"
#include "core/state/Globals.h"
#include "forms/draw/PagePainter.h"
#include "forms/draw/PdfOutput.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderFamily.h"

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
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) {
            const Dict& a = *recordContext.artkl;
            switch (id) {
            case 0: putText(c, a.value(bench::recordKeys()[9]).toText()); return true;
            case 1: putText(c, a.value(bench::recordKeys()[0]).toText() + QStringLiteral(" in Ausführung ")
                               + a.value(bench::recordKeys()[3]).toText()); return true;
            case 2: putHundredths(c, a.value(bench::recordKeys()[2]).toInt64() % 1000); return true;
            case 3: putAmountEx(c, a.value(bench::recordKeys()[1]).toInt64() % 100000, true); return true;
            case 4: putAmountEx(c, a.value(bench::recordKeys()[11]).toInt64() % 1000000, true); return true;
            case 5: putAttriText(c, 120, false); return true;
            }
            return false;
        });
    }

private:
    NameTable table_{{{"ANR", 0}, {"ATEXT", 1}, {"AMENGE", 2}, {"AEINZEL", 3}, {"AGESAMT", 4}, {"AINFO", 5}}};
};

RichText helvetica(const QString& text)
{
    Dict a;
    a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 10, std::nullopt}));
    RichText t;
    t.append(text, a);
    return t;
}

const QString invoiceForm = QStringLiteral(
    "#K\n#K\n#K<LNAME1>\n#K<LSTRASSE>\n#K<LORT>\n#K\n#K<\"Rechnung\",0><\"Datum\",R83> <DATUM,,D>\n"
    "#K<\"Seite\",R83> <SEITE>/<SEITEN>\n#K<HR>\n"
    "#L<\"Pos\",0><\"Artikelnr\",5><\"Bezeichnung\",17><\"Menge\",R62><\"E-Preis\",R72><\"G-Preis\",R83>\n#L<HR>\n"
    "#P1<LNAME1><\"Seite\",R83> <SEITE>\n#P1<HR>\n#P2<HR>\n#P2<\"Übertrag\",R72><LISTSUMME,R83>\n"
    "#PZ1<\"Übertrag\",R72><LISTSUMME,R83>\n#PZ2<\"Zwischensumme\",R72><LISTSUMME,R83>\n"
    "#A1<LISTPOS,0><ANR,5><ATEXT,17><AMENGE,R62><AEINZEL,R72><AGESAMT,R83>\n#T    <AINFO>\n"
    "#Z<HR>\n#Z<\"Netto\",R72><LISTSUMME,R83>\n#Z<\"MwSt\",R62> <MWSTSATZ2>%<LISTSUMME,R83>\n#Z<\"Summe\",R72><LISTSUMME,R83>\n");

struct Invoice {
    FormRows rows;
    RichText form = helvetica(invoiceForm);
    std::vector<Dict> lines;
    Invoice()
    {
        for (int i = 0; i < 500; ++i) {
            Dict d;
            for (int k = 0; k < bench::keyCount; ++k) d.set(bench::recordKeys()[size_t(k)], bench::recordValue(k, i));
            lines.push_back(d);
        }
    }
    void layOut()
    {
        loadFormat(rows, QString(), QStringLiteral("Rechnung"), -1, &form, false);
        place_row(QStringLiteral("#K"), missingReport, 61, -1);
        place_row(QStringLiteral("#L"), missingReport, 61, -1);
        for (int i = 0; i < 500; ++i) {
            recordContext.artkl = lines[size_t(i)];
            lay.listPos = i + 1;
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
    for (int i = 0; i < 100; ++i)
        for (const char* n : names) line += QString::fromLatin1(n) + QLatin1Char(' ');
    const RichText form = helvetica(QStringLiteral("#D") + line + QLatin1Char('\n'));
    FormRows rows;
    loadFormat(rows, QString(), QStringLiteral("Text"), -1, &form, false);
    QString buffer;
    for (auto _ : state) {
        layoutLine(form, 2, form.length() - 3, buffer, -1);
        benchmark::DoNotOptimize(buffer.data());
    }
}
BENCHMARK(BM_GeneralPlaceholders1000TextOnly)->Unit(benchmark::kMicrosecond);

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
            lay.listSum = int64_t(i) * 1990;
            place_row(QStringLiteral("#D"), missingReport, 62, i);
        }
    }
};

void BM_DrawOnePageOf500(benchmark::State& state)
{
    LongList list;
    QImage page(int(595 * 96 / 72.0), int(842 * 96 / 72.0), QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    int p = 0;
    for (auto _ : state) {
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(96 / 72.0, 96 / 72.0);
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
        QPdfWriter w(letterhead);
        w.setResolution(72);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        p.setFont(QFont(QStringLiteral("Liberation Sans"), 16));
        p.drawText(QPointF(300, 40), QStringLiteral("Muster GmbH · Hauptstraße 12 · 12345 Musterstadt"));
        for (int i = 0; i < 40; ++i) p.drawLine(QPointF(20, 60 + i), QPointF(575, 60 + i * 1.5));
    }
    LineValues family;
    setPlaceholderFamily(FamilySlot::Articles, &family);
    Invoice inv;
    inv.layOut();
    while (inv.rows.pageCount() > 20) inv.rows.rows.pop_back();
    inv.rows.backgroundFirst = inv.rows.backgroundFollowing = letterhead;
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    initGlobals();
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
