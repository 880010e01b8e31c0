/*
 * Checks how many bundles the members' stock allows, the stock text, and the target stock in its
 * manual and automatic form. The functions write Bestand and SollAuto back into the articles, and
 * the tests read the results from there. Invoiced quantities come from a fake document service and
 * today is set to a fixed day, so the automatic targets can be worked out beforehand.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/Stock.h"
#include "articles/functions/TargetStock.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

class Stock : public ArticlesFixture {
protected:
    // Both figures are in hundredths of a unit; a soll of -1 marks an article that keeps no stock.
    Dict stocked(const QString& name, int64_t bestand, int64_t soll)
    {
        Dict a = article(name);
        dicSetLong(a, KEY("Bestand"), bestand);
        dicSetLong(a, KEY("SollMan"), soll);
        return a;
    }
};

TEST_F(Stock, BundleStockFromItsMembers)
{
    Dict a = stocked("A", 500, 100), b = stocked("B", 120, 100), free = stocked("Ohne Lager", 0, -1);
    Dict bundle = stocked("Bundle", 0, 100);
    bundle.set(KEY("ArtklBundleArray"), Value(Array{member(a, 200), member(b, 50), member(free, 100)}));
    // min(5,00 / 2,00, 1,20 / 0,50) = min(2, 2).
    EXPECT_EQ(bundleBestand(*arts, bundle), 2);
    changeFlags().clearAll();
    updateBundleBestand(*arts);
    EXPECT_EQ(dicLong(bundle, KEY("Bestand")), 200);
    EXPECT_TRUE(dicBool(bundle, KEY("Changed")));
    // 1,20 / 0,50 = 2,4 was cut to 2; now 0,99 / 0,50 = 1,98 is cut to 1 rather than rounded.
    dicSetLong(b, KEY("Bestand"), 99);  // one bundle less
    EXPECT_EQ(bundleBestand(*arts, bundle), 1);

    // Members that keep no stock, have no quantity or are gone do not limit.
    Dict open = stocked("Offen", 0, 100);
    Value gone = member(a, 100);
    setLong(gone, KEY("ArtklLink"), 0x7777);
    open.set(KEY("ArtklBundleArray"), Value(Array{member(free, 100), member(a, 0), gone}));
    EXPECT_EQ(bundleBestand(*arts, open), unlimitedBundles);
    Dict notKept = stocked("Bundle ohne Soll", 0, 0);
    // Member a has stock for five, but with a target of 0 updateBundleBestand leaves the bundle's
    // own stock as it is.
    notKept.set(KEY("ArtklBundleArray"), Value(Array{member(a, 100)}));
    updateBundleBestand(*arts);
    EXPECT_EQ(dicLong(open, KEY("Bestand")), unlimitedBundles * 100);
    EXPECT_EQ(dicLong(notKept, KEY("Bestand")), 0);
}

TEST_F(Stock, TextsAndTarget)
{
    Dict a = stocked("A", 550, 0);
    EXPECT_EQ(bestandText(a), QStringLiteral(" (5,5)"));
    dicSetLong(a, KEY("Auftrag"), 200);
    dicSetLong(a, KEY("Bestellt"), 300);
    EXPECT_EQ(bestandText(a), QStringLiteral(" (5,5-2+3)"));
    dicSetLong(a, KEY("SollMan"), -1);
    EXPECT_EQ(bestandText(a), QString());

    dicSetLong(a, KEY("SollMan"), 1000);
    dicSetLong(a, KEY("SollAuto"), 400);
    EXPECT_EQ(artklSoll(a), 1000);
    // With this interval set, artklSoll returns SollAuto instead of SollMan.
    prefSetLong(KEY("SollIntervall"), 4);
    EXPECT_EQ(artklSoll(a), 400);
}

TEST_F(Stock, AutomaticTargetFromTheInvoicesOfTheWindow)
{
    FakeArticleDocuments docs;
    setDocumentServices(&docs);
    setToday(qdateOfDayNumber(40000));
    Dict sold = stocked("Verkauft", 0, 0), little = stocked("Wenig", 0, 10), free = stocked("Kein Lager", 0, -1);
    Dict old = stocked("Alt", 0, 0);
    // A leftover target on an article without invoices; the runs of the table have to set it back
    // to 0.
    dicSetLong(old, KEY("SollAuto"), 777);
    docs.invoiced = {{linkOf(sold), 1000}, {linkOf(little), 1}, {linkOf(free), 500}, {0x7777, 300}};

    struct Case {
        int64_t value;
        std::pair<int, int> window;
        int64_t sold, little;
    } cases[] = {
        {1, {39986, 40000}, 1000, 1},
        {4, {39910, 40000}, 1000, 1},
        {5, {39910, 40000}, 400, 100},  // a third, rounded up to whole units: 3,33 → 4; 0,0033 → 1
        {6, {39635, 39665}, 1000, 1},
        {7, {39635, 39725}, 400, 100},
        {8, {0, 40000}, 1000, 1},
    };
    // Values 4 and 5 ask for the same 90 days, but 5 takes a third: 1000 / 3 = 333,3, rounded up
    // to 400. Values 6 and 7 start 365 days before today.
    for (const Case& c : cases) {
        setSollIntervall(*arts, c.value);
        EXPECT_EQ(docs.window, c.window) << c.value;
        EXPECT_EQ(dicLong(sold, KEY("SollAuto")), c.sold) << c.value;
        EXPECT_EQ(dicLong(little, KEY("SollAuto")), c.little) << c.value;
        EXPECT_EQ(dicLong(free, KEY("SollAuto")), 0) << c.value;  // keeps no stock
        EXPECT_EQ(dicLong(old, KEY("SollAuto")), 0) << c.value;
    }
    // Off: the targets stay as they were and the manual one is in force.
    docs.window = {-1, -1};
    // The window still at -1 shows that no invoices are asked for. SollAuto keeps the 1000 from
    // the run with value 8.
    setSollIntervall(*arts, 0);
    EXPECT_EQ(docs.window, std::make_pair(-1, -1));
    EXPECT_EQ(dicLong(sold, KEY("SollAuto")), 1000);
    EXPECT_EQ(artklSoll(sold), 0);
}
