/*
 * Runs the stock side of documents against real article and person tables: moving goods, reserving
 * open orders, asking the user, working out profit, splitting purchase orders by supplier and
 * collecting sales figures. A test builds articles, puts their lines into a document and calls the
 * operation, then reads the article again to see what changed. Quantities are hundredths of a
 * piece and money is in cents, so line(a, 300, 1190) means 3 × 11.90. Articles, documents,
 * persons, preferences and queued prompts are shared through the fixture, so calls within a test
 * build on each other, and an answer must be queued before the call that asks for it.
 */
#include "documents/DocumentsFixture.h"

#include "core/messages/MessageBoxes.h"
#include "documents/module/RealDocumentServices.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/FaktProfit.h"
#include "documents/stock/OpenOrders.h"
#include "documents/stock/PurchaseOrderRun.h"
#include "documents/stock/StockQuestions.h"

#include <gtest/gtest.h>

namespace {
class StockOperationsTest : public DocumentsFixture {
protected:
    // A document of the kind with the lines.
    int doc(int kind, std::initializer_list<Dict> ls)
    {
        const int i = addDoc(kind);
        // The array is a handle on the document's own lines, so appending to it fills the document
        // and nothing has to be written back.
        Array a = lines(i);
        for (const Dict& l : ls) a.append(Value(l));
        return i;
    }
    // Passes the document's whole line array. The result matters for the operations that count or
    // check; the tests ignore it for those that move stock.
    int64_t op(int d, LagerOp o) { return fakturLagerOpArray(docs(), d, lines(d), 100, o, 0); }
    int64_t num(const Dict& a, const char* key) { return dicLong(articleNow(a), Key(key)); }
    void setLongFor(const Dict& a, const char* key, int64_t v)
    {
        // Writing through this handle changes the article itself, which is what lets a later
        // operation see the new value.
        Dict now = articleNow(a);
        dicSetLong(now, Key(key), v);
    }
};
} // namespace

TEST_F(StockOperationsTest, TakingOutAndPuttingBack)
{
    // The last argument is the stock at the start, here 5 pieces. The -1 before it makes an
    // article whose stock is not kept.
    Dict noStock = article("ohne Lager", 100, 2, -1, 500);
    Dict counted = article("gezählt", 100, 2, 0, 500);
    Dict rent = article("Miete", 100, 2, 0, 500);
    Dict rentLine = line(rent, 600, 100);
    // The line holds quantity times days: 600 over 300 days gives 2 items, so the stock falls from
    // 500 to 300 and not below zero.
    dicSetLong(rentLine, KEY("FormArtklTage"), 300);  // 2 items for 3 days
    Dict missing = line(counted, 100, 100);
    dicSetBool(missing, KEY("FormArtklNichtDa"), true);
    const int invoice = doc(FaktKind::rechnung, {line(noStock, 200, 100), line(counted, 200, 100), rentLine, missing});
    op(invoice, LagerOp::takeOut);
    EXPECT_EQ(num(noStock, "Bestand"), 500) << "keeps no stock";
    // Sales are counted even for an article that keeps no stock.
    EXPECT_EQ(num(noStock, "Verkauft"), 200);
    EXPECT_EQ(num(counted, "Bestand"), 300) << "the line not available stays";
    EXPECT_EQ(num(counted, "Verkauft"), 200);
    EXPECT_EQ(num(rent, "Bestand"), 300) << "items, not days";

    // Returns just the 200 that were taken out. The unavailable line is skipped in both directions
    // on an invoice, otherwise the stock would end at 600 here.
    op(invoice, LagerOp::putBack);
    EXPECT_EQ(num(counted, "Bestand"), 500);
    const int order = doc(FaktKind::bestellung, {missing});
    op(order, LagerOp::putBack);
    EXPECT_EQ(num(counted, "Bestand"), 600) << "a purchase order puts back what was not there";
    EXPECT_EQ(op(invoice, LagerOp::stockKeptCount), 0) << "no stock targets";
    setLongFor(counted, "SollMan", 1);
    // Two lines refer to this article, and the unavailable one counts as well.
    EXPECT_EQ(op(invoice, LagerOp::stockKeptCount), 2);
}

TEST_F(StockOperationsTest, BundleMembersMoveWithTheirLine)
{
    Dict member = article("Teil", 50, 2, 1, 1000);
    Dict bundle = article("Satz", 300, 2, -1, 0);
    // Three sets. The bundle itself keeps no stock, so its own stock of 0 does not make the line
    // short; its member decides.
    Dict l = line(bundle, 300, 300);
    l.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(member))},
                                                          {KEY("ArtklAnzahl"), Value::int64(200)}})}));
    const int invoice = doc(FaktKind::rechnung, {l});
    // Fetched before the checks run. It shares the line's data, so the flag a check sets later
    // shows up here.
    Dict line0 = lines(invoice).at(0).toDict();
    EXPECT_EQ(op(invoice, LagerOp::checkSilent), 0);
    EXPECT_FALSE(dicBool(line0, KEY("FormArtklNichtDa")));
    op(invoice, LagerOp::takeOut);
    EXPECT_EQ(num(member, "Bestand"), 400) << "3 sets × 2 parts";
    // The check compares the whole need of the line, 3 × 200 = 600, with the 400 left. It also
    // sets the flags, so it has to run before the unavailable entries are counted below.
    EXPECT_EQ(op(invoice, LagerOp::checkSilent), 1) << "6 parts, 4 there";
    EXPECT_TRUE(dicBool(line0, KEY("FormArtklNichtDa"))) << "a short member makes the bundle not available";
    EXPECT_EQ(op(invoice, LagerOp::notAvailable), 2) << "the bundle and its member";
}

TEST_F(StockOperationsTest, OpenOrdersReserveAndPurchaseOrdersAreExpected)
{
    Dict a = article("A", 100, 2, 1, 300);
    const int o1 = doc(FaktKind::auftrag, {line(a, 200, 100)});
    const int o2 = doc(FaktKind::bestaetigung, {line(a, 200, 100)});
    const int po = doc(FaktKind::bestellung, {line(a, 500, 100)});
    doc(FaktKind::angebot, {line(a, 900, 100)});
    // The two orders need 400 together while 300 are in stock. The answer is still true because
    // each order is compared with the stock by itself, not with what the others leave over.
    EXPECT_TRUE(recalcAuftragBestellt(docs(), false)) << "each order alone is in stock";
    // Both order kinds add up, 200 + 200. The quote's 900 shows up neither here nor in the
    // expected quantity.
    EXPECT_EQ(num(a, "Auftrag"), 400);
    EXPECT_EQ(num(a, "Bestellt"), 500);
    // The helper key used during the calculation must not stay behind in the article.
    EXPECT_FALSE(articleNow(a).contains(KEY("AuftragTemp")));

    docs().record(po)->set2(FaktBit2::lager_add, true);  // its goods came in
    docs().record(o1)->set(FaktBit::erledigt, true);
    prompts.expectMessage();
    // With true the result is also shown to the user. The order still open needs 200 of 300, so it
    // can be completed.
    EXPECT_TRUE(recalcAuftragBestellt(docs(), true));
    EXPECT_EQ(boxText(QStringLiteral("||Aufträge können erledigt werden")), prompts.shown.back().text);
    EXPECT_EQ(num(a, "Auftrag"), 200);
    EXPECT_EQ(num(a, "Bestellt"), 0);

    // After the last open order is done nothing stays reserved.
    docs().record(o2)->set(FaktBit::erledigt, true);
    EXPECT_FALSE(recalcAuftragBestellt(docs(), true));
    EXPECT_EQ(num(a, "Auftrag"), 0);
    // An order beyond the stock cannot be completed.
    doc(FaktKind::auftrag, {line(a, 400, 100)});
    EXPECT_FALSE(recalcAuftragBestellt(docs(), false));
    // The order cannot be filled from 300 in stock, yet its full quantity is reserved.
    EXPECT_EQ(num(a, "Auftrag"), 400);
}

TEST_F(StockOperationsTest, TheStockQuestionsAreAnsweredOnce)
{
    Dict a = article("A", 100, 2, 1, 1000);
    const int later = doc(FaktKind::rechnung, {line(a, 100, 100)});
    // Putting the question off leaves the flag unset, which is why the same document asks again on
    // the next call.
    prompts.answer("Später");
    askLagerAbziehen(docs(), later);
    EXPECT_FALSE(docs().record(later)->has(FaktBit::lager_sub));
    EXPECT_EQ(num(a, "Bestand"), 1000);
    prompts.answer("Ja");
    askLagerAbziehen(docs(), later);
    EXPECT_TRUE(docs().record(later)->has(FaktBit::lager_sub));
    EXPECT_EQ(num(a, "Bestand"), 900);
    askLagerAbziehen(docs(), later);  // answered: no question, no second take-out
    EXPECT_EQ(num(a, "Bestand"), 900);

    const int no = doc(FaktKind::lieferschein, {line(a, 100, 100)});
    // A refusal also counts as an answer: the flag is set so that the question does not return,
    // but no stock moves.
    prompts.answer("Nein");
    askLagerAbziehen(docs(), no);
    EXPECT_TRUE(docs().record(no)->has(FaktBit::lager_sub));
    EXPECT_EQ(num(a, "Bestand"), 900);

    Dict free = article("frei", 100);
    const int quiet = doc(FaktKind::rechnung, {line(free, 100, 100)});
    askLagerAbziehen(docs(), quiet);  // nothing stock-kept: no question
    EXPECT_TRUE(docs().record(quiet)->has(FaktBit::lager_sub));
    // The take-out still ran without a question, so the sale is recorded.
    EXPECT_EQ(num(free, "Verkauft"), 100);

    const int order = doc(FaktKind::bestellung, {line(a, 300, 100)});
    prompts.answer("Ja");
    askLagerAddieren(docs(), order);
    EXPECT_TRUE(docs().record(order)->has2(FaktBit2::lager_add));
    // 900 left after the invoice plus the 300 delivered.
    EXPECT_EQ(num(a, "Bestand"), 1200);
    EXPECT_EQ(num(a, "Bestellt"), 0) << "the delivered purchase order is expected no longer";
    EXPECT_TRUE(prompts.done());
}

TEST_F(StockOperationsTest, ProfitOfDocumentsToTheCent)
{
    prefSetLong(KEY("CalcBestell"), 0);
    Dict a = article("A", 0), b = article("B", 0);
    Dict p = addPerson("Kunde");
    Dict la = line(a, 300, 1190);            // 3 × 11.90 gross = 35.70
    // 1000 is 10.00 %: 3570 less 357 gives 3213.
    dicSetLong(la, KEY("FormArtklRabatt"), 1000);  // 10 %: 32.13
    dicSetLong(la, KEY("FormArtklEkNetto"), 500);  // 3 × 5.00
    Dict lb = line(b, 100, 10700, 700);      // 107.00 at 7 %
    dicSetLong(lb, KEY("FormArtklEkNetto"), 4000);
    Dict gone = line(b, 100, 99999, 700);
    dicSetBool(gone, KEY("FormArtklNichtDa"), true);
    Dict text = line(b, 100, 5000);
    dicSetLong(text, KEY("FormArtklType"), 1);
    Dict removed = line(a, 100, 5000);  // its article left the list: counts nowhere, asks nothing
    // A link that belongs to no article, so the line has to be left out of the sums.
    dicSetLong(removed, KEY("ArtklLink"), 0x7FFFFF);
    const int invoice = doc(FaktKind::rechnung, {la, lb, gone, text, removed});
    docs().record(invoice)->fPersLink = int32_t(linkOf(p));
    // The document discount takes both the flag and the percentage.
    docs().record(invoice)->set(FaktBit::rabatt, true);
    docs().dict(invoice).set(KEY("RabProz"), Value(5.0));
    articleNow(b).set(KEY("NoRabatt"), Value(true));

    calcFaktGewinn(docs(), invoice, true, true, false);
    // A: 32.13 - 5 % (1.61) = 30.52 gross, 25.65 net, less 15.00: 10.65.
    // B: no document discount, 107.00 gross, 100.00 net, less 40.00: 60.00.
    EXPECT_EQ(dicMoney(docs().dict(invoice), KEY("Gewinn")), 7065);
    EXPECT_EQ(num(a, "Umsatz"), 3052);
    EXPECT_EQ(num(a, "Gewinn"), 1065);
    EXPECT_EQ(num(a, "Verkauft"), 300);
    EXPECT_EQ(num(b, "Verkauft"), 100) << "the line not available is not sold";
    Dict person = pers->store().dict(pers->store().indexOfLink(linkOf(p)));
    // The customer's turnover is gross after discounts: 3052 + 10700.
    EXPECT_EQ(dicMoney(person, KEY("Umsatz")), 13752);
    EXPECT_EQ(dicMoney(person, KEY("Gewinn")), 7065);
    EXPECT_EQ(dicLong(person, KEY("Käufe")), 1);

    const int credit = doc(FaktKind::gutschrift, {line(b, 100, 10700, 700)});
    docs().record(credit)->fPersLink = int32_t(linkOf(p));
    calcFaktGewinn(docs(), credit, true, false, true);
    EXPECT_EQ(dicMoney(docs().dict(credit), KEY("Gewinn")), -10000) << "ek 0 less net 100.00";
    // The credit note takes its 10700 off the turnover again, and the purchase count goes back
    // from 1 to 0.
    EXPECT_EQ(dicMoney(person, KEY("Umsatz")), 3052);
    EXPECT_EQ(dicLong(person, KEY("Käufe")), 0);

    // By purchase prices the purchase amount is net already.
    prefSetLong(KEY("CalcBestell"), 1);
    const int po = doc(FaktKind::bestellung, {lb});
    calcFaktGewinn(docs(), po, false, false, false);
    EXPECT_EQ(dicMoney(docs().dict(po), KEY("Gewinn")), 0);
}

TEST_F(StockOperationsTest, PurchaseOrdersPerSupplierFromTheLines)
{
    Dict s1 = addPerson("Lieferant 1"), s2 = addPerson("Lieferant 2");
    auto supplied = [&](const QString& name, const Dict& supplier) {
        Dict a = article(name, 100);
        // Changes the article's first supplier entry in place, so that entry must already exist.
        Dict e = dicArray(a, KEY("ArtklLiefArray")).at(0).toDict();
        dicSetLong(e, KEY("LiefLink"), linkOf(supplier));
        return a;
    };
    Dict a = supplied("A", s1), b = supplied("B", s2), c = supplied("C", s1), none = article("D", 100);
    const int order = doc(FaktKind::auftrag, {line(a, 200, 100), line(b, 300, 100), line(c, 400, 100), line(none, 1, 1)});
    // Has to exist before the operation starts. It is not passed in, yet it holds the created
    // orders afterwards, keyed by the supplier's link.
    PurchaseOrderRun run;
    op(order, LagerOp::purchaseOrders);
    // A and C share the first supplier and B has the second. D names no supplier and leads to no
    // order.
    ASSERT_EQ(run.orders().size(), 2u);
    const int po1 = docs().store().indexOfLink(run.orders().at(linkOf(s1)));
    EXPECT_EQ(docs().record(po1)->fStatus, FaktKind::bestellung);
    EXPECT_EQ(docs().record(po1)->fPersLink, linkOf(s1));
    ASSERT_EQ(lines(po1).size(), 2);
    // Lines keep the order they had in the source, so C with its 400 comes second.
    EXPECT_EQ(dicLong(lines(po1).at(1).toDict(), KEY("ArtklAnzahl")), 400);
    EXPECT_EQ(docs().count(), 3);
}

TEST_F(StockOperationsTest, WhatTheArticlesReadOfTheDocuments)
{
    RealDocumentServices services;
    Dict a = article("A", 100), b = article("B", 100), member = article("M", 10);
    Dict set = line(b, 200, 100);
    set.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(member))},
                                                            {KEY("ArtklAnzahl"), Value::int64(300)}})}));
    const int i1 = doc(FaktKind::rechnung, {line(a, 100, 100), set});
    docs().record(i1)->dateOld[4] = day(2026, 5, 10);
    const int i2 = doc(FaktKind::rechnung, {line(a, 250, 100)});
    docs().record(i2)->dateOld[4] = day(2026, 6, 1);
    doc(FaktKind::angebot, {line(member, 100, 1)});
    auto q = services.invoicedQuantities(day(2026, 5, 1), day(2026, 6, 1));
    EXPECT_EQ(q[linkOf(a)], 100) << "the day the window ends is not in it";
    // 2 sets × 3 members = 600. The quote's line for the same article is not invoiced and adds
    // nothing.
    EXPECT_EQ(q[linkOf(member)], 600);
    // The invoice holds the article inside a bundle, the quote as a line of its own; both count.
    EXPECT_EQ(services.documentsHoldingArticles({linkOf(member)}), 2);
    EXPECT_EQ(services.documentsHoldingArticles({999}), 0);

    docs().store().setMarked(i2, true);
    // 0 takes the marked documents, here the second invoice alone.
    auto marked = services.articleSalesFigures(0);
    EXPECT_EQ(marked[linkOf(a)].verkauft, 250);
    EXPECT_EQ(marked.count(linkOf(b)), 0u);

    Dict p = addPerson("Kunde");
    docs().record(i1)->fPersLink = int32_t(linkOf(p));
    pers->store().setMarked(pers->store().indexOfLink(linkOf(p)), true);
    // 1 takes the documents of the marked persons instead. The second invoice is still marked but
    // has no such person, so A shows 100 and not 350.
    auto ofPerson = services.articleSalesFigures(1);
    EXPECT_EQ(ofPerson[linkOf(a)].umsatz, 100);
    EXPECT_EQ(ofPerson[linkOf(b)].umsatz, 200);
    EXPECT_EQ(ofPerson[linkOf(member)].verkauft, 600);
    EXPECT_EQ(num(a, "Umsatz"), 0) << "figures, not changes";
}
