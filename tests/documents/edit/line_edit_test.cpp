/*
 * Runs the editor for one document line without its dialog. begin() copies the line into a working
 * copy, the change calls and showWerte() recompute quantity and prices there, and collectData()
 * checks the field values and writes them to the document, while cancel() drops them. Money is in
 * cents; quantities, days and percentages are in hundredths, so 300 is a quantity of 3 and 700 is
 * 7 %. After each run the tests look at the stored line, the document's "Changed" mark and the
 * redisplayed windows.
 */
#include "documents/DocumentsFixture.h"

#include "articles/functions/ArticleTypes.h"
#include "core/units/Vat.h"
#include "documents/edit/LineEdit.h"
#include "documents/lines/FormArtkl.h"
#include "documents/list/FaktDelete.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/FaktLookups.h"
#include "framework/dialog/RecordEdit.h"

#include <gtest/gtest.h>
#include <vector>

namespace {
// Keeps the index of each document whose windows are asked to redraw, so that a test can tell a
// write from a run that left the document alone.
class RecordingWindows : public InertDocumentWindows {
public:
    void redisplay(int fPos) override { redisplayed.push_back(fPos); }
    std::vector<int> redisplayed;
};

class LineEditTest : public DocumentsFixture {
protected:
    // `windows` is a member registered by address, so TearDown() has to unregister it before the
    // fixture goes away. The article costs 11.90 gross, which is 10.00 net at 19 %.
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentWindows(&windows);
        tavo.euro = 1;
        schraube = article(QStringLiteral("Schraube"), 1190);  // 19 %
        dicSetBool(schraube, KEY("Euro"), true);
        dicSetString(schraube, KEY("ArtklNr"), QStringLiteral("S-1"));
    }
    void TearDown() override
    {
        setDocumentWindows(nullptr);
        DocumentsFixture::TearDown();
    }
    // A document of the kind in the main currency with the lines; nothing marked changed.
    int docWith(int kind, std::initializer_list<Dict> ls, bool netto = false)
    {
        const int i = addDoc(kind);
        FaktRecord* r = docs().record(i);
        r->set(FaktBit::euro, true);
        r->set(FaktBit::netto, netto);
        Array a = lines(i);
        for (const Dict& l : ls) a.append(Value(l));
        // Cleared last, so that a mark found later comes from the editor and not from building the
        // document.
        unmark(i);
        return i;
    }
    void unmark(int i)
    {
        Dict d = docs().dict(i);
        d.remove(KEY("Changed"));
    }
    bool marked(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    Dict lineAt(int doc, int i) { return lines(doc).at(i).toDict(); }
    // An article charged by time: its lines hold the quantity multiplied by the days.
    Dict timeArticle()
    {
        Dict a = article(QStringLiteral("Gerüst"), 5000);
        dicSetBool(a, KEY("Euro"), true);
        dicSetLong(a, KEY("FormArtklType"), typeZeitartikel);
        return a;
    }
    // The hour counts, since begin and end of a line are compared with their time of day.
    static Date at(int y, int m, int d, int h = 10) { return dateOfDateTime(QDateTime(QDate(y, m, d), QTime(h, 0))); }

    RecordingWindows windows;
    Dict schraube;
};
} // namespace

TEST_F(LineEditTest, ATimeBasedLineShowsTheQuantityPerDayAndStoresQuantityTimesDays)
{
    const Dict geruest = timeArticle();
    // Stored are 15.00 pieces over 5.00 days, so the field shows 1500 / 5 = 300, which is 3 per
    // day.
    Dict l = line(geruest, 1500, 5000);
    dicSetLong(l, KEY("FormArtklTage"), 500);
    dicSetLong(l, KEY("FormArtklType"), typeZeitartikel);
    l.set(KEY("FormArtklBeginDate"), Value(at(2026, 3, 2)));
    const int doc = docWith(FaktKind::auftrag, {l});

    LineEdit e;
    // The last argument says whether the line was just added. With false it is an existing one,
    // which cancel() leaves in place.
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    EXPECT_TRUE(e.timeBased());
    LineFieldValues v = e.fields();
    EXPECT_EQ(v.anzahl, 300) << "3 per day";
    EXPECT_EQ(v.tage, 500);
    ASSERT_TRUE(v.ende.has_value()) << "no end date: the begin date";
    EXPECT_EQ(*v.ende, at(2026, 3, 2));

    // 4 per day over 6 days, typed: the quantity follows at once.
    e.changeAnzahl(400, 600);
    // 4.00 per day times 6.00 days is 24.00: 400 * 600 / 100 = 2400.
    EXPECT_EQ(e.anzahl100, 2400);
    v.anzahl = 400;
    v.tage = 600;
    v.ende = at(2026, 3, 8);
    // collectData() works from the field values passed in, so the quantity and days typed above
    // are set in `v` as well.
    ASSERT_EQ(e.collectData(v), LineEdit::Stored::Written);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 2400);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("FormArtklTage")), 600);
    Dict d = docs().dict(doc);
    EXPECT_EQ(dicDate(d, KEY("FaktEndeDate")), at(2026, 3, 8)) << "the document's period follows";
    EXPECT_TRUE(marked(doc));

    // Back to 3 per day over 5 days.
    LineEdit again;
    ASSERT_EQ(again.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    v = again.fields();
    EXPECT_EQ(v.anzahl, 400);
    v.anzahl = 300;
    v.tage = 500;
    ASSERT_EQ(again.collectData(v), LineEdit::Stored::Written);
    // 300 * 500 / 100 = 1500, the quantity the line started with: going there and back loses
    // nothing.
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 1500);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("FormArtklTage")), 500);
}

TEST_F(LineEditTest, AnEndBeforeTheBeginIsRefusedAndTheLineStaysAsItWas)
{
    const Dict geruest = timeArticle();
    Dict l = line(geruest, 100, 5000);
    l.set(KEY("FormArtklBeginDate"), Value(at(2026, 3, 2)));
    l.set(KEY("FormArtklEndeDate"), Value(at(2026, 3, 4)));
    const int doc = docWith(FaktKind::auftrag, {l});
    // A deep copy, because the Dict from lineAt() shares its content with the document.
    const Dict before = lineAt(doc, 0).deepCopy();

    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    LineFieldValues v = e.fields();
    // A valid change beside the bad date. It must not be written either, since the check comes
    // before any writing.
    v.anzahl = 700;
    // 1 March 23:00 lies before the begin on 2 March at 10:00.
    v.ende = at(2026, 3, 1, 23);
    prompts.expectMessage();
    EXPECT_EQ(e.collectData(v), LineEdit::Stored::StayOpen);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Ende-Datum/Zeit ist kleiner als Anfangs-Datum/Zeit"));
    EXPECT_EQ(lineAt(doc, 0), before);
    EXPECT_FALSE(marked(doc));
    // Moving the begin past the end takes the end along.
    EXPECT_EQ(LineEdit::endAfterBegin(at(2026, 3, 5), at(2026, 3, 4)), at(2026, 3, 5));
    // An end that already lies after the begin is kept.
    EXPECT_EQ(LineEdit::endAfterBegin(at(2026, 3, 2), at(2026, 3, 4)), at(2026, 3, 4));
}

TEST_F(LineEditTest, QuickQuantityAndATypedNetPriceThatStaysWhenTheQuantityChanges)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    EXPECT_EQ(e.setAnzahl(2, 0), 300) << "tag 2 is quantity 3";
    EXPECT_EQ(e.showWerte(true, 300).brutto, 1190);

    // 20.00 net at 19 %.
    e.changeNetto(2000);
    // 20.00 * 1.19 = 23.80. The gross price is what the editor keeps, and figures() works the net
    // price out of it again.
    EXPECT_EQ(e.brutto, 2380);
    // Typing a price sets the manual flag, which keeps showWerte() from replacing the price with
    // the article's.
    EXPECT_TRUE(e.manuell);
    const LinePriceFigures f = e.figures();
    EXPECT_EQ(f.netto, 2000);
    // A quantity typed afterwards keeps the manual price.
    e.changeAnzahl(1000, 0);
    EXPECT_EQ(e.showWerte(true, 1000).brutto, 2380);
    LineFieldValues v = e.fields();
    v.anzahl = 1000;
    ASSERT_EQ(e.collectData(v), LineEdit::Stored::Written);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("FormArtklBrutto")), 2380);
    EXPECT_TRUE(dicBool(lineAt(doc, 0), KEY("FormArtklManuell")));
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 1000);

    // Without the manual flag the quantity looks the price up again.
    e.manuell = false;
    // Back at the article's 11.90: the typed price is lost as soon as the flag is off and the
    // prices are looked up.
    EXPECT_EQ(e.showWerte(true, 1000).brutto, 1190);
}

TEST_F(LineEditTest, PricesDiscountsAndLevels)
{
    Dict l = line(schraube, 100, 1190);
    const int doc = docWith(FaktKind::auftrag, {l});
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    e.changeRabatt(1000);  // 10 %
    LinePriceFigures f = e.showWerte(true, 100);
    EXPECT_EQ(f.brutto, 1190);
    EXPECT_EQ(f.netto, 1000);
    // 10 % off 11.90 is 10.71, and off 10.00 net it is 9.00. The prices before discount stay in
    // `brutto` and `netto`.
    EXPECT_EQ(f.bruttoRabatt, 1071);
    EXPECT_EQ(f.nettoRabatt, 900);
    EXPECT_EQ(e.levelPrice(0), 1190);
    e.setVK(0);
    // Picking a price level counts as a manual price, even where the amount stays the same.
    EXPECT_TRUE(e.manuell);
    EXPECT_EQ(e.brutto, 1190);
    // 7 %: a gross article keeps its gross price.
    e.changeMwst(1, 1000);
    // The first argument is the VAT slot: slot 1 stands for 7 %, slot 2 for 19 %.
    EXPECT_EQ(e.mwstproz, 700);
    EXPECT_EQ(e.brutto, 1190);
    e.changeBrutto(1070);
    // 10.70 / 1.07 = 10.00.
    EXPECT_EQ(e.figures().netto, 1000);
    EXPECT_EQ(e.title(), QStringLiteral(" Artikel ändern "));
    EXPECT_EQ(e.numberText(), QStringLiteral("Artikelnr.: S-1"));
}

TEST_F(LineEditTest, APurchaseOrderStoresThePriceGrossOrNetAsTheDocumentShowsIt)
{
    // `stored` is the purchase price expected in the line, `savedGross` the flag that tells how to
    // read it.
    struct Case {
        bool netto;
        int64_t stored;
        bool savedGross;
    };
    for (const Case c : {Case{false, 2380, true}, Case{true, 2000, false}}) {
        const int doc = docWith(FaktKind::bestellung, {line(schraube, 100, 1190)}, c.netto);
        LineEdit e;
        // Opened as a newly added line, which gives the title "übernehmen" instead of "ändern".
        ASSERT_EQ(e.begin(docs(), doc, 0, true), LineEdit::Opened::Ok);
        EXPECT_TRUE(e.isEinkauf);
        EXPECT_EQ(e.title(), QStringLiteral(" Artikel übernehmen "));
        EXPECT_TRUE(e.numberText().startsWith(QStringLiteral("Bestellnr.: ")));
        // On a purchase order this is the purchase price: 23.80 gross is 20.00 net at 19 %. It is
        // stored in its own field, apart from the sale price.
        e.changeBrutto(2380);
        ASSERT_EQ(e.collectData(e.fields()), LineEdit::Stored::Written);
        const Dict stored = lineAt(doc, 0);
        EXPECT_EQ(dicLong(stored, KEY("FormArtklEkNetto")), c.stored) << c.netto;
        EXPECT_EQ(dicBool(stored, KEY("FormArtklSaveEkBrutto")), c.savedGross) << c.netto;
        EXPECT_EQ(dicLong(stored, KEY("FormArtklBrutto")), 1190) << "the sale price stays";
    }
}

TEST_F(LineEditTest, TextLinesAndSubtotalsHidePricesAndQuantity)
{
    // Each pair is a line type and whether it hides prices: 1 and 8 do, 0 and 5 do not.
    for (const auto& [type, hides] : {std::pair{0, false}, {1, true}, {5, false}, {8, true}}) {
        Dict l = line(schraube, 100, 1190);
        dicSetLong(l, KEY("FormArtklType"), type);
        const int doc = docWith(FaktKind::rechnung, {l});
        LineEdit e;
        ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
        EXPECT_EQ(e.hidesPrices(), hides) << type;
    }
}

TEST_F(LineEditTest, LookingUpPricesAgainTouchesOnlyTheWorkingCopy)
{
    // The supplier's purchase price goes into the working copy, not into the line.
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    const Dict before = lineAt(doc, 0).deepCopy();
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    e.changeAnzahl(500, 0);
    e.showWerte(true, 500);
    // The key shows that the lookup did write something, so the unchanged line below proves that
    // the working copy is separate.
    EXPECT_TRUE(e.line().contains(KEY("FormArtklSaveEkBrutto")));
    EXPECT_EQ(lineAt(doc, 0), before);
    e.cancel();
    EXPECT_EQ(lineAt(doc, 0), before) << "Cancel leaves the line";
    EXPECT_FALSE(marked(doc));
    EXPECT_TRUE(windows.redisplayed.empty());

    // Nothing edited: nothing written, nothing marked.
    LineEdit look;
    ASSERT_EQ(look.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    // An unedited line also returns Written. That nothing was touched shows only in the line, the
    // mark and the redraws.
    ASSERT_EQ(look.collectData(look.fields()), LineEdit::Stored::Written);
    EXPECT_EQ(lineAt(doc, 0), before);
    EXPECT_FALSE(marked(doc));
    EXPECT_TRUE(windows.redisplayed.empty());
}

TEST_F(LineEditTest, CancelOnANewLineRemovesIt)
{
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190), line(schraube, 200, 1190)});
    LineEdit e;
    // Opened as newly added, so cancel() takes the line out again. This changes the document,
    // which is therefore marked and redrawn.
    ASSERT_EQ(e.begin(docs(), doc, 1, true), LineEdit::Opened::Ok);
    e.cancel();
    EXPECT_EQ(lines(doc).size(), 1);
    EXPECT_TRUE(marked(doc));
    EXPECT_EQ(windows.redisplayed, std::vector<int>{doc});
}

TEST_F(LineEditTest, TheDocumentIsFoundByItsLinkAndALineGoneMeanwhileIsNotWritten)
{
    const int first = docWith(FaktKind::auftrag, {line(schraube, 100, 1190)});
    const int doc = docWith(FaktKind::auftrag, {line(schraube, 100, 1190), line(schraube, 200, 1190)});
    // The link stays the same when the table moves, the index does not.
    const Link link = docs().record(doc)->f_link;
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 1, false), LineEdit::Opened::Ok);
    // Another document goes: this one moves to another index.
    ASSERT_FALSE(deleteFaktRecord(docs(), first, false)) << "gone for good";
    const int now = findFakturByLink(docs(), link);
    ASSERT_NE(now, doc);
    EXPECT_EQ(e.fPos(), now);
    LineFieldValues v = e.fields();
    v.anzahl = 900;
    ASSERT_EQ(e.collectData(v), LineEdit::Stored::Written);
    EXPECT_EQ(dicLong(lineAt(now, 1), KEY("ArtklAnzahl")), 900);
    // The redraw has to name the present index, not the one given to begin().
    EXPECT_EQ(windows.redisplayed, std::vector<int>{now});

    // The first line is removed while the editor is open on the second: its index names another line.
    LineEdit second;
    ASSERT_EQ(second.begin(docs(), now, 1, false), LineEdit::Opened::Ok);
    removeFormArtkl(docs(), now, 0);
    const Dict remaining = lineAt(now, 0).deepCopy();
    // Removing the line may have marked the document; cleared here so that the last check sees
    // only the editor.
    unmark(now);
    prompts.expectMessage();
    v = second.fields();
    // The line left over has quantity 900, so a write to the wrong line would show.
    v.anzahl = 100;
    EXPECT_EQ(second.collectData(v), LineEdit::Stored::Gone);
    EXPECT_EQ(lineAt(now, 0), remaining);
    EXPECT_FALSE(marked(now));
}

TEST_F(LineEditTest, DefaultInterestNeedsABaseDayThatHasPassed)
{
    prefSetLong(KEY("VerzugsZins"), 500);  // 5 %
    // The day is fixed because the text checked below contains both dates.
    setToday(QDate(2026, 5, 14));
    const int64_t today = todayDayNumber();
    // The price starts at 0, so that any interest shows in `brutto`.
    Dict l = line(schraube, 100, 0, 0);
    const int doc = docWith(FaktKind::mahnung, {l});
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    EXPECT_TRUE(e.showsInterest());

    // An invoice without its date has no due day: no interest since 1904.
    prompts.expectMessage();
    QString text;
    EXPECT_FALSE(e.calcZinsen(100000, today, &text));
    // A refused calculation leaves the price and the manual flag as they were.
    EXPECT_EQ(e.brutto, 0);
    EXPECT_FALSE(e.manuell);

    // Due 73 days ago: 5 % of 1000.00 for 73 days.
    docs().record(doc)->dateOld[FaktKind::rechnung] = uint16_t(today - 73);
    ASSERT_TRUE(e.calcZinsen(100000, today, &text));
    // 1000.00 * 5 % * 73 / 365 = 10.00, as 73 days are a fifth of a year. The amount is kept as a
    // manual price so that a later lookup does not replace it.
    EXPECT_EQ(e.brutto, 1000);
    EXPECT_TRUE(e.manuell);
    EXPECT_EQ(text, QStringLiteral("5% Verzugszinsen vom 02.03.26 bis 14.05.26"));

    // A value date still to come charges nothing.
    Dict d = docs().dict(doc);
    // The value date goes before the invoice date, which is still 73 days back and would give
    // interest.
    d.set(KEY("ValutaDate"), Value(dateOfDayNumber(today + 10)));
    prompts.expectMessage();
    // Set back to 0, as the 10.00 from the calculation before would hide whether a new amount was
    // set.
    e.brutto = 0;
    EXPECT_FALSE(e.calcZinsen(100000, today, &text));
    EXPECT_EQ(e.brutto, 0);
}

TEST_F(LineEditTest, AnInvoiceLineBeyondTheStockIsReportedAndStillStored)
{
    Dict knapp = article(QStringLiteral("Knapp"), 1190, 2, 100, 200);
    dicSetBool(knapp, KEY("Euro"), true);
    const int doc = docWith(FaktKind::rechnung, {line(knapp, 100, 1190)});
    LineEdit e;
    ASSERT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::Ok);
    LineFieldValues v = e.fields();
    v.anzahl = 500;
    prompts.expectMessage();
    // The shortage is only a warning: the quantity of 5 is stored, and the line gets a flag that
    // the goods are missing.
    EXPECT_EQ(e.collectData(v), LineEdit::Stored::Written);
    EXPECT_EQ(dicLong(lineAt(doc, 0), KEY("ArtklAnzahl")), 500);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("nicht ausreichend vorhanden")));
    EXPECT_TRUE(dicBool(lineAt(doc, 0), KEY("FormArtklNichtDa")));
    EXPECT_TRUE(marked(doc));
}

TEST_F(LineEditTest, ALineWhoseArticleIsGoneDoesNotOpen)
{
    Dict l = line(schraube, 100, 1190);
    // A link that no article in the test has.
    dicSetLong(l, KEY("ArtklLink"), 999999);
    const int doc = docWith(FaktKind::auftrag, {l});
    LineEdit e;
    prompts.answer(QStringLiteral("OK"));
    EXPECT_EQ(e.begin(docs(), doc, 0, false), LineEdit::Opened::NoArticle);
    // The document has a single line, so index 3 is out of range. This is found before any article
    // is looked up, and no further prompt is answered for it.
    EXPECT_EQ(e.begin(docs(), doc, 3, false), LineEdit::Opened::NoLine);
}
