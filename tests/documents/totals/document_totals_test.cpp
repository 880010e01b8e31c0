/*
 * Compares the rows and sums that putFaktSummen produces with figures worked out by hand. Each
 * test builds a document from lines, sets options on its record or dict, and calls totals(), which
 * returns the row texts and leaves the gross sum, the net sum and the VAT slots in the document. A
 * row text begins with the literal words of its form section, followed by the probe's values.
 * Amounts are cents, quantities hundredths of a piece and VAT rates hundredths of a percent, so
 * 300, 1190 and 1900 mean 3 pieces at 11.90 with 19 %.
 */
#include "documents/totals/TotalsFixture.h"

#include "core/units/Vat.h"
#include "documents/lines/FormArtkl.h"

#include <gtest/gtest.h>

// Every figure below is worked out by hand (VAT 7 % in slot 1, 19 % in slot 2).
// A line's row shows: unit price, discounted unit price, line total and the
// running total before the line (what a page break carries over).
namespace {
class DocumentTotals : public TotalsFixture {
protected:
    // The discount is in hundredths of a percent: 1000 takes off 10 %, so a unit price of 1190
    // becomes 1071.
    static Dict discounted(Dict l, int64_t rabatt)
    {
        dicSetLong(l, KEY("FormArtklRabatt"), rabatt);
        return l;
    }
    static Dict flag(Dict l, const char* key)
    {
        dicSetBool(l, Key(key), true);
        return l;
    }
};
} // namespace

TEST_F(DocumentTotals, AGrossDocumentWithThreeRatesAndALineDiscount)
{
    const Dict a = article("A", 0), b = article("B", 0), c = article("C", 0);
    // 3 × 11.90 = 35.70 less 10 % = 32.13; 2 × 5.35 = 10.70; 100.00 without VAT.
    const int i = doc(FaktKind::rechnung, {discounted(line(a, 300, 1190, 1900), 1000), line(b, 200, 535, 700),
                                           line(c, 100, 10000, 0)});
    // The last figure of an L row is the total before it: 0, then 3213, then 3213 + 1070 = 4283.
    // The V rows follow the slots and not the lines, so 7 % comes before 19 %, and the line
    // without VAT gets no V row.
    EXPECT_EQ(rowsText(totals(i)), rowsText(QStringList({"L 1190 1071 3213 0", "L 535 535 1070 3213", "L 10000 10000 10000 4283",
                                      "B1", "B2", "B3", "V 1070", "V 3213", "OS"})));
    EXPECT_EQ(rec(i).fSum_brutto, 14283);
    // Each rate is taken out of its own gross amount: 32.13 / 1.19 = 27.00 and 10.70 / 1.07 =
    // 10.00.
    EXPECT_EQ(rec(i).fSum_netto, 13700) << "27.00 + 10.00 + 100.00";
    EXPECT_EQ(slot(i, 0), 10000);
    EXPECT_EQ(slot(i, 1), 1070);
    EXPECT_EQ(slot(i, 2), 3213);
}

TEST_F(DocumentTotals, ANetDocumentWithADocumentDiscountAndALineWithoutIt)
{
    const Dict a = article("A", 0), b = article("B", 0);
    // Line prices are given gross even for a net document: 11900 at 19 % shows as 10000, and 107
    // at 7 % as 100.
    const int i = doc(FaktKind::rechnung, {line(a, 100, 11900, 1900), flag(line(b, 1000, 107, 700), "FormArtklNoRabatt")});
    rec(i).set(FaktBit::netto, true);
    rec(i).set(FaktBit::rabatt, true);
    // The document discount is a plain percentage, unlike the line discount in hundredths.
    docs().dict(i).set(KEY("RabProz"), Value(5.0));
    // 100.00 net less 5 % = 95.00 at 19 %; 10 × 1.00 net at 7 %, placed after the discount.
    EXPECT_EQ(rowsText(totals(i)), rowsText(QStringList({"L 10000 10000 10000 0", "R", "L 100 100 1000 9500", "N1", "N2", "W 1070",
                                      "W 11305", "N4", "OS"})));
    // 95.00 + 10.00. The discount comes off the net amount before VAT is added, so the 19 % slot
    // holds 95.00 × 1.19 = 113.05.
    EXPECT_EQ(rec(i).fSum_netto, 10500);
    EXPECT_EQ(rec(i).fSum_brutto, 12375) << "113.05 + 10.70";
    // The base follows the document's net prices and leaves out the line marked FormArtklNoRabatt.
    EXPECT_EQ(lay.discountBase, 10000);
    EXPECT_EQ(lay.discountableTotal, 11900) << "the discountable lines, always gross";
}

TEST_F(DocumentTotals, ThresholdDiscountsFollowTheTotalBothWays)
{
    // The thresholds are 1000.00 for 3 % and 2000.00 for 4 %.
    prefSetMoney(KEY("Rabatt1Sum"), 100000);
    prefSetLong(KEY("Rabatt1Proz"), 300);
    prefSetMoney(KEY("Rabatt2Sum"), 200000);
    prefSetLong(KEY("Rabatt2Proz"), 400);
    const Dict a = article("A", 0);
    const int i = doc(FaktKind::rechnung, {line(a, 1000, 10000, 1900)});
    rec(i).set(FaktBit::rabatt, true);
    // Both dicts share their data with the document and its line. Changes made through them count
    // at the next totals(), and the percentage read back is the one that call stored.
    Dict d = docs().dict(i);
    Dict l = lines(i).at(0).toDict();
    struct Step {
        int64_t quantity, price;
        double rabProz;
        int64_t brutto, netto;
    };
    // The steps run on one document, up, down and up again, so a discount left over from an
    // earlier total would show. A total of exactly 1000.00 already earns the 3 %.
    const Step steps[] = {
        {1000, 10000, 3, 97000, 81513},     // 1000.00 reaches 3 %: 970.00, net 815.126
        {2000, 10000, 4, 192000, 161345},   // 2000.00 reaches 4 %: 1920.00, net 1613.445
        {100, 99999, 0, 99999, 84033},      // 999.99 falls below both: no discount
        {1000, 10000, 3, 97000, 81513},
    };
    for (const Step& s : steps) {
        dicSetLong(l, KEY("ArtklAnzahl"), s.quantity);
        dicSetLong(l, KEY("FormArtklBrutto"), s.price);
        const QStringList r = totals(i);
        EXPECT_DOUBLE_EQ(dicDouble(d, KEY("RabProz")), s.rabProz) << s.quantity;
        // contains() compares whole rows, so only the discount row itself matches.
        EXPECT_EQ(r.contains("R"), s.rabProz != 0);
        EXPECT_EQ(rec(i).fSum_brutto, s.brutto);
        EXPECT_EQ(rec(i).fSum_netto, s.netto);
    }
    // A discount set meanwhile is the new base: it comes back when the total falls.
    d.set(KEY("RabProz"), Value(2.0));
    // The total is still 10 × 100.00, so the threshold's 3 % replaces the 2 % just set.
    totals(i);
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("RabProz")), 3.0);
    // A tenth of a piece at 100.00 is 10.00, below both thresholds.
    dicSetLong(l, KEY("ArtklAnzahl"), 10);
    totals(i);
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("RabProz")), 2.0);
    // A customer's larger discount is never lowered to a threshold's.
    d.set(KEY("RabProz"), Value(5.0));
    dicSetLong(l, KEY("ArtklAnzahl"), 2000);
    totals(i);
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("RabProz")), 5.0);
    // 20 × 100.00 would earn 4 %, but the 5 % stays: 2000.00 less 100.00.
    EXPECT_EQ(rec(i).fSum_brutto, 190000);
}

TEST_F(DocumentTotals, TheSecondCurrency)
{
    prefSetDouble(KEY("EuroFaktor"), 1.5);
    const Dict a = article("A", 0);
    const int i = doc(FaktKind::rechnung, {line(a, 100, 1000, 1900)});
    rec(i).set(FaktBit::euro, false);  // the document is in the second currency
    // The line's price is in the main currency and is converted for the row: 10.00 × 1.5 = 15.00.
    EXPECT_EQ(totals(i).first().toStdString(), "L 1500 1500 1500 0");
    EXPECT_EQ(rec(i).fSum_brutto, 1500);
    EXPECT_EQ(rec(i).fSum_netto, 1261) << "15.00 / 1.19 = 12.605";
    // A line kept in the second currency on a document in the main one.
    Dict other = line(a, 300, 1500, 700);
    // This marks the price as being in the second currency already, so it is divided: 15.00 / 1.5
    // = 10.00 a piece, 30.00 for three.
    dicSetLong(other, KEY("FormArtklCurrency"), 1);
    const int j = doc(FaktKind::rechnung, {other});
    EXPECT_EQ(totals(j).first().toStdString(), "L 1000 1000 3000 0");
    EXPECT_EQ(rec(j).fSum_netto, 2804) << "30.00 / 1.07 = 28.037";
}

TEST_F(DocumentTotals, DownPaymentsAndTheCashDiscountLine)
{
    Array z = pers->zahlarten().data();
    z.append(Value(Dict{{KEY("Link"), Value(950)}, {KEY("SkontoProz"), Value(200)}}));
    pers->zahlarten().reset();
    const Dict a = article("A", 0);
    struct Case {
        int kind;
        bool skonto;
        bool downPayment;
        // The last two rows, joined by a bar. SK closes a document with the cash discount, OS one
        // without it, and AZ is the down payment row.
        QString lastRows;
    };
    // The down payment gets its row on the invoice but not on the auftrag kind. A reminder ends in
    // OS although the skonto flag is set, while a credit note keeps SK.
    const Case cases[] = {
        {FaktKind::rechnung, true, true, "AZ|SK"},  {FaktKind::auftrag, true, true, "V 11900|SK"},
        {FaktKind::erinnerung, true, false, "V 11900|OS"}, {FaktKind::gutschrift, true, false, "V 11900|SK"},
        {FaktKind::rechnung, false, false, "V 11900|OS"},
    };
    for (const Case& c : cases) {
        const int i = doc(c.kind, {line(a, 100, 11900, 1900)});
        rec(i).fZahlartLink = 950;
        rec(i).set(FaktBit::skonto, c.skonto);
        if (c.downPayment)
            docs().dict(i).set(KEY("AnzahlungArray"), Value(Array{Value(Dict{{KEY("Betrag"), Value::int64(5000)}})}));
        const QStringList r = totals(i);
        EXPECT_EQ(r.mid(r.size() - 2).join('|').toStdString(), c.lastRows.toStdString()) << c.kind;
        EXPECT_EQ(rec(i).fSum_brutto, 11900) << "down payments do not change the totals";
    }
}

TEST_F(DocumentTotals, BundleMembersAndMembersSoldSeparately)
{
    const Dict part = article("Teil", 100), set = article("Satz", 0);
    // Two sets at 30.00, each holding 3 parts. The part has a price of its own, which must not
    // enter the sum.
    Dict l = line(set, 200, 3000, 1900);
    l.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(part))},
                                                          {KEY("ArtklAnzahl"), Value::int64(300)}})}));
    const int i = doc(FaktKind::rechnung, {l});
    EXPECT_EQ(rowsText(totals(i).first(2)), rowsText(QStringList({"L 3000 3000 6000 0", "B1"}))) << "members hidden";
    // With this flag cleared the member gets an M row. Its quantity is 300 × 200 / 100 = 600, in
    // hundredths of a piece.
    rec(i).set(FaktBit::no_childs, false);
    EXPECT_EQ(rowsText(totals(i).first(2)), rowsText(QStringList({"L 3000 3000 6000 0", "M 600 0"}))) << "3 parts × 2 sets, no price of their own";
    EXPECT_EQ(rec(i).fSum_brutto, 6000);

    Dict a = article("A", 100), b = article("B", 200);
    Dict separate = article("Paket", 999);
    separate.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(a))}, {KEY("ArtklAnzahl"), Value::int64(200)}}),
                                                      Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(b))}, {KEY("ArtklAnzahl"), Value::int64(300)}})}));
    // The members now become lines of their own, 2 × 1.00 and 3 × 2.00, which make 8.00. The
    // package's price of 9.99 does not count.
    dicSetBool(separate, KEY("MemberSeparate"), true);
    const int j = addDoc(FaktKind::angebot);
    addArtikelToFakt(docs(), j, &separate, false, lineAtEnd, defaultQuantity, defaultPrice, nullptr, defaultRate);
    EXPECT_EQ(rowsText(totals(j).first(2)), rowsText(QStringList({"L 100 100 200 0", "L 200 200 600 200"})));
    EXPECT_EQ(rec(j).fSum_brutto, 800);
}

TEST_F(DocumentTotals, LinesNotAvailableCountOnlyOnPurchaseOrders)
{
    const Dict a = article("A", 0);
    Dict l = flag(line(a, 200, 1190, 1900), "FormArtklNichtDa");
    // The sale price is 11.90 gross and the purchase price 5.00 net, so the rows tell which of
    // them was used.
    dicSetLong(l, KEY("FormArtklEkNetto"), 500);
    const int invoice = doc(FaktKind::rechnung, {l, line(a, 100, 1190, 1900)});
    // On the invoice the line becomes an N row without an amount, and the line after it still
    // starts from a running total of 0.
    EXPECT_EQ(rowsText(totals(invoice).first(2)), rowsText(QStringList({"N 0", "L 1190 1190 1190 0"})));
    EXPECT_EQ(rec(invoice).fSum_brutto, 1190);
    // The purchase order prints the same line as a normal L row: 5.00 × 1.19 = 5.95, and two
    // pieces make 11.90.
    const int order = doc(FaktKind::bestellung, {l});
    EXPECT_EQ(totals(order).first().toStdString(), "L 595 595 1190 0") << "2 × 5.00 net purchase price, gross 5.95";
    // Net prices change what the row shows, but the gross sum stays 11.90.
    rec(order).set(FaktBit::netto, true);
    EXPECT_EQ(totals(order).first().toStdString(), "L 500 500 1000 0");
    EXPECT_EQ(rec(order).fSum_brutto, 1190);
}

TEST_F(DocumentTotals, SubtotalsAndTextLines)
{
    const Dict a = article("A", 0);
    Dict text = line(a, 0, 0);
    // Type 1 is a text line: it prints a T row and leaves the running total alone.
    dicSetLong(text, KEY("FormArtklType"), 1);
    Dict sub;
    // Type 8 is a subtotal, a line without article, quantity or price.
    dicSetLong(sub, KEY("FormArtklType"), 8);
    const int i = doc(FaktKind::rechnung, {line(a, 100, 100), text, line(a, 100, 200), sub, line(a, 100, 50), sub});
    // A subtotal covers the lines since the previous one, 100 + 200 and later 50. The running
    // total is not reset by it and stands at 300 before the last article line.
    EXPECT_EQ(rowsText(totals(i).first(6)), rowsText(QStringList({"L 100 100 100 0", "T", "L 200 200 200 100", "S 300",
                                               "L 50 50 50 300", "S 50"})));
}

TEST_F(DocumentTotals, FiveCentRoundingOfTheVat)
{
    const Dict a = article("A", 0);
    // 19 % of 10 cents is 1.9 cents: ordinary rounding makes it 2, steps of five make it 0.
    const int i = doc(FaktKind::rechnung, {line(a, 100, 12, 1900)});  // net 0.10 at 19 %
    rec(i).set(FaktBit::netto, true);
    totals(i);
    EXPECT_EQ(rec(i).fSum_brutto, 12) << "VAT 0.019 is 0.02";
    prefSetBool(KEY("RappenRunden"), true);
    totals(i);
    EXPECT_EQ(rec(i).fSum_netto, 10);
    EXPECT_EQ(rec(i).fSum_brutto, 10) << "VAT 0.019 in steps of 5 cents is 0.00";
    // The switch is shared state; left on after the pass, it would change VAT worked out
    // elsewhere.
    EXPECT_FALSE(fiveCentVat()) << "only during the totals";
    // Without VAT only the line total is rounded, and 13 is nearer to 15 than to 10.
    const int j = doc(FaktKind::rechnung, {line(a, 100, 13, 0)});
    totals(j);
    EXPECT_EQ(rec(j).fSum_brutto, 15) << "line totals in steps of 5 cents";
}

TEST_F(DocumentTotals, ADocumentWithoutLines)
{
    const int i = addDoc(FaktKind::rechnung);
    // The discount is switched on, but with no lines there is no R row, and no VAT row either.
    rec(i).set(FaktBit::rabatt, true);
    docs().dict(i).set(KEY("RabProz"), Value(5.0));
    EXPECT_EQ(rowsText(totals(i)), rowsText(QStringList({"B1", "B2", "OS"})));
    EXPECT_EQ(rec(i).fSum_brutto, 0);
    EXPECT_EQ(rec(i).fSum_netto, 0);
    for (int s = 0; s < 7; ++s) EXPECT_EQ(slot(i, s), 0);
    // Net prices move the totals from the B sections to the N sections.
    rec(i).set(FaktBit::netto, true);
    EXPECT_EQ(rowsText(totals(i)), rowsText(QStringList({"N1", "N2", "N4", "OS"})));
}

TEST_F(DocumentTotals, LayoutPassesChangeNoArticleOrPersonSums)
{
    Dict a = article("A", 0);
    dicSetLong(a, KEY("Gewicht"), 2);
    Dict p = addPerson("Kunde");
    Dict l = line(a, 300, 1190, 1900);
    dicSetLong(l, KEY("FormArtklEkNetto"), 500);
    const int i = doc(FaktKind::rechnung, {l});
    rec(i).fPersLink = int32_t(linkOf(p));
    const int articlesBefore = arts->store().count();
    // Laying a document out again must not add up: after three passes the weight is 6 and not 18,
    // the profit 15.00 and not 45.00.
    for (int pass = 0; pass < 3; ++pass) totals(i);
    // 35.70 / 1.19 = 30.00 net, less 3 × 5.00 purchase price.
    EXPECT_EQ(dicMoney(docs().dict(i), KEY("Gewinn")), 1500) << "30.00 net less 15.00";
    EXPECT_DOUBLE_EQ(dicDouble(docs().dict(i), KEY("Gewicht")), 6.0) << "3 × 2, once per pass";
    EXPECT_EQ(arts->store().count(), articlesBefore);
    for (Key k : {KEY("Umsatz"), KEY("Gewinn"), KEY("Verkauft")}) EXPECT_EQ(dicLong(articleNow(a), k), 0);
    // The person is looked up again by link, so the check reads what the store holds after the
    // passes.
    const Dict person = pers->store().dict(pers->store().indexOfLink(linkOf(p)));
    for (Key k : {KEY("Umsatz"), KEY("Gewinn"), KEY("Käufe")}) EXPECT_EQ(dicLong(person, k), 0);
    // A pass must not leave its last line or article in the shared context. This has to be checked
    // here, because TearDown clears the context itself.
    EXPECT_FALSE(recordContext.artkl.has_value());
    EXPECT_FALSE(recordContext.formArtkl.has_value());
}
