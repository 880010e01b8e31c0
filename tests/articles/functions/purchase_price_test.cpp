/*
 * Checks net and gross purchase prices, and the reading and writing of supplier entries, against
 * cents worked out by hand. The fixture stores one article with two supplier entries, the first
 * with a net quantity scale, the second entered gross with its own price unit, and the tests vary
 * entry, quantity, factor and currency. Googletest builds a new fixture for every test, so p
 * starts afresh each time.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SupplierEntries.h"

#include <gtest/gtest.h>

namespace {
// The price is in cents but the threshold in whole units, while calcArtklEk takes its quantity in
// hundredths: 4999 is 49,99 units and still below the row from 50.
Value ekRow(int64_t price, int64_t units)
{
    Dict r;
    dicSetLong(r, KEY("ArtklEkPreis"), price);
    dicSetLong(r, KEY("ArtklEkAnzahl"), units);
    return Value(r);
}
} // namespace

// Figures by hand: 19 % (slot 2); net of gross 1190 = 1000; factor products cut
// toward zero, then the supplier's price unit rounds half away from zero.
class PurchasePrice : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        prefSetDouble(KEY("EuroFaktor"), 1.95583);
        p = article("Schraube");
        dicSetBool(p, KEY("Euro"), true);
        // Entry 0: 5,00 from 0, 4,50 from 10, 4,00 from 50 units. Entry 1: 11,90 gross per 10.
        Dict e0{{KEY("ArtklEkArray"), Value(Array{ekRow(500, 0), ekRow(450, 10), ekRow(400, 50)})}};
        Dict e1{{KEY("ArtklEkArray"), Value(Array{ekRow(1190, 0)})}};
        dicSetLong(e1, KEY("ArtklSaveEkBrutto"), 1);
        dicSetLong(e1, KEY("ArtklArtklLiefPE"), 10);
        p.set(KEY("ArtklLiefArray"), Value(Array{Value(e0), Value(e1)}));
    }
    Dict p;
};

TEST_F(PurchasePrice, NetTable)
{
    struct Case {
        const char* what;
        int64_t supplier, quantity;
        double factor;
        bool euro;
        int64_t cents;
    } cases[] = {
        {"row 0 without quantity", currentSupplier, noQuantity, noFactor, true, 500},
        {"49,99 units: the row from 10", 0, 4999, noFactor, true, 450},
        {"50 units: the row from 50", 0, 5000, noFactor, true, 400},
        {"a negative quantity has no row", 0, -100, noFactor, true, 0},
        {"an entry past the end", 5, noQuantity, noFactor, true, 0},
        {"an entry past the end, with quantity", 5, 100, noFactor, true, 0},
        {"entered gross: 1190 net is 1000", 1, noQuantity, noFactor, true, 1000},
        {"× 2,5 = 2975, per 10 = 297,5 → 298, net 250,42", 1, noQuantity, 2.5, true, 250},
        {"into the other currency: 5,00 × 1,95583 = 9,78", 0, noQuantity, noFactor, false, 978},
        {"factor cut toward zero: 500 × 0,333 = 166,5", 0, noQuantity, 0.333, true, 166},
    };
    for (const Case& c : cases)
        EXPECT_EQ(calcArtklEk(p, c.euro, c.supplier, c.quantity, c.factor), c.cents) << c.what;
    // In the table entry 1 gave 1000 because 1190 counted as gross. With the mark cleared 1190 is
    // net already, and the call without a supplier finds the entry through ArtklAktLiefPos. The
    // price unit of 10 has no effect while no factor is given.
    setLiefLong(p, 1, KEY("ArtklSaveEkBrutto"), 0);
    dicSetLong(p, KEY("ArtklAktLiefPos"), 1);
    EXPECT_EQ(calcArtklEk(p, true), 1190);  // the current entry, now net
}

// The order shows in the last cent: 595 becomes 1164 in the other currency and × 3 gives 3492,
// whereas 595 × 3 = 1785 converted afterwards would give 3491.
TEST_F(PurchasePrice, GrossAppliesCurrencyBeforeFactor)
{
    // Net 5,00 + 19 % = 5,95.
    EXPECT_EQ(calcArtklEkBrutto(p, true, 0), 595);
    // Entered gross: stays 11,90; × 2,5 = 29,75; per 10 = 2,975 → 2,98.
    EXPECT_EQ(calcArtklEkBrutto(p, true, 1, noQuantity, 2.5), 298);
    // 5,95 in the other currency is 11,64 (5,95 × 1,95583 = 11,637); × 3 = 34,92 (the net path: 5,00 × 3 → 29,34 net).
    EXPECT_EQ(calcArtklEkBrutto(p, false, 0, noQuantity, 3.0), 3492);
    EXPECT_EQ(calcArtklEk(p, false, 0, noQuantity, 3.0), 2934);
    EXPECT_EQ(calcArtklEkBrutto(p, true, 9), 0);
    EXPECT_EQ(profitEk(p, 4711), 4711);
}

TEST_F(PurchasePrice, SupplierEntryAccessors)
{
    Dict b = article("Lieferanten");
    EXPECT_EQ(liefLong(b, 3, KEY("LiefLink")), 0);
    EXPECT_EQ(liefString(b, 3, KEY("LiefName")), QString());
    EXPECT_EQ(liefDouble(b, 3, KEY("ArtklArtklLiefFaktor")), 0.0);
    // The reads above must not create entries: writing index 2 pads the list to three, but a
    // padding read of index 3 would have left four.
    setLiefString(b, 2, KEY("ArtklBestellNr"), QStringLiteral("B-77"));
    setLiefLong(b, 2, KEY("LiefLink"), 42);
    setLiefDouble(b, 2, KEY("ArtklArtklLiefFaktor"), 1.5);
    EXPECT_EQ(liefCount(b), 3);
    EXPECT_TRUE(liefEntry(b, 1)->isEmpty());  // padded with empty entries
    EXPECT_EQ(liefDouble(b, 2, KEY("ArtklArtklLiefFaktor")), 1.5);
    // Setting 0.0 removes the key instead of storing a zero.
    setLiefDouble(b, 2, KEY("ArtklArtklLiefFaktor"), 0.0);
    EXPECT_FALSE(liefEntry(b, 2)->contains(KEY("ArtklArtklLiefFaktor")));
    setSaveEkBrutto(b, 0, true);
    EXPECT_EQ(liefLong(b, 0, KEY("ArtklSaveEkBrutto")), 1);

    int64_t used = -1;
    EXPECT_EQ(liefBestellNr(b, 42, &used), QStringLiteral("B-77"));
    EXPECT_EQ(used, 2);
    // ArtklAktLiefPos is not set on this article, so entry 0 is the current one and used reports
    // that index.
    setLiefString(b, 0, KEY("ArtklBestellNr"), QStringLiteral("eigen"));
    EXPECT_EQ(liefBestellNr(b, 99, &used), QStringLiteral("eigen"));  // not a supplier of it: the current entry
    EXPECT_EQ(used, 0);
}
