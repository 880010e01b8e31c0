/*
 * Checks which articles the list shows for each kind of filter, search text and group. The setup
 * builds articles that differ in stock, orders, reminder and state, so that a filter can be told
 * by the names it returns. The tests go through shown() and compare those names in display order.
 * Others change records, preferences or the fake documents' figures between two calls, to prove
 * that the display follows them and that computed sales figures stay out of the records.
 */
#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleListFixture.h"
#include "articles/store/ArticleRemove.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

using namespace ArticleFilter;

class ArticleFilters : public ArticleListFixture {
protected:
    void SetUp() override
    {
        ArticleListFixture::SetUp();
        // Stock plus goods on order is compared with the target: 400 + 500 = 900 is below 1000,
        // while 400 + 600 = 1000 just reaches it.
        below = stock("Unter Soll", 400, 1000, 500, 0);
        covered = stock("Gedeckt", 400, 1000, 600, 0);
        // Without a target it cannot fall below one, but 100 in stock and 100 on order do not
        // cover the 300 in orders.
        orders = stock("Aufträge offen", 100, 0, 100, 300);
        inactive = article("Inaktiver Artikel");
        dicSetBool(inactive, KEY("Inaktiv"), true);
        reminder = article("Erinnerung fällig");
        // One day before the program clock's present, so the reminder is due whatever day the test
        // runs.
        reminder.set(KEY("RemindTime"), Value(dateOfDateTime(programClock().now().addDays(-1))));
        deleted = article("Gelöscht");
        // Removed before the Changed keys are cleared, so that nothing the removal leaves there
        // reaches the tests.
        removeArtkl(*arts, deleted, true, true);
        // Only these two count as changed since the last save.
        for (const Value& v : arts->artklArray().items()) v.toDict().remove(KEY("Changed"));
        dicSetBool(orders, KEY("Changed"), true);
        dicSetBool(deleted, KEY("Changed"), true);
        dicSetLong(reminder, KEY("Verkauft"), 999);  // a stored running figure
    }
    Dict stock(const QString& name, int64_t bestand, int64_t soll, int64_t bestellt, int64_t auftrag)
    {
        Dict a = article(name);
        dicSetLong(a, KEY("Bestand"), bestand);
        dicSetLong(a, KEY("SollMan"), soll);
        dicSetLong(a, KEY("Bestellt"), bestellt);
        dicSetLong(a, KEY("Auftrag"), auftrag);
        return a;
    }
    Dict below, covered, orders, inactive, reminder, deleted;
};

TEST_F(ArticleFilters, EachFilterShowsWhatItNames)
{
    // The inactive and the deleted article are missing from the ordinary lists. The deleted one
    // also carries Changed, yet the filter for changed articles leaves it out.
    const QStringList live = {"Unter Soll", "Gedeckt", "Aufträge offen", "Erinnerung fällig"};
    struct Case {
        int64_t filter;
        QStringList names;
    } cases[] = {
        {All, live},
        {BelowTarget, {"Unter Soll"}},  // 4,00 + 5,00 < 10,00, but 4,00 + 6,00 is not
        {OrdersNotCovered, {"Aufträge offen"}},
        {BelowTargetOrOrders, {"Unter Soll", "Aufträge offen"}},
        {DueReminders, {"Erinnerung fällig"}},
        {Changed, {"Aufträge offen"}},
        {Deleted, {"Gelöscht"}},
        {Nothing, {}},
    };
    // The cases run once each, and the check after the loop relies on that: the recalculations add
    // up over the three filters that need them.
    for (const Case& c : cases) EXPECT_EQ(shown(c.filter), c.names) << c.filter;
    EXPECT_EQ(docs.recalcs, 3);  // the orders are recomputed for 1, 2 and 3

    prefSetBool(KEY("ShowInaktiveArtikel"), true);
    // The four live articles and the inactive one.
    EXPECT_EQ(shown(All).size(), 5);
    EXPECT_TRUE(list->isActiv(inactive));
    prefSetBool(KEY("ShowInaktiveArtikel"), false);
    EXPECT_FALSE(list->isActiv(inactive));

    // Either key makes an article count as not synchronised. The empty SyncArray is enough, and
    // the deleted article is listed too.
    covered.set(KEY("ChangeSet"), Value(IndexSet{1}));
    deleted.set(KEY("SyncArray"), Value(Array()));
    EXPECT_EQ(shown(NotSynchronised), QStringList({"Gedeckt", "Gelöscht"}));
}

TEST_F(ArticleFilters, SearchWordsInAnyOrderAndInEveryField)
{
    Dict a = article("Schraube verzinkt M8", "S-100");
    setLong(dicArray(a, KEY("ArtklLiefArray")).at(0), KEY("LiefLink"), 5);
    // The entry is a handle into the article's own array, so the order number set on it belongs to
    // the article.
    Dict entry = dicArray(a, KEY("ArtklLiefArray")).at(0).toDict();
    dicSetString(entry, KEY("ArtklBestellNr"), QStringLiteral("LF-778"));
    dicSetString(a, KEY("ArtklEAN"), QStringLiteral("4006381333931"));
    dicSetString(a, KEY("Remark"), QStringLiteral("Restposten"));
    dicArray(a, KEY("ArtklTextArray")).at(0).toDict().set(KEY("ArtklTextText"), Value(RichText(QStringLiteral("rostfrei"))));
    // The fields were written straight into the dictionaries, so the store has to be told that the
    // record changed.
    arts->store().setChanged(a);
    for (const char* words : {"m8 schraube", "verzinkt SCHRAUBE", "s-100", "lf-778", "4006381", "restposten", "rostfrei"})
        EXPECT_EQ(shown(All, QString::fromUtf8(words)), QStringList{"Schraube verzinkt M8"}) << words;
    // The words are joined by "and": "schraube" alone would match, but no field holds "mutter".
    EXPECT_EQ(shown(All, QStringLiteral("schraube mutter")), QStringList());
    // Only name, number and order numbers.
    prefSetBool(KEY("SearchOnlyBezeich"), true);
    // The order number is still searched under the narrow setting, while the info text is not.
    // Switching the setting back must bring the text hit back without any change to the article.
    EXPECT_EQ(shown(All, QStringLiteral("lf-778")).size(), 1);
    EXPECT_EQ(shown(All, QStringLiteral("rostfrei")).size(), 0);
    prefSetBool(KEY("SearchOnlyBezeich"), false);
    EXPECT_EQ(shown(All, QStringLiteral("rostfrei")).size(), 1);
}

TEST_F(ArticleFilters, SupplierChosenInThePersonList)
{
    Dict mine = article("Von Lieferant 5"), other = article("Von Lieferant 6");
    setLong(dicArray(mine, KEY("ArtklLiefArray")).at(0), KEY("LiefLink"), 5);
    setLong(dicArray(other, KEY("ArtklLiefArray")).at(0), KEY("LiefLink"), 6);
    // The value is compared with the LiefLink of the articles' supplier entries.
    arts->context().supplierFilter = 5;
    // The articles without any supplier stay; those of others go.
    EXPECT_EQ(shown(All), QStringList({"Unter Soll", "Gedeckt", "Aufträge offen", "Erinnerung fällig", "Von Lieferant 5"}));
    arts->context().supplierFilter = 99;  // a supplier who has no articles
    // The four live articles from the setup have no supplier, so they remain even for one who
    // delivers nothing.
    EXPECT_EQ(shown(All).size(), 4);
}

TEST_F(ArticleFilters, BundlesOfMarkedArticlesWhateverTheSearch)
{
    Dict part = article("Teil");
    Dict set1 = article("Set eins"), set2 = article("Set zwei"), other = article("Anderes Set");
    set1.set(KEY("ArtklBundleArray"), Value(Array{member(part, 100)}));
    // This set holds the marked part as its second member, so a match on the first member alone
    // would miss it.
    set2.set(KEY("ArtklBundleArray"), Value(Array{member(below, 100), member(part, 200)}));
    other.set(KEY("ArtklBundleArray"), Value(Array{member(below, 100)}));
    // Being inactive does not hide a bundle from this filter, and neither does a search text that
    // fits nothing.
    dicSetBool(set2, KEY("Inaktiv"), true);
    mark(part);
    EXPECT_EQ(shown(BundlesOfMarked, QStringLiteral("nichts passt")), QStringList({"Set eins", "Set zwei"}));
}

TEST_F(ArticleFilters, SalesFiguresAreShownNotStored)
{
    // The orders article has an entry with zeros only. That counts as not sold, just like having
    // no entry.
    docs.figures = {{linkOf(below), {250, 5000, 1200}}, {linkOf(orders), {0, 0, 0}}};
    EXPECT_EQ(shown(SoldInMarkedDocuments), QStringList{"Unter Soll"});
    EXPECT_EQ(docs.modes.back(), 0);
    EXPECT_EQ(list->verkauft(below), 250);
    EXPECT_EQ(list->umsatz(below), 5000);
    // The figures come from the list while a sales filter is active. An article without an entry
    // reads 0, although 999 is stored in its record.
    EXPECT_EQ(list->verkauft(reminder), 0);  // nothing sold in the documents
    EXPECT_EQ(dicLong(reminder, KEY("Verkauft")), 999);  // the record keeps its own
    EXPECT_FALSE(below.contains(KEY("Verkauft")));
    EXPECT_EQ(shown(SoldToCustomer), QStringList{"Unter Soll"});
    // The two sales filters ask the documents in different modes, 0 before and 1 here.
    EXPECT_EQ(docs.modes.back(), 1);
    // Alt: the articles the customer did not buy.
    EXPECT_EQ(shown(SoldToCustomer, QString(), true), QStringList({"Gedeckt", "Aufträge offen", "Erinnerung fällig"}));
    // Another filter shows the stored figures again.
    shown(All);
    EXPECT_EQ(list->verkauft(reminder), 999);
}

TEST_F(ArticleFilters, GroupsConditionsAndCombinations)
{
    // Filter numbers follow the order of these calls: the first group is FirstGroup, the fourth
    // FirstGroup + 3. The Links 1 to 4 are what the articles and the combination refer to.
    Dict g1 = group(QStringLiteral("Schrauben"), 1), g2 = group(QStringLiteral("Lager"), 2);
    below.set(KEY("GroupIdxSet"), Value(IndexSet{1}));
    covered.set(KEY("GroupIdxSet"), Value(IndexSet{1, 2}));
    // Condition: stock at least 2,00.
    Dict cond = group(QStringLiteral("Viel Bestand"), 3);
    cond.set(KEY("GroupCondition"), Value(true));
    dicSetLong(cond, KEY("ConditionField"), 3);
    dicSetLong(cond, KEY("ConditionOperator"), 3);
    // The value is text with a decimal comma and is compared with stock in hundredths, so "2,00"
    // means 200 against a Bestand of 400.
    dicSetString(cond, KEY("ConditionValue"), QStringLiteral("2,00"));
    Dict combi = group(QStringLiteral("Schrauben ohne Lager"), 4);
    dicSetBool(combi, KEY("Combination"), true);
    combi.set(KEY("CombiPosIdxSet"), Value(IndexSet{1}));
    // The combination takes members of group 1 that are not in group 2. Both articles are in 1,
    // the covered one is also in 2, so one remains.
    combi.set(KEY("CombiNegIdxSet"), Value(IndexSet{2}));

    EXPECT_EQ(shown(FirstGroup), QStringList({"Unter Soll", "Gedeckt"}));
    EXPECT_EQ(shown(FirstGroup + 1), QStringList({"Gedeckt"}));
    EXPECT_EQ(shown(FirstGroup + 2), QStringList({"Unter Soll", "Gedeckt"}));  // 4,00 each; 1,00 is too little
    EXPECT_EQ(shown(FirstGroup + 3), QStringList({"Unter Soll"}));
    // The combination's sets became the list's group filter.
    EXPECT_EQ(arts->artklBaseDic().value(KEY("GroupNegIdxSet")).toIndexSet(), IndexSet{2});
    // Relies on the combination shown just before, whose sets are still the list's group filter.
    EXPECT_EQ(shown(Groups), QStringList({"Unter Soll"}));
    EXPECT_EQ(shown(FirstGroup, QStringLiteral("gedeckt")), QStringList({"Gedeckt"}));

    // A field the articles do not know matches nothing and says so once per pass.
    dicSetLong(cond, KEY("ConditionField"), 42);
    prompts.expectMessage();
    EXPECT_EQ(shown(FirstGroup + 2), QStringList());
}

TEST_F(ArticleFilters, TypingOnNarrowsAndFollowsChanges)
{
    Dict a = article("Schraube A"), b = article("Schraube B"), m = article("Mutter");
    // Four live articles from the setup and the three new ones.
    EXPECT_EQ(shown(All).size(), 7);
    EXPECT_EQ(shown(All, QStringLiteral("sch")), QStringList({"Schraube A", "Schraube B"}));
    // A change between two keys is seen: the list is tested again, not only what was shown.
    dicSetBool(b, KEY("Inaktiv"), true);
    arts->store().setChanged(b);
    EXPECT_EQ(shown(All, QStringLiteral("schr")), QStringList({"Schraube A"}));
    // The renamed article was not in the previous result, so merely narrowing that result would
    // miss it.
    dicSetString(m, KEY("ArtklBezeich"), QStringLiteral("Schraube Zink"));
    arts->store().setChanged(m);
    EXPECT_EQ(shown(All, QStringLiteral("schra")), QStringList({"Schraube A", "Schraube Zink"}));
    EXPECT_EQ(shown(All, QStringLiteral("schrau zink")), QStringList({"Schraube Zink"}));
    // Taking a key back widens the list again.
    EXPECT_EQ(shown(All, QStringLiteral("schrau")), QStringList({"Schraube A", "Schraube Zink"}));
    // No record changes here, just the preference. The longer search text must still bring back
    // the inactive article.
    prefSetBool(KEY("ShowInaktiveArtikel"), true);
    EXPECT_EQ(shown(All, QStringLiteral("schraub")), QStringList({"Schraube A", "Schraube B", "Schraube Zink"}));
}
