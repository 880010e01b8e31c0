/*
 * Checks the article lines of a document: what addArtikelToFakt copies from an article into a new
 * line, what it asks or refuses on the way, how lines are moved and removed, and how prices are
 * worked out from a line. An article's data is copied at the time of adding, and the price
 * functions then read the line alone. Prices are in cents, quantities in hundredths of a piece and
 * VAT and discounts in hundredths of a percent. The prompts fixture stands in for message boxes,
 * so an answer must be queued before the call that asks.
 */
#include "documents/DocumentsFixture.h"

#include "core/messages/MessageBoxes.h"
#include "core/units/Currency.h"
#include "documents/lines/FormArtkl.h"
#include "documents/lines/LinePrices.h"
#include "forms/layout/LayState.h"

#include <gtest/gtest.h>

namespace {
class DocumentLinesTest : public DocumentsFixture {
protected:
    // The Dict returned is a handle on the stored line: changes made to it change the document.
    Dict lineAt(int doc, int i) { return lines(doc).at(i).toDict(); }
    // Adds with price and VAT rate left to the article and the customer. It returns the position
    // of the new line, of the last one if several were added, or -1 if none was.
    int64_t add(int doc, const Dict& a, int64_t position = lineAtEnd, int64_t quantity = defaultQuantity)
    {
        return addArtikelToFakt(docs(), doc, &a, false, position, quantity, defaultPrice, nullptr, defaultRate);
    }
};
} // namespace

TEST_F(DocumentLinesTest, LineAmountsAreRoundedOnceHalfAwayFromZero)
{
    struct Case {
        int64_t price, pe, quantity, amount;
        double unit;
    };
    // The amount is price × quantity / 100 / price unit, with a price unit of 0 counting as 1. For
    // 1.5 pieces at 99 that is 148.5, rounded to 149, and the same with a minus sign for -1.5.
    const Case cases[] = {
        {1000, 100, 300, 30, 0.10},   // 3 pieces at 10.00 per 100 pieces
        {99, 0, 150, 149, 0.99},      // 1.5 × 0.99 = 1.485
        {99, 0, -150, -149, 0.99},    // a credit line mirrors it
        {1231, 1000, 100000, 1231, 0.01231},
        {1, 3, 100, 0, 1.0 / 300},    // a third of a cent
        {2, 3, 100, 1, 2.0 / 300},
    };
    for (const Case& c : cases) {
        Dict l;
        dicSetLong(l, KEY("FormArtklBrutto"), c.price);
        dicSetLong(l, KEY("FormArtklPEVk"), c.pe);
        double unit = 0;
        EXPECT_EQ(lineVkBrutto(l, true, c.quantity, &unit), c.amount) << c.price << "/" << c.pe << " × " << c.quantity;
        EXPECT_DOUBLE_EQ(unit, c.unit);
        // Besides its result the function leaves the undivided price in the global lay, so the
        // value has to be read before the next call.
        EXPECT_EQ(lay.lastUnitPrice, c.price) << "the price per price unit";
    }
}

TEST_F(DocumentLinesTest, NetPurchaseAndOtherCurrencyPrices)
{
    prefSetDouble(KEY("EuroFaktor"), 1.5);
    Dict l;
    dicSetLong(l, KEY("FormArtklBrutto"), 11900);
    dicSetLong(l, KEY("FormArtklMwst"), 1900);
    dicSetLong(l, KEY("FormArtklEkNetto"), 5000);
    // The purchase price of 50.00 is for 10 pieces, so one piece costs 500 cents.
    dicSetLong(l, KEY("FormArtklPEEk"), 10);
    EXPECT_EQ(lineVkBrutto(l, true, lineUnitQuantity), 11900);
    EXPECT_EQ(lineVkBrutto(l, false, lineUnitQuantity), 17850) << "into the second currency";
    EXPECT_EQ(lineVkNetto(l, true, 200), 20000);
    EXPECT_EQ(lineVkNetto(l, false, 100), 15000) << "VAT off after the conversion: 178.50 / 1.19";
    EXPECT_EQ(lineEkNetto(l, true, 100), 500) << "per 10 pieces";
    EXPECT_EQ(lineEkBrutto(l, true, 100), 595);
    // The stored purchase price now counts as gross although its key says net. 1000 is 10 pieces,
    // one full price unit: 5000 / 1.19 = 4201.68, rounded to 4202.
    dicSetBool(l, KEY("FormArtklSaveEkBrutto"), true);
    EXPECT_EQ(lineEkNetto(l, true, 1000), 4202) << "50.00 gross is 42.02 net";
    EXPECT_EQ(lineEkBrutto(l, true, 1000), 5000);
    // A line in the second currency shown in the main one.
    dicSetLong(l, KEY("FormArtklCurrency"), 1);
    // The conversion runs the other way: 11900 / 1.5 = 7933.33. Which way depends on the currency
    // of the line together with the one asked for.
    EXPECT_EQ(lineVkBrutto(l, true, lineUnitQuantity), 7933);
}

TEST_F(DocumentLinesTest, ANewLineTakesTheArticleAsItIsForTheCustomer)
{
    Dict a = article("Schraube", 1190);
    // These nested values are handles into the article, so what is set on them is in the article
    // without being put back.
    Dict vk = dicArray(a, KEY("VkArray")).at(0).toDict();
    dicSetDouble(vk, KEY("ArtklVkRabatt"), 2.5);
    dicSetLong(a, KEY("Preiseinheit"), 100);
    dicSetBool(a, KEY("NoRabatt"), true);
    Dict supplier = dicArray(a, KEY("ArtklLiefArray")).at(0).toDict();
    dicSetLong(supplier, KEY("ArtklArtklLiefPE"), 50);
    Dict ekRow = dicArray(supplier, KEY("ArtklEkArray")).at(0).toDict();
    dicSetLong(ekRow, KEY("ArtklEkPreis"), 400);
    RichText info;
    info.append(QStringLiteral("verzinkt"), Dict());
    Dict text = dicArray(a, KEY("ArtklTextArray")).at(0).toDict();
    text.set(KEY("ArtklTextText"), Value(info));

    const int doc = addDoc(FaktKind::angebot);
    EXPECT_EQ(add(doc, a), 0);
    const Dict l = lineAt(doc, 0);
    EXPECT_EQ(dicLong(l, KEY("ArtklLink")), linkOf(a));
    EXPECT_EQ(dicString(l, KEY("ArtklBezeich")), "Schraube");
    EXPECT_EQ(dicLong(l, KEY("ArtklAnzahl")), 100);
    EXPECT_EQ(dicMoney(l, KEY("FormArtklBrutto")), 1190);
    EXPECT_EQ(dicLong(l, KEY("FormArtklMwst")), 1900);
    EXPECT_EQ(dicLong(l, KEY("FormArtklRabatt")), 250) << "the discount of the price row";
    EXPECT_EQ(dicLong(l, KEY("FormArtklPEVk")), 100);
    EXPECT_EQ(dicLong(l, KEY("FormArtklCurrency")), 0);
    EXPECT_EQ(dicMoney(l, KEY("FormArtklEkNetto")), 400);
    EXPECT_EQ(dicLong(l, KEY("FormArtklPEEk")), 50);
    EXPECT_TRUE(dicBool(l, KEY("FormArtklNoRabatt")));
    EXPECT_FALSE(dicBool(l, KEY("FormArtklManuell")));
    EXPECT_EQ(dicAttributedString(l, KEY("FormArtklText")).text(), "verzinkt");
    EXPECT_TRUE(dicBool(docs().dict(doc), KEY("Changed")));

    // A given price and text; a customer without VAT gets net prices at 0 %.
    Dict p = addPerson("Export");
    dicSetBool(p, KEY("NoMwst"), true);
    docs().record(doc)->fPersLink = int32_t(linkOf(p));
    const QString name = QStringLiteral("Sonderposten");
    // Position 0 puts the line ahead of the first, which moves down to 1. The price of 777 is
    // taken as given: no VAT is removed from it, unlike the article's price below, and the line is
    // marked as priced by hand.
    addArtikelToFakt(docs(), doc, &a, false, 0, 300, 777, &name, defaultRate);
    const Dict given = lineAt(doc, 0);
    EXPECT_EQ(dicMoney(given, KEY("FormArtklBrutto")), 777);
    EXPECT_TRUE(dicBool(given, KEY("FormArtklManuell")));
    EXPECT_EQ(dicString(given, KEY("ArtklBezeich")), "Sonderposten");
    EXPECT_EQ(dicLong(given, KEY("FormArtklMwst")), 0);
    add(doc, a);
    EXPECT_EQ(dicMoney(lineAt(doc, 2), KEY("FormArtklBrutto")), 1000) << "11.90 gross is 10.00 net";
}

TEST_F(DocumentLinesTest, APurchaseOrderOrdersTheMinimumQuantityAtItsScalePrice)
{
    Dict a = article("Dübel", 500);
    Array rows = dicArray(a, KEY("VkArray"));
    Dict scale;
    dicSetLong(scale, KEY("ArtklPreis"), 400);
    dicSetLong(scale, KEY("ArtklAnzahl"), 1000);
    rows.append(Value(scale));
    Dict supplier = dicArray(a, KEY("ArtklLiefArray")).at(0).toDict();
    // The minimum is in whole pieces, unlike the other quantities: 12 becomes 1200 in the line.
    // That reaches the price row from 1000, so the quantity must be settled before the price is
    // chosen.
    dicSetLong(supplier, KEY("ArtklArtklLiefMBM"), 12);
    const int order = addDoc(FaktKind::bestellung);
    add(order, a);
    EXPECT_EQ(dicLong(lineAt(order, 0), KEY("ArtklAnzahl")), 1200);
    EXPECT_EQ(dicMoney(lineAt(order, 0), KEY("FormArtklBrutto")), 400) << "12 pieces take the row from 10";
    // A given quantity is not raised to the minimum, and with 3 pieces it stays below the row from
    // 10, so the price is 500.
    add(order, a, lineAtEnd, 300);
    EXPECT_EQ(dicLong(lineAt(order, 1), KEY("ArtklAnzahl")), 300);
    EXPECT_EQ(dicMoney(lineAt(order, 1), KEY("FormArtklBrutto")), 500);
    const int offer = addDoc(FaktKind::angebot);
    // The minimum is a matter of purchase orders; an offer starts with one piece.
    add(offer, a);
    EXPECT_EQ(dicLong(lineAt(offer, 0), KEY("ArtklAnzahl")), 100);
}

TEST_F(DocumentLinesTest, ATimeBasedLineTakesOverThePeriodOfTheOneBefore)
{
    Dict rent = article("Gerüst", 5000);
    // Type 6 makes the article time-based: its lines get a begin and an end.
    dicSetLong(rent, KEY("FormArtklType"), 6);
    const int doc = addDoc(FaktKind::angebot);
    add(doc, rent);
    Dict first = lineAt(doc, 0);
    EXPECT_TRUE(first.contains(KEY("FormArtklBeginDate")));
    const Date begin = dateOfDateTime(QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
    const Date end = dateOfDateTime(QDateTime(QDate(2026, 3, 5), QTime(18, 0)));
    first.set(KEY("FormArtklBeginDate"), Value(begin));
    first.set(KEY("FormArtklEndeDate"), Value(end));
    // Days and quantity differ from what a new line would have, so finding them in the next line
    // proves that they were taken over.
    dicSetLong(first, KEY("FormArtklTage"), 300);
    dicSetLong(first, KEY("ArtklAnzahl"), 600);
    add(doc, article("Schrauben", 10));  // not time-based: skipped when taking over
    add(doc, rent);
    const Dict second = lineAt(doc, 2);
    EXPECT_EQ(dicDate(second, KEY("FormArtklBeginDate")), begin);
    EXPECT_EQ(dicDate(second, KEY("FormArtklEndeDate")), end);
    EXPECT_EQ(dicLong(second, KEY("FormArtklTage")), 300);
    EXPECT_EQ(dicLong(second, KEY("ArtklAnzahl")), 600);
    add(doc, rent, lineAtEnd, 500);
    EXPECT_EQ(dicLong(lineAt(doc, 3), KEY("ArtklAnzahl")), 600)
        << "the quantity of the line before, also where a count is given (not 5 items × 3 days)";
    Dict d = docs().dict(doc);
    // Gathers the period of the document from its lines; the line without dates adds nothing.
    updateFaktDates(d);
    EXPECT_EQ(dicDate(d, KEY("FaktBeginDate")), begin);
    EXPECT_EQ(dicDate(d, KEY("FaktEndeDate")), end);
}

TEST_F(DocumentLinesTest, ABundleSoldSeparatelyBecomesItsMembersInTheirOrder)
{
    Dict a = article("A", 100), b = article("B", 200);
    Dict set = article("Set", 250);
    set.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(a))}, {KEY("ArtklAnzahl"), Value::int64(200)}}),
                                                 Value(Dict{{KEY("ArtklLink"), Value::int64(999999)}}),
                                                 Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(b))}, {KEY("ArtklAnzahl"), Value::int64(300)}})}));
    const int doc = addDoc(FaktKind::angebot);
    add(doc, article("vorne", 1));
    add(doc, article("hinten", 1));
    dicSetBool(set, KEY("MemberSeparate"), true);
    // The members go in at 1 and 2 and push "hinten" from 1 to 3.
    EXPECT_EQ(add(doc, set, 1), 2) << "the last member's line";
    ASSERT_EQ(lines(doc).size(), 4);
    EXPECT_EQ(dicString(lineAt(doc, 1), KEY("ArtklBezeich")), "A");
    EXPECT_EQ(dicLong(lineAt(doc, 1), KEY("ArtklAnzahl")), 200);
    EXPECT_EQ(dicString(lineAt(doc, 2), KEY("ArtklBezeich")), "B");
    EXPECT_EQ(dicLong(lineAt(doc, 2), KEY("ArtklAnzahl")), 300);
    // As one line it keeps a copy of its members.
    set.remove(KEY("MemberSeparate"));
    Dict one = lineAt(doc, int(add(doc, set)));
    EXPECT_EQ(dicArray(one, KEY("ArtklBundleArray")).size(), 3);
    // Equal content but not the same array: a shared one would let a change to the line alter the
    // article.
    EXPECT_FALSE(dicArray(one, KEY("ArtklBundleArray")).sameAs(dicArray(set, KEY("ArtklBundleArray"))));
}

TEST_F(DocumentLinesTest, LettersRefuseLinesAndInactiveArticlesAsk)
{
    const int letter = addDoc(FaktKind::brief);
    Dict a = article("X", 100);
    // With the third argument of addArtikelToFakt false, the refusal is a beep; the call with true
    // below has a message box to expect.
    EXPECT_EQ(add(letter, a), -1);
    EXPECT_EQ(prompts.beeps, 1);
    prompts.expectMessage();
    EXPECT_EQ(addArtikelToFakt(docs(), letter, &a, true, lineAtEnd, -1, -1, nullptr, -1), -1);
    EXPECT_EQ(addArtikelToFakt(docs(), letter, nullptr, false, lineAtEnd, -1, -1, nullptr, -1), -1);

    const int doc = addDoc(FaktKind::angebot);
    dicSetBool(a, KEY("Inaktiv"), true);
    // Declining leaves the document without the line and returns -1. The second try then gets
    // position 0, which shows that nothing was left behind.
    prompts.answer("Nein");
    EXPECT_EQ(add(doc, a), -1);
    prompts.answer("Ja");
    EXPECT_EQ(add(doc, a), 0);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentLinesTest, InvoicesCheckTheStockOfANewLine)
{
    Dict a = article("Knapp", 100, 2, 1000, 200);
    const int doc = addDoc(FaktKind::rechnung);
    prompts.expectMessage();
    // 3 pieces are asked for and the message says 1 too few, so 2 are in stock. When the stock
    // itself falls short the line is marked without a choice.
    add(doc, a, lineAtEnd, 300);
    EXPECT_TRUE(dicBool(lineAt(doc, 0), KEY("FormArtklNichtDa")));
    EXPECT_EQ(boxText(QStringLiteral("|Knapp||ist nicht ausreichend vorhanden|(1 zu wenig)")), prompts.shown.back().text);
    // 1.5 of the 2 pieces are claimed by orders, which leaves 0.5. Both 1.0 and 0.6 would still be
    // covered by the stock itself, so now the user is asked, and the answer decides on the mark.
    dicSetLong(a, KEY("Auftrag"), 150);
    prompts.answer("Markieren");
    add(doc, a, lineAtEnd, 100);
    EXPECT_TRUE(dicBool(lineAt(doc, 1), KEY("FormArtklNichtDa"))) << "orders claim the stock";
    prompts.answer("Macht nichts");
    add(doc, a, lineAtEnd, 60);
    EXPECT_FALSE(dicBool(lineAt(doc, 2), KEY("FormArtklNichtDa")));
    const int offer = addDoc(FaktKind::angebot);
    add(offer, a, lineAtEnd, 900);  // offers do not check
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentLinesTest, MovingAndRemovingLines)
{
    const int doc = addDoc(FaktKind::angebot);
    for (const char* n : {"a", "b", "c"}) add(doc, article(n, 1));
    // Adding the lines sets the flag as well, so it is cleared to show that the move sets it.
    changeFlags().clearAll();
    moveFormArtkl(docs(), doc, 0, lineAtEnd);
    QStringList names;
    for (int i = 0; i < 3; ++i) names << dicString(lineAt(doc, i), KEY("ArtklBezeich"));
    EXPECT_EQ(names, QStringList({"b", "c", "a"}));
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    moveFormArtkl(docs(), doc, 2, 0);
    removeFormArtkl(docs(), doc, 1);
    removeFormArtkl(docs(), doc, 7);
    EXPECT_EQ(lines(doc).size(), 2);
    EXPECT_EQ(dicString(lineAt(doc, 0), KEY("ArtklBezeich")), "a");
    EXPECT_EQ(dicString(lineAt(doc, 1), KEY("ArtklBezeich")), "c");
}
