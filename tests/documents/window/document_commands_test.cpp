/*
 * Exercises the commands that work on a document as a whole: recalculating prices, ordering from
 * suppliers, replacing an article, moving stock, checking availability, completing and
 * duplicating. A recorder takes the place of the document windows, so that openings and changes of
 * kind can be checked. Tests build articles and a document, often clear its Changed mark with
 * settle, queue the answers to the questions, then check data, flags and mark. New documents come
 * back as Links and are looked up before use, because an index into the table needn't stay valid.
 */
#include "documents/DocumentsFixture.h"

#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/FaktLookups.h"
#include "documents/window/DocumentCommands.h"

#include <gtest/gtest.h>

namespace {
// Notes two of the calls that the commands make to the windows; the rest is left to
// InertDocumentWindows.
class Windows : public InertDocumentWindows {
public:
    void openDocument(int fPos) override { opened.push_back(fPos); }
    void kindChanged(int fPos) override { kindChanges.push_back(fPos); }
    std::vector<int> opened, kindChanges;
};

class DocumentCommands : public DocumentsFixture {
protected:
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setDocumentWindows(&windows);
    }
    void TearDown() override
    {
        // windows is a member and goes with the test object, so the global pointer to it has to be
        // cleared first.
        setDocumentWindows(nullptr);
        DocumentsFixture::TearDown();
    }
    // Appends the lines as given, in their order. A customer of 0 means that none is set.
    int doc(int kind, std::initializer_list<Dict> ls, Link customer = 0)
    {
        const int i = addDoc(kind);
        docs().record(i)->fPersLink = int32_t(customer);
        for (const Dict& l : ls) lines(i).append(Value(l));
        return i;
    }
    // Forgets that the document was changed, so that the next change shows.
    void settle(int i)
    {
        // d refers to the stored dictionary, so removing the key here reaches the document itself.
        Dict d = docs().dict(i);
        d.remove(KEY("Changed"));
    }
    bool changed(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    Dict lineOf(int i, int n) { return lines(i).at(n).toDict(); }
    Dict supplied(const QString& name, const Dict& supplier)
    {
        Dict a = article(name, 100);
        // Relies on article() having made a first supplier entry. e shares that entry with a, so
        // setting LiefLink changes the article that is returned.
        Dict e = dicArray(a, KEY("ArtklLiefArray")).at(0).toDict();
        dicSetLong(e, KEY("LiefLink"), linkOf(supplier));
        return a;
    }
    Windows windows;
};
} // namespace

TEST_F(DocumentCommands, PricesFromTheArticlesNetForACustomerWithoutVat)
{
    Dict a = article("A", 11900, 2);
    Dict plain = addPerson("Kunde"), export_ = addPerson("Export AG");
    dicSetBool(export_, KEY("NoMwst"), true);
    // A price of 50,00 and a rate of 7 % entered by hand. The recalculation must replace both and
    // drop the manual mark.
    Dict manual = line(a, 200, 5000, 700);
    dicSetBool(manual, KEY("FormArtklManuell"), true);
    Dict gone;
    // No article has this Link, so there is nothing to take a new price from.
    dicSetLong(gone, KEY("ArtklLink"), 999);
    dicSetLong(gone, KEY("FormArtklBrutto"), 77);
    const int i = doc(FaktKind::angebot, {manual, gone}, linkOf(export_));
    settle(i);

    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(recalcPrices(docs(), i));
    EXPECT_EQ(dicMoney(lineOf(i, 0), KEY("FormArtklBrutto")), 5000);
    EXPECT_FALSE(changed(i));

    prompts.answer(QStringLiteral("Ja"));
    EXPECT_TRUE(recalcPrices(docs(), i));
    EXPECT_EQ(dicLong(lineOf(i, 0), KEY("FormArtklMwst")), 0);
    // 11900 gross at 19 % is 10000 net. The customer has NoMwst, so the line gets this net price
    // with rate 0.
    EXPECT_EQ(dicMoney(lineOf(i, 0), KEY("FormArtklBrutto")), 10000);
    EXPECT_FALSE(dicHas(lineOf(i, 0), KEY("FormArtklManuell")));
    EXPECT_EQ(dicMoney(lineOf(i, 1), KEY("FormArtklBrutto")), 77) << "a line without its article stays";
    EXPECT_TRUE(changed(i));

    // For an ordinary customer the price returns to 11900. It has to come from the article, as the
    // line itself now holds 10000 at rate 0.
    docs().record(i)->fPersLink = int32_t(linkOf(plain));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_TRUE(recalcPrices(docs(), i));
    EXPECT_EQ(dicLong(lineOf(i, 0), KEY("FormArtklMwst")), 1900);
    EXPECT_EQ(dicMoney(lineOf(i, 0), KEY("FormArtklBrutto")), 11900);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommands, PurchaseOrdersOnePerSupplierWhileTheTableGrows)
{
    Dict s1 = addPerson("Lieferant 1"), s2 = addPerson("Lieferant 2");
    // Supplier 1 has A and C, supplier 2 has B, so three lines must give two orders.
    Dict a = supplied("A", s1), b = supplied("B", s2), c = supplied("C", s1);
    const int order = doc(FaktKind::auftrag, {line(a, 200, 100), line(b, 300, 100), line(c, 400, 100)});
    // Kept as a Link, because the new documents can move the source to another index.
    const Link self = docs().store().linkAt(order);
    const std::vector<Link> made = purchaseOrdersFromLines(docs(), order, {0, 1, 2});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(docs().count(), 3);
    int po1 = docs().store().indexOfLink(made[0]), po2 = docs().store().indexOfLink(made[1]);
    ASSERT_GE(po1, 0);
    ASSERT_GE(po2, 0);
    // The test leaves open which order comes back first and sorts the two by supplier.
    if (docs().record(po1)->fPersLink != linkOf(s1)) std::swap(po1, po2);
    EXPECT_EQ(docs().record(po1)->fStatus, FaktKind::bestellung);
    ASSERT_EQ(lines(po1).size(), 2);
    // The second line is C with its 4,00: the lines of one supplier stay in order and bring their
    // quantity along.
    EXPECT_EQ(dicLong(lineOf(po1, 1), KEY("ArtklAnzahl")), 400);
    ASSERT_EQ(lines(po2).size(), 1);
    EXPECT_EQ(docs().record(po2)->fPersLink, linkOf(s2));
    EXPECT_EQ(lines(docs().store().indexOfLink(self)).size(), 3) << "the source keeps its lines";

    // A line index that is not there does nothing.
    EXPECT_TRUE(purchaseOrdersFromLines(docs(), docs().store().indexOfLink(self), {7}).empty());
}

TEST_F(DocumentCommands, ReplacingTakesTheFirstSelectedLineOnly)
{
    Dict old = article("Alt", 100), repl = article("Neu", 200);
    // The text that a replacement brings into the line is taken from this entry.
    Array infos{Value(Dict{{KEY("ArtklTextText"), Value(RichText(QStringLiteral("Neuer Text")))}})};
    repl.set(KEY("ArtklTextArray"), Value(infos));
    Dict l0 = line(old, 100, 100), l1 = line(old, 100, 100);
    // A text of its own for the first line, so that keeping it can be told from taking the new
    // one.
    dicSetOrRemove(l0, KEY("FormArtklText"), Value(RichText(QStringLiteral("Alter Text"))));
    const int i = doc(FaktKind::angebot, {l0, l1});
    settle(i);

    prompts.expectMessage();
    // Without a chosen article the command shows a message and returns false.
    EXPECT_FALSE(replaceLineArticle(docs(), i, {0, 1}, std::nullopt));
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(replaceLineArticle(docs(), i, {0, 1}, repl));
    EXPECT_EQ(dicLong(lineOf(i, 0), KEY("ArtklLink")), linkOf(old));
    EXPECT_FALSE(changed(i));

    prompts.answer(QStringLiteral("Text behalten"));
    // Keeping the text keeps the name as well: the line points to the new article but still reads
    // "Alt". Both lines are selected, yet just the first one changes.
    EXPECT_TRUE(replaceLineArticle(docs(), i, {0, 1}, repl));
    EXPECT_EQ(dicLong(lineOf(i, 0), KEY("ArtklLink")), linkOf(repl));
    EXPECT_EQ(dicString(lineOf(i, 0), KEY("ArtklBezeich")), QStringLiteral("Alt"));
    EXPECT_EQ(dicAttributedString(lineOf(i, 0), KEY("FormArtklText")).text(), QStringLiteral("Alter Text"));
    EXPECT_EQ(dicLong(lineOf(i, 1), KEY("ArtklLink")), linkOf(old)) << "one line per command";
    EXPECT_TRUE(changed(i));

    prompts.answer(QStringLiteral("Ersetzen"));
    // This answer takes over the name and the text of the new article.
    EXPECT_TRUE(replaceLineArticle(docs(), i, {1}, repl));
    EXPECT_EQ(dicString(lineOf(i, 1), KEY("ArtklBezeich")), QStringLiteral("Neu"));
    EXPECT_EQ(dicAttributedString(lineOf(i, 1), KEY("FormArtklText")).text(), QStringLiteral("Neuer Text"));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommands, StockMovesOnceWithoutAskingThenOnlyWhenConfirmed)
{
    Dict a = article("A", 100, 2, 0, 1000);
    const int i = doc(FaktKind::rechnung, {line(a, 300, 100)});
    settle(i);
    // Stock and quantities are in hundredths: 1000 - 300 = 700. The lager_sub flag set by this
    // first call makes the next one ask.
    EXPECT_TRUE(takeOutOfStock(docs(), i));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 700);
    EXPECT_TRUE(docs().record(i)->has(FaktBit::lager_sub));
    EXPECT_TRUE(changed(i));

    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(takeOutOfStock(docs(), i));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 700);
    prompts.answer(QStringLiteral("Abziehen"));
    EXPECT_TRUE(takeOutOfStock(docs(), i));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 400);

    // Into stock: an invoice is never booked by it, whatever the setting.
    prefSetLong(KEY("SofortBuchen"), 1);
    // Goes through without a question, although goods were taken out twice: putting in has a flag
    // of its own, lager_add in the second flag word, which is still unset. 400 + 300 = 700.
    EXPECT_TRUE(putIntoStock(docs(), i));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 700);
    EXPECT_TRUE(docs().record(i)->has2(FaktBit2::lager_add));
    EXPECT_FALSE(docs().record(i)->has(FaktBit::gebucht));
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(putIntoStock(docs(), i));
    prompts.answer(QStringLiteral("Hinzufügen"));
    EXPECT_TRUE(putIntoStock(docs(), i));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 1000);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommands, AvailabilityMarksShortLinesAndTheDocumentOnlyWhenItChanged)
{
    Dict a = article("A", 100, 2, 1, 100);
    // Each line is held against the stock of 100 by itself: 300 is short, 50 isn't, though
    // together they ask for 350.
    const int i = doc(FaktKind::auftrag, {line(a, 300, 100), line(a, 50, 100)});
    settle(i);
    checkAvailability(docs(), i);
    EXPECT_TRUE(dicBool(lineOf(i, 0), KEY("FormArtklNichtDa")));
    EXPECT_FALSE(dicBool(lineOf(i, 1), KEY("FormArtklNichtDa")));
    EXPECT_TRUE(changed(i));
    // The second check finds the same marks already in the lines, so the document must not count
    // as changed.
    settle(i);
    checkAvailability(docs(), i);
    EXPECT_FALSE(changed(i));
}

TEST_F(DocumentCommands, CompletionAsksTheStockQuestionAndMarksItDone)
{
    Dict a = article("A", 100, 2, 1, 1000);
    const int i = doc(FaktKind::lieferschein, {line(a, 200, 100)});
    settle(i);
    // Yes to the stock question takes the 2,00 out: 1000 - 200 = 800.
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_TRUE(erledigeFaktur(docs(), i));
    EXPECT_TRUE(docs().record(i)->has(FaktBit::erledigt));
    EXPECT_EQ(dicLong(articleNow(a), KEY("Bestand")), 800);
    EXPECT_TRUE(changed(i));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommands, TheDuplicateOpensAndIsNamedByLink)
{
    Dict a = article("A", 100, 2, -1, 0);
    const int i = doc(FaktKind::rechnung, {line(a, 100, 100)});
    docs().record(i)->fFakt_nr = 17;
    const Link copy = duplicateDocument(docs(), i);
    ASSERT_NE(copy, 0);
    const int c = docs().store().indexOfLink(copy);
    ASSERT_GE(c, 0);
    // The copy starts as a draft: its number is 0, not the 17 of the source.
    EXPECT_EQ(docs().record(c)->fFakt_nr, 0);
    EXPECT_EQ(lines(c).size(), 1);
    EXPECT_EQ(windows.opened.size(), 1u);
}

TEST_F(DocumentCommands, APriceInquiryTakesTheEnglishArticlesAndTexts)
{
    // The first line of the text gives way to info, known German words in the other lines are
    // translated, the rest such as "blau" stays, and remark comes last. With info and remark
    // empty, their line breaks remain. A text of a single line gives info alone, without the
    // remark.
    struct Case {
        QString text, remark, info, expected;
    } cases[] = {
        {"Kissen\nGröße 40x40 Motiv", "rot", "Cushion", "Cushion\nsize 40x40 motive\nrot"},
        {"Kissen\nUmrandung blau\nGröße 1\nFarben in Anlehnung an das Motiv", "", "",
         "\nBorder blau\nsize 1\ncolours: watch the attachment\n"},
        {"Kissen ohne Angaben", "rot", "Cushion", "Cushion"},
    };
    for (const Case& c : cases) EXPECT_EQ(priceInquiryText(c.text, c.remark, c.info), c.expected) << c.text.toStdString();

    Dict de = article("Kissen", 100), en = article("Cushion", 100), other = article("Tisch", 100);
    dicSetString(de, KEY("ArtklNr"), "K1");
    // The English article is found by its number, K1 with ".E" added. There is no T1.E, so the
    // line with T1 keeps its article.
    dicSetString(en, KEY("ArtklNr"), "K1.E");
    dicSetString(other, KEY("ArtklNr"), "T1");
    en.set(KEY("ArtklTextArray"), Value(Array{Value(Dict{{KEY("ArtklTextText"), Value(RichText(QStringLiteral("Cushion")))}})}));
    Dict l = line(de, 100, 100);
    l.set(KEY("FormArtklText"), Value(RichText(QStringLiteral("Kissen\nGröße 40"))));
    const int i = doc(FaktKind::angebot, {l, line(other, 100, 100)});
    docs().record(i)->fFakt_nr = 42;
    const Link copy = duplicateAsPriceInquiry(docs(), i);
    const int c = docs().store().indexOfLink(copy);
    ASSERT_GE(c, 0);
    EXPECT_EQ(docs().record(c)->fStatus, FaktKind::preisanfrage);
    EXPECT_EQ(dicLong(docs().dict(c), KEY("SrcFaktNr")), 42);
    EXPECT_EQ(dicLong(lineOf(c, 0), KEY("ArtklLink")), linkOf(en));
    EXPECT_EQ(dicString(lineOf(c, 0), KEY("ArtklBezeich")), QStringLiteral("Cushion"));
    // The line's own text is translated, so its size 40 survives. The break at the end stands
    // before the remark, which is empty here.
    EXPECT_EQ(dicAttributedString(lineOf(c, 0), KEY("FormArtklText")).text(), QStringLiteral("Cushion\nsize 40\n"));
    EXPECT_EQ(dicLong(lineOf(c, 1), KEY("ArtklLink")), linkOf(other)) << "no English version: the line stays";
    EXPECT_EQ(dicLong(lineOf(i, 0), KEY("ArtklLink")), linkOf(de)) << "the source keeps its article";
    // The copy turns from an offer into a price inquiry, and the windows must hear of it once,
    // with the index of the copy.
    EXPECT_EQ(windows.kindChanges, std::vector<int>{c});
}
