/*
 * Exercises the supplier entries of an article, where each entry has its own purchase price rows
 * and ArtklAktLiefPos holds the index of the current one. Most tests build a bare Dict outside the
 * list, call the functions on it directly and read the result back through the row helpers. The
 * fixture supplies the VAT table, the persons and the queued prompts; the web address test needs
 * none of these.
 */
#include "articles/ArticlesFixture.h"
#include "articles/edit/PurchaseTable.h"
#include "articles/edit/SupplierSection.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"

#include <gtest/gtest.h>

namespace {
class SupplierSectionTest : public ArticlesFixture {
protected:
    Dict threeSuppliers()
    {
        Dict a;
        // Writing a price to an entry that doesn't exist yet creates it, so counting upwards gives
        // three entries with 100, 200 and 300 in row 0.
        for (int i = 0; i < 3; ++i) setArtklEk(a, i, 0, 100 * (i + 1));
        return a;
    }
};
} // namespace

TEST_F(SupplierSectionTest, AnArticleWithoutEntriesGetsOneAndAnIndexPastThemIsRefused)
{
    Dict bare;
    // Even an empty article comes out with one entry and one price row, so entry 0, row 0 can be
    // shown at once.
    EXPECT_TRUE(prepareSupplierEntries(bare));
    EXPECT_EQ(liefCount(bare), 1);
    EXPECT_EQ(purchaseRowCount(bare, 0), 1);

    Dict past = threeSuppliers();
    // Three entries have the indexes 0 to 2, so 3 is the first one past the end.
    dicSetLong(past, KEY("ArtklAktLiefPos"), 3);
    prompts.expectMessage();
    EXPECT_FALSE(prepareSupplierEntries(past));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Lieferanten-Array < Idx"));
}

TEST_F(SupplierSectionTest, DeletingKeepsOneEntryAndStoresWhichIsCurrent)
{
    Dict a = threeSuppliers();
    dicSetLong(a, KEY("ArtklAktLiefPos"), 2);
    EXPECT_TRUE(deleteSupplierEntry(a));  // the last one: entry 0 is current
    EXPECT_EQ(aktLiefPos(a), 0);
    EXPECT_TRUE(prepareSupplierEntries(a)) << "the next opening finds its entry";
    EXPECT_TRUE(deleteSupplierEntry(a));  // the first one: the next moves up
    EXPECT_EQ(aktLiefPos(a), 0);
    // The first deletion took the entry with 300 and the second the one with 100, so the entry
    // with 200 now stands at index 0.
    EXPECT_EQ(artklEk(a, 0, 0), 200);
    prompts.expectMessage();
    EXPECT_FALSE(deleteSupplierEntry(a));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Ein Lieferant muß vorhanden bleiben"));
    EXPECT_EQ(liefCount(a), 1);

    // The new entry is appended, becomes the current one and already has a price row. The return
    // value is its index.
    EXPECT_EQ(newSupplierEntry(a), 1);
    EXPECT_EQ(aktLiefPos(a), 1);
    EXPECT_EQ(purchaseRowCount(a, 1), 1);
}

TEST_F(SupplierSectionTest, TheEntriesAreTitledByPriceAndSupplier)
{
    Dict holz = add(QStringLiteral("Holz GmbH"));
    Dict a = threeSuppliers();
    setArtklEk(a, 1, 0, 123456);
    // setEntrySupplier takes no index and writes to the current entry, so this one must be chosen
    // first.
    dicSetLong(a, KEY("ArtklAktLiefPos"), 1);
    setEntrySupplier(a, *pers, linkOf(holz));
    EXPECT_EQ(liefString(a, 1, KEY("LiefName")), QStringLiteral("Holz GmbH"));
    // The price of 123456 cents appears only beside a supplier. The outer entries have prices too,
    // but their title says just that the supplier is missing.
    EXPECT_EQ(supplierEntryTitles(a, *pers),
              (std::vector<QString>{"Kein Lieferant", "1.234,56 / Holz GmbH", "Kein Lieferant"}));
    // A link of 0 removes the key instead of storing a zero.
    setEntrySupplier(a, *pers, 0);
    EXPECT_FALSE(liefEntry(a, 1)->contains(KEY("LiefLink")));
}

TEST_F(SupplierSectionTest, PurchaseCellsShowAndTakeEitherSideOfTheRate)
{
    Dict a;
    dicSetLong(a, KEY("MwstIdx"), 2);  // 19 %
    setArtklEk(a, 0, 0, 1000);
    addPurchaseRow(a, 0);
    EXPECT_EQ(purchaseCell(a, 0, 0, QStringLiteral("Anzahl")), QString()) << "row 0 without a threshold";
    EXPECT_EQ(purchaseCell(a, 0, 1, QStringLiteral("Anzahl")), QStringLiteral("0"));
    EXPECT_EQ(purchaseCell(a, 0, 1, QStringLiteral("Name")), QStringLiteral("EK 2"));
    EXPECT_EQ(purchaseCell(a, 0, 0, QStringLiteral("Brutto")), QStringLiteral("11,90"));
    EXPECT_EQ(purchaseCell(a, 0, 0, QStringLiteral("Spalte")), QStringLiteral(" ? ? ?"));
    // Row 0 takes no threshold, whereas row 1 accepts one at the end of this test.
    EXPECT_FALSE(setPurchaseCell(a, 0, 0, QStringLiteral("Anzahl"), QStringLiteral("5")));

    const struct {
        bool savedGross;
        const char* column;
        const char* typed;
        int64_t stored;
    } edits[] = {
        {true, "Netto", "11,90", 1416},  // entered gross: the net typed is made gross
        {true, "Brutto", "11,90", 1190},
        {false, "Brutto", "11,90", 1000},
        {false, "Netto", "1.234,50", 123450},
    };
    // The flag is set before the cell because it decides the conversion. A net 11,90 on a gross
    // price gives 1190 * 1.19 = 1416.1, stored as 1416; a gross 11,90 on a net price gives 1190 /
    // 1.19 = 1000.
    for (const auto& c : edits) {
        setSaveEkBrutto(a, 0, c.savedGross);
        EXPECT_TRUE(setPurchaseCell(a, 0, 0, QString::fromUtf8(c.column), QString::fromUtf8(c.typed)));
        EXPECT_EQ(artklEk(a, 0, 0), c.stored) << c.column << " " << c.typed;
    }
    EXPECT_TRUE(setPurchaseCell(a, 0, 1, QStringLiteral("Anzahl"), QStringLiteral("10")));
    EXPECT_EQ(purchaseCell(a, 0, 1, QStringLiteral("Anzahl")), QStringLiteral("10"));
}

TEST_F(SupplierSectionTest, RemovingPurchaseRowsRemovesEverySelectedOneButNeverTheFirst)
{
    Dict a;
    for (int j = 0; j < 4; ++j) setArtklEk(a, 0, j, 100 + j);
    prompts.expectMessage();
    EXPECT_FALSE(removePurchaseRows(a, 0, {}));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Bitte erst einen Preis markieren"));
    prompts.expectMessage();
    // One forbidden row refuses the whole selection: row 2 stays as well, and the count is still
    // 4.
    EXPECT_FALSE(removePurchaseRows(a, 0, {0, 2}));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Der erste Preis kann nicht gelöscht werden"));
    EXPECT_EQ(purchaseRowCount(a, 0), 4);

    prompts.answer(QStringLiteral("Ja"));
    // The selection is unsorted on purpose. Rows 3 and 1 leave the prices 100 and 102, so 102
    // moves up to row 1 whichever order they were passed in.
    EXPECT_TRUE(removePurchaseRows(a, 0, {3, 1}));
    EXPECT_EQ(purchaseRowCount(a, 0), 2);
    EXPECT_EQ(artklEk(a, 0, 1), 102);
}

TEST(SupplierArticleUrl, TheOrderNumberIsEncodedWholeAndOnlyWebAddressesOpen)
{
    // An address without a scheme gets http, a trailing slash isn't doubled and a blank number
    // gives no link. Unencoded, the & and # of a number would split the query or start a fragment.
    const struct {
        const char* url;
        const char* nr;
        const char* expected;  // empty: none
    } cases[] = {
        {"https://holz.example/", "A 12&x=1#top", "https://holz.example/artd/?A%2012%26x%3D1%23top"},
        {"holz.example", "4711", "http://holz.example/artd/?4711"},
        {"file:///etc", "4711", ""},
        {"javascript:alert(1)", "4711", ""},
        {"https://holz.example", " ", ""},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> u = supplierArticleUrl(QString::fromUtf8(c.url), QString::fromUtf8(c.nr));
        // The encoded form is compared because the escapes are what is being tested. No result
        // becomes an empty string, matching the empty expectation.
        EXPECT_EQ(u ? QString::fromLatin1(u->toEncoded()) : QString(), QString::fromUtf8(c.expected)) << c.url;
    }
}
