/*
 * Checks the list of sold and bought lines that calcHistory gathers from the documents, and what
 * is done with it: narrowing by historyDisplay, totals by historySums and the text file of
 * writeHistoryFile. The tests build documents through doc() and ask through history(). calcHistory
 * returns an array of rows, and the later steps don't copy rows but pass around indexes into that
 * array, so the indexes hold only for the array they were made from. Quantities are in hundredths
 * of a piece and prices in cents, the price of a row being that of one piece.
 */
#include "documents/DocumentsFixture.h"

#include "documents/history/SalesHistory.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

namespace {
class SalesHistoryTest : public DocumentsFixture {
protected:
    // A document of the kind for the person, dated in its kind's slot, with the lines.
    int doc(int kind, const Dict& person, uint16_t date, std::initializer_list<Dict> ls, int32_t nr = 7,
            int32_t rechNr = 0)
    {
        const int i = addDoc(kind, {{kind, date}}, nr, rechNr);
        docs().record(i)->fPersLink = int32_t(linkOf(person));
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), persAdrName1Disp(person, 0));
        // lines(i) gives a handle on the document's own array, so what is appended here is in the
        // document at once.
        Array a = lines(i);
        for (const Dict& l : ls) a.append(Value(l));
        return i;
    }
    // The defaults ask the widest question: customer 0 stands for no particular customer, filter
    // -1 for every kind, and bundles are not searched for the articles inside.
    Array history(std::vector<Link> articles, Link customer = 0, int64_t filter = -1, bool bundles = false)
    {
        return calcHistory(docs(), *arts, HistoryRequest{std::move(articles), customer, filter, bundles});
    }
    static Dict row(const Array& rows, int i) { return rows.at(i).toDict(); }
    static int64_t num(const Array& rows, int i, const char* key) { return dicLong(row(rows, i), Key(key)); }
    static QString text(const Array& rows, int i, const char* key) { return dicString(row(rows, i), Key(key)); }
    static std::vector<int64_t> column(const Array& rows, const char* key)
    {
        std::vector<int64_t> out;
        for (int i = 0; i < rows.size(); ++i) out.push_back(num(rows, i, key));
        return out;
    }
    // A line without an article link, as free text in a document has.
    static Dict textLine(const QString& text)
    {
        Dict l;
        dicSetString(l, KEY("ArtklBezeich"), text);
        return l;
    }
};
} // namespace

TEST_F(SalesHistoryTest, TheLinesOfTheAskedArticlesWithTheirDocumentAndUnitPrices)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster")), bernd = addPerson(QStringLiteral("Bernd Beispiel"));
    Dict screw = article(QStringLiteral("Schraube"), 119), nut = article(QStringLiteral("Mutter"), 50);
    dicSetString(screw, KEY("ArtklNr"), QStringLiteral("S-1"));
    const uint16_t may = day(2026, 5, 4);
    const int invoice = doc(FaktKind::rechnung, anna, may,
                            {line(screw, 200, 1190), line(nut, 100, 500), line(screw, 0, 1190)}, 12, 2026001);
    const int offer = doc(FaktKind::angebot, bernd, day(2026, 4, 1), {line(screw, 150, 1190)}, 3);
    // Two documents that would match by article and kind but must stay out, one for being deleted,
    // the other for belonging to employee 99 while only one's own are shown.
    Dict gone = docs().dict(doc(FaktKind::rechnung, anna, may, {line(screw, 100, 1190)}));
    dicSetBool(gone, KEY("Deleted"), true);
    Dict colleagues = docs().dict(doc(FaktKind::rechnung, anna, may, {line(screw, 100, 1190)}));
    dicSetLong(colleagues, KEY("Mitarbeiter"), 99);
    prefSetBool(KEY("ShowOnlyOwnFakt"), true);

    const Array rows = history({linkOf(screw)});
    ASSERT_EQ(rows.size(), 2) << "a line of quantity 0, a deleted document and another employee's list nothing";
    EXPECT_EQ(num(rows, 0, "FaktLink"), docs().record(invoice)->f_link);
    EXPECT_EQ(num(rows, 0, "PersLink"), linkOf(anna));
    EXPECT_EQ(num(rows, 0, "ArtklLink"), linkOf(screw));
    EXPECT_EQ(num(rows, 0, "FaktArt"), FaktKind::rechnung);
    EXPECT_EQ(text(rows, 0, "Artikel"), "Schraube");
    EXPECT_EQ(text(rows, 0, "ArtklNr"), "S-1");
    EXPECT_EQ(text(rows, 0, "PersName"), "Anna Muster");
    EXPECT_EQ(num(rows, 0, "Date"), may);
    EXPECT_EQ(num(rows, 0, "RechNr"), 2026001) << "the invoice number where there is one";
    EXPECT_EQ(num(rows, 1, "RechNr"), 3) << "else the document number";
    EXPECT_EQ(num(rows, 0, "Anzahl"), 200);
    EXPECT_EQ(num(rows, 0, "Brutto"), 1190);
    // 1190 gross at 19 % is 1000 net. Both are prices of one piece: the quantity of 2 pieces is
    // not multiplied in.
    EXPECT_EQ(num(rows, 0, "Netto"), 1000);
    EXPECT_EQ(num(rows, 1, "FaktLink"), docs().record(offer)->f_link);

    // Two lines of the screw and one of the nut; several articles are taken together in one list.
    EXPECT_EQ(history({linkOf(screw), linkOf(nut)}).size(), 3);
}

TEST_F(SalesHistoryTest, OneCustomerListsEveryLineOfTheirDocumentsOnly)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster")), bernd = addPerson(QStringLiteral("Bernd Beispiel"));
    const Dict screw = article(QStringLiteral("Schraube"), 119);
    // Asked by customer, the history keeps what it leaves out when asked by article: the line with
    // quantity 0 and the text line. Hence three rows, with quantities 0, 0 and 300.
    doc(FaktKind::lieferschein, anna, day(2026, 3, 1), {line(screw, 0, 1190), textLine(QStringLiteral("Vielen Dank"))});
    doc(FaktKind::rechnung, bernd, day(2026, 3, 2), {line(screw, 100, 1190)});
    doc(FaktKind::rechnung, anna, day(2026, 3, 3), {line(screw, 300, 1190)});

    const Array rows = history({}, linkOf(anna));  // a text line asks nothing about a missing article
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(column(rows, "Anzahl"), (std::vector<int64_t>{0, 0, 300}));
    EXPECT_EQ(text(rows, 1, "Artikel"), "Vielen Dank");
    EXPECT_EQ(text(rows, 1, "ArtklNr"), "");
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(num(rows, i, "PersLink"), linkOf(anna));
}

TEST_F(SalesHistoryTest, PurchaseOrdersAndCreditNotesAreNegativeAndDiscountsComeOff)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster"));
    Dict screw = article(QStringLiteral("Schraube"), 119);
    Dict bought = line(screw, 100, 1190);
    // A purchase order shows the purchase price, kept net: 400 plus 19 % is 476. The line's sale
    // price of 1190 must not appear in its row.
    dicSetLong(bought, KEY("FormArtklEkNetto"), 400);
    doc(FaktKind::bestellung, anna, day(2026, 2, 1), {bought});  // dated as a purchase order
    doc(FaktKind::gutschrift, anna, day(2026, 2, 2), {line(screw, 100, 1190)});
    Dict discounted = line(screw, 100, 1000);
    dicSetLong(discounted, KEY("FormArtklRabatt"), 1000);  // 10 %
    const int withDiscount = doc(FaktKind::rechnung, anna, day(2026, 2, 3), {discounted});
    // The document discount is switched on by this bit, while its rate stands in RabProz below.
    // The two discounts follow each other: 1000 less 10 % is 900, and 900 less 5 % is 855; added
    // up to 15 % they would give 850.
    docs().record(withDiscount)->set(FaktBit::rabatt, true);
    Dict d = docs().dict(withDiscount);
    dicSetDouble(d, KEY("RabProz"), 5.0);

    const Array rows = history({linkOf(screw)});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(num(rows, 0, "Brutto"), -476) << "the purchase price made gross, negative";
    EXPECT_EQ(num(rows, 0, "Netto"), -400);
    EXPECT_EQ(num(rows, 1, "Brutto"), -1190) << "a credit note's sale price, negative";
    EXPECT_EQ(num(rows, 2, "Brutto"), 855) << "10.00 less 10 %, less 5 % of the document";

    // Set after the line was made, and still it counts: the history looks at the article as it is
    // now. The line's own 10 % stays, so 1000 becomes 900.
    dicSetBool(screw, KEY("NoRabatt"), true);
    EXPECT_EQ(num(history({linkOf(screw)}), 2, "Brutto"), 900) << "an article without document discount";
}

TEST_F(SalesHistoryTest, TheKindFilterTakesTheRemindersWithTheInvoices)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster"));
    const Dict screw = article(QStringLiteral("Schraube"), 119);
    // Made in ascending order of the kind numbers, so the columns expected below can be written in
    // the same order.
    for (int kind : {FaktKind::angebot, FaktKind::rechnung, FaktKind::erinnerung, FaktKind::mahnung,
                     FaktKind::letzteMahnung, FaktKind::gutschrift})
        doc(kind, anna, day(2026, 1, 10), {line(screw, 100, 1190)});
    const struct {
        int64_t filter;
        std::vector<int64_t> kinds;
    } cases[] = {
        {-1, {0, 4, 5, 6, 7, 9}},
        {FaktKind::rechnung, {4, 5, 6, 7}},
        {FaktKind::erinnerung, {5}},
        {FaktKind::gutschrift, {9}},
        {FaktKind::auftrag, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(column(history({linkOf(screw)}, 0, c.filter), "FaktArt"), c.kinds) << "filter " << c.filter;
}

TEST_F(SalesHistoryTest, BundleLinesCountTheMarkedArticlesInside)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster"));
    const Dict part = article(QStringLiteral("Teil"), 50);
    const Dict set = article(QStringLiteral("Satz"), 300);
    Dict l = line(set, 300, 3000);
    // Each set holds 200, that is 2 parts, and the line sells 300, that is 3 sets. Both are in
    // hundredths, so the product must be divided by 100 once: 200 × 300 / 100 = 600.
    l.set(KEY("ArtklBundleArray"), Value(Array{Value(Dict{{KEY("ArtklLink"), Value::int64(linkOf(part))},
                                                          {KEY("ArtklAnzahl"), Value::int64(200)}})}));
    const int invoice = doc(FaktKind::rechnung, anna, day(2026, 6, 1), {l});
    // The part is also marked in the article table, besides being named in the request. The first
    // check below shows that a mark alone doesn't bring bundles in.
    arts->store().setMarked(arts->store().indexOfLink(linkOf(part)), true);

    EXPECT_TRUE(history({linkOf(part)}).isEmpty()) << "without the setting only the article's own lines";
    const Array rows = history({linkOf(part)}, 0, -1, true);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(num(rows, 0, "Anzahl"), 600) << "twice per set, three sets";
    EXPECT_EQ(text(rows, 0, "Artikel"), "(in Bundle Satz)");
    EXPECT_TRUE(dicBool(docs().dict(invoice), KEY("Aktiv")));
    // Here no article is asked for, so there is nothing to look for inside the bundle, and the
    // line keeps its own name and quantity in spite of the setting.
    const Array ofAnna = history({}, linkOf(anna), -1, true);
    ASSERT_EQ(ofAnna.size(), 1) << "with a customer the bundle counts as its own line";
    EXPECT_EQ(text(ofAnna, 0, "Artikel"), "Satz");
    EXPECT_EQ(num(ofAnna, 0, "Anzahl"), 300);
}

TEST_F(SalesHistoryTest, PeriodAndSearchNarrowTheRows)
{
    const Dict anna = addPerson(QStringLiteral("Anna Muster")), bernd = addPerson(QStringLiteral("Bernd Beispiel"));
    const Dict screw = article(QStringLiteral("Schraube verzinkt"), 119);
    doc(FaktKind::rechnung, anna, day(2026, 1, 31), {line(screw, 100, 1190)});
    doc(FaktKind::rechnung, bernd, day(2026, 2, 1), {line(screw, 100, 1190)});
    doc(FaktKind::rechnung, anna, day(2026, 3, 1), {line(screw, 100, 1190)});
    const Array rows = history({linkOf(screw)});
    const struct {
        int64_t start, end;
        const char* search;
        std::vector<int> shown;
    } cases[] = {
        {0, 65535, "", {0, 1, 2}},
        {day(2026, 1, 31), day(2026, 2, 1), "", {0, 1}},  // both end days count
        {day(2026, 2, 2), 65535, "", {2}},
        {0, 65535, "MUSTER", {0, 2}},
        {0, 65535, "verzinkt  bernd", {1}},  // every word, in the article or the customer
        {0, 65535, "schraube kupfer", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(historyDisplay(rows, c.start, c.end, QString::fromUtf8(c.search)), c.shown) << c.search;
}

TEST_F(SalesHistoryTest, TheSumsOfTheChosenRowsAreExact)
{
    Array rows;
    // Takes rows by reference, so it goes on working after rows is given a new array further down.
    const auto add = [&rows](int64_t anzahl, int64_t brutto, int64_t netto) {
        rows.append(Value(Dict{{KEY("Anzahl"), Value::int64(anzahl)},
                               {KEY("Brutto"), Value::int64(brutto)},
                               {KEY("Netto"), Value::int64(netto)}}));
    };
    add(150, 333, 280);
    add(250, 1190, 1000);
    add(100, -999, -840);
    // 1.5 × 2.80 = 4.20 and 1.5 × 3.33 = 4.995, an exact half that goes toward zero: 4.99.
    const struct {
        std::vector<int> chosen;
        int64_t anzahl, netto, brutto;
    } cases[] = {
        {{0, 1}, 4, 420 + 2500, 499 + 2975},  // 1.5 and 2.5 pieces: 4
        {{0, 2}, 2, 420 - 840, 499 - 999},    // 1.5 and 1.0 pieces: 2
        {{}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const HistorySums s = historySums(rows, c.chosen);
        EXPECT_EQ(s.anzahl, c.anzahl) << c.chosen.size();
        EXPECT_EQ(s.netto, c.netto) << c.chosen.size();
        EXPECT_EQ(s.brutto, c.brutto) << c.chosen.size();
    }
    EXPECT_EQ(historyInfoText(historySums(rows, {1})), "Summe Anzahl: 2  Nettosumme: 25,00   Bruttosumme: 29,75");
    rows = Array();
    // 1000 pieces at 1234.56 show that the sums get thousands separators, while the count of
    // pieces gets none.
    add(100000, 123456, 100000);
    EXPECT_EQ(historyInfoText(historySums(rows, {0})),
              "Summe Anzahl: 1000  Nettosumme: 1.000.000,00   Bruttosumme: 1.234.560,00");
}

TEST_F(SalesHistoryTest, TheFileIsTabSeparatedUtf8WithAByteOrderMark)
{
    const Dict anna = addPerson(QStringLiteral("Jürgen Größe"));
    const Dict screw = article(QStringLiteral("Schraube \"M6\""), 119);
    doc(FaktKind::rechnung, anna, day(2026, 12, 19), {line(screw, 150, 123456)}, 5, 2026017);
    doc(FaktKind::gutschrift, anna, day(2026, 12, 20), {line(screw, 100, 1190)}, 6);
    const Array rows = history({linkOf(screw)});
    const QString path = dataFolder() + "Artikel-History.txt";
    // The rows are written in the order of the indexes handed over, here the later one first; the
    // file does no sorting of its own.
    ASSERT_TRUE(writeHistoryFile(path, rows, {1, 0}, docs().formArtArray()).ok());
    EXPECT_EQ(fileBytes(path),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("Datum\tArt\tNr.\tAnzahl\tBrutto\tNetto\tArtikel\tKunde\n"
                                                         "20.12.26\tGutschrift\t6\t1\t-11,90\t-10,00\tSchraube \"M6\"\tJürgen Größe\n"
                                                         "19.12.26\tRechnung\t2026017\t1,5\t1.234,56\t1.037,45\tSchraube \"M6\"\tJürgen Größe\n")
                                               .toUtf8());
}
