/*
 * Checks the tools that work on the marked articles of a list: copying one, making a bundle,
 * recomputing bundle prices, setting fields in bulk, converting to Euro and writing a profit
 * table. Each test builds articles, marks them with markOnly, calls the tool on the list and then
 * reads the records themselves. Questions, messages and file panels are answered by prompts, so an
 * answer has to be queued before the call that asks for it. The article dialogs and the period
 * dialog are replaced through global pointers, which TearDown clears again.
 */
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleListFixture.h"
#include "articles/neighbours/ArticleListServices.h"
#include "articles/tools/ArticleListTools.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodChoice.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The documents' sales figures: each period gives every article a profit of its year and the article's number.
struct YearFigures : ArticleListServices {
    bool available() override { return true; }
    // Writes into the records of the whole company, marked or not: the Dict taken from the array
    // shares its contents with the stored article. For 2024 and the article at position 1 the
    // profit is 2024 * 100 + 1 = 202401, so a figure tells both its year and its article.
    void sumUmsatzZeitraum(uint16_t firstDay, uint16_t lastDay) override
    {
        periods.push_back({qdateOfDayNumber(firstDay), qdateOfDayNumber(lastDay)});
        for (const Value& v : articles().artklArray().items()) {
            Dict a = v.toDict();
            dicSetLong(a, KEY("Gewinn"), qdateOfDayNumber(firstDay).year() * 100 + dicLong(a, KEY("Pos")));
        }
    }
    // First and last day of each call, both inclusive, in the order the tool asked for them.
    std::vector<std::pair<QDate, QDate>> periods;
};

// The period dialog, answered by the test.
struct FixedPeriod : PeriodServices {
    // Returns 1 for Cancel and leaves the values alone, or 0 after replacing them with the answer.
    // What the tool offered is kept first, because the answer overwrites it.
    int openPeriodDialog(PeriodValues& values, bool, bool) override
    {
        offered = values;
        if (!answer) return 1;
        values = *answer;
        return 0;
    }
    void periodChanged() override {}
    PeriodValues offered;
    // Empty means that the dialog is cancelled.
    std::optional<PeriodValues> answer;
};
} // namespace

class ArticleListTools : public ArticleListFixture {
protected:
    void SetUp() override
    {
        ArticleListFixture::SetUp();
        setArticleDialogs(&dialogs);
    }
    // Both pointers lead to objects that end with the test, the period service even to a local of
    // one test body, so neither may stay set for the next one.
    void TearDown() override
    {
        setArticleDialogs(nullptr);
        setPeriodServices(nullptr);
        ArticleListFixture::TearDown();
    }
    // Shows all articles before marking, so that no filter left from earlier hides one. Earlier
    // marks are dropped, and an empty list leaves nothing marked.
    void markOnly(std::initializer_list<Dict> articles)
    {
        shown(ArticleFilter::All);
        arts->store().clearMarks();
        for (const Dict& a : articles) mark(a);
    }
    static int64_t euroOf(const Dict& a) { return dicBool(a, KEY("Euro")); }

    FakeArticleDialogs dialogs;
};

TEST_F(ArticleListTools, DuplicateCopiesTheFirstMarkedArticleAsANewEntry)
{
    Dict a = article("Schraube", "100"), b = article("Mutter", "200");
    // With nothing marked there is no copy, and no dialog opens either.
    markOnly({});
    EXPECT_EQ(duplicateArticle(*list), std::nullopt);
    EXPECT_TRUE(dialogs.opened.empty());

    // The price has to reach the copy and the inactive flag must not, so both are set on the
    // source before copying.
    setArtklVk(a, 0, 1234);
    dicSetBool(a, KEY("Inaktiv"), true);
    // With this setting on, the copy is numbered 201, one above the larger of 100 and 200, and not
    // 101 after its source.
    prefSetBool(KEY("PresetArtklNr"), true);
    // b is named first on purpose: the position in the list decides which article is copied, not
    // the order of marking.
    markOnly({b, a});
    const std::optional<Dict> copy = duplicateArticle(*list);
    ASSERT_TRUE(copy);
    EXPECT_EQ(dicString(*copy, KEY("ArtklBezeich")), QStringLiteral("Schraube")) << "the first in display order";
    EXPECT_NE(linkOf(*copy), linkOf(a));
    EXPECT_EQ(dicString(*copy, KEY("ArtklNr")), QStringLiteral("201"));
    // At the source's position: the list sorted by position numbers them anew, the copy behind its source.
    EXPECT_EQ(dicLong(a, KEY("Pos")), 1);
    EXPECT_EQ(dicLong(*copy, KEY("Pos")), 2);
    EXPECT_EQ(dicLong(b, KEY("Pos")), 3);
    EXPECT_FALSE(dicBool(*copy, KEY("Inaktiv")));
    EXPECT_EQ(artklVk(*copy, 0), 1234);
    // The copy has a link of its own and remembers the source's link in this field.
    EXPECT_EQ(dicLong(*copy, KEY("SourceLink")), linkOf(a));
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].newEntry);
    EXPECT_EQ(dialogs.opened[0].disp, -1);
    EXPECT_EQ(arts->store().count(), 3);
    // A copy of its own: changing it leaves the source alone.
    Dict c = *copy;
    setArtklVk(c, 0, 1);
    EXPECT_EQ(artklVk(a, 0), 1234);
}

TEST_F(ArticleListTools, ABundleFromTheMarkedArticles)
{
    Dict text = article("Trenner");  // no price: it gives no VAT slot
    Dict a = article("Bohrer"), b = article("Bit-Satz"), c = article("Koffer");
    setArtklVk(a, 0, 10000);
    setArtklVk(b, 0, 1990);
    setArtklVk(c, 0, 2500);
    dicSetLong(c, KEY("MwstIdx"), 1);  // another VAT slot: reported, the bundle is made all the same
    setArtklEk(a, 0, 0, 6000);
    setArtklEk(b, 0, 0, 900);
    dicSetDouble(a, KEY("Gewicht"), 1.5);
    dicSetDouble(c, KEY("Gewicht"), 0.25);
    setArtklInfoText(a, 0, RichText(QStringLiteral("Akku 18 V")));
    setArtklInfoText(b, 0, RichText(QStringLiteral("32 Bits")));
    // b is a bundle itself, with two pieces of the text article. Quantities are in hundredths, so
    // 200 means 2.
    b.set(KEY("ArtklBundleArray"), Value(Array{member(text, 200)}));
    markOnly({text, a, b, c});
    // The message about the VAT slots has to be expected before the call, since it comes up while
    // the bundle is being made.
    prompts.expectMessage();
    const std::optional<Dict> bundle = buildBundle(*list);
    ASSERT_TRUE(bundle);
    EXPECT_TRUE(prompts.shown.back().text.startsWith(QStringLiteral("Die Artikel haben mehr als einen Mwstsatz!")));
    Dict made = *bundle;
    // The members stand in list order: the text article at 0, then a, b and c.
    const Array members = dicArray(made, KEY("ArtklBundleArray"));
    ASSERT_EQ(members.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dicLong(members.at(i).toDict(), KEY("ArtklAnzahl")), 100);
    EXPECT_EQ(dicLong(members.at(1).toDict(), KEY("ArtklLink")), linkOf(a));
    EXPECT_EQ(dicString(members.at(2).toDict(), KEY("ArtklBezeich")), QStringLiteral("Bit-Satz"));
    // The member's own members go along as a copy of their own.
    Dict withMembers = members.at(2).toDict();
    const Array inner = dicArray(withMembers, KEY("ArtklBundleArray"));
    ASSERT_EQ(inner.size(), 1);
    EXPECT_FALSE(inner.at(0).toDict().sameAs(dicArray(b, KEY("ArtklBundleArray")).at(0).toDict()));
    // Each member counts once, so the sum is 100,00 + 19,90 + 25,00 = 144,90. The text article has
    // no price and adds nothing.
    EXPECT_EQ(artklVk(*bundle, 0), 10000 + 1990 + 2500);
    EXPECT_EQ(artklEk(*bundle, 0, 0), 6900);
    EXPECT_DOUBLE_EQ(dicDouble(*bundle, KEY("Gewicht")), 1.75);
    // c was moved to slot 1, yet the bundle gets slot 2, so a differing later member does not
    // decide.
    EXPECT_EQ(dicLong(*bundle, KEY("MwstIdx")), 2);
    // The texts are joined by a line break. Members without an info text add no empty line.
    EXPECT_EQ(artklInfoText(*bundle, 0).text(), QStringLiteral("Akku 18 V\n32 Bits"));
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].newEntry);
}

TEST_F(ArticleListTools, BundlePricesRecomputedFromTheMembersAfterTheQuestion)
{
    Dict a = article("A"), b = article("B"), bundle = article("Set"), plain = article("Einzeln");
    setArtklVk(a, 0, 1000);
    setArtklVk(b, 0, 500);
    setArtklEk(a, 0, 0, 400);
    setArtklEk(b, 0, 0, 100);
    setArtklVk(plain, 0, 777);
    Value fixed = member(b, 200);
    // f shares its contents with the member value, so the price set on it is also in the array
    // given to the bundle below.
    Dict f = fixed.toDict();
    dicSetLong(f, KEY("ArtklVK"), 300);  // a member price of its own: 3,00 net
    bundle.set(KEY("ArtklBundleArray"), Value(Array{member(a, 100), fixed}));
    // The bundle keeps net prices, so the gross price of a has to be converted before it is added.
    dicSetBool(bundle, KEY("Netto"), true);
    markOnly({bundle, plain});
    // Cancelling counts no article as changed and leaves the bundle without a price.
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(calcBundlePrices(*list), 0);
    EXPECT_EQ(artklVk(bundle, 0), 0);

    prompts.answer(QStringLiteral("Neu berechnen"));
    EXPECT_EQ(calcBundlePrices(*list), 1);
    // 10,00 gross is 8,40 net; 2 × 3,00 fixed.
    EXPECT_EQ(artklVk(bundle, 0), 840 + 600);
    // The member's own price of 3,00 applies to the sale side only. The purchase side still takes
    // b's 1,00 twice, which gives 4,00 + 2,00.
    EXPECT_EQ(artklEk(bundle, 0, 0), 400 + 200);
    EXPECT_EQ(artklVk(plain, 0), 777) << "only bundles";
    // A purchase entry kept gross gets the gross sum.
    setSaveEkBrutto(bundle, 0, true);
    prompts.answer(QStringLiteral("Neu berechnen"));
    calcBundlePrices(*list);
    EXPECT_EQ(artklEk(bundle, 0, 0), 714);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleListTools, EmployeeTypeAndInactiveOfTheMarked)
{
    Dict a = article("A"), b = article("B"), c = article("C");
    // b stands between the two marked articles and stays unmarked, which shows that the tools go
    // by the marks and not by a range.
    markOnly({a, c});
    const int64_t unmarked = dicLong(b, KEY("Mitarbeiter"));  // the employee a new article starts with
    // The tools return how many articles they set. This one and the next are called without a
    // queued answer; only setting to inactive asks first.
    EXPECT_EQ(setMitarbeiterOfMarked(*list, 0x10007), 2);
    EXPECT_EQ(dicLong(a, KEY("Mitarbeiter")), 0x10007);
    EXPECT_EQ(dicLong(b, KEY("Mitarbeiter")), unmarked);
    EXPECT_EQ(setZeitArtikelOfMarked(*list), 2);
    EXPECT_EQ(dicLong(c, KEY("FormArtklType")), 6);
    EXPECT_EQ(dicLong(b, KEY("FormArtklType")), 0);
    prompts.answer(QStringLiteral("Nein"));
    EXPECT_EQ(setInaktivOfMarked(*list), 0);
    EXPECT_FALSE(dicBool(a, KEY("Inaktiv")));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(setInaktivOfMarked(*list), 2);
    EXPECT_TRUE(dicBool(a, KEY("Inaktiv")));
    EXPECT_FALSE(dicBool(b, KEY("Inaktiv")));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Alle markierte Artikel auf Inaktiv setzen?"));
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleListTools, ConvertingToEuroDividesEveryAmountOfTheOtherCurrency)
{
    Dict dm = article("DM"), euro = article("Euro");
    // Both articles get the same amounts, so a difference afterwards can only come from the
    // currency flag.
    for (Dict* d : {&dm, &euro}) {
        setArtklVk(*d, 0, 1956);
        setArtklVk(*d, 1, 1000);
        setArtklEk(*d, 0, 0, 978);
        setArtklEk(*d, 0, 1, 500);
        setArtklEk(*d, 1, 0, 391);
    }
    dicSetBool(dm, KEY("Euro"), false);
    dicSetBool(euro, KEY("Euro"), true);
    // The array is shared with the article. It is filled up to five rows, because a customer's
    // price belongs behind the five levels, at index 5.
    Array rows = dicArray(dm, KEY("VkArray"));
    while (rows.size() < 5) rows.append(Value(Dict()));
    rows.append(vkRow(3912, 0, 0x10003));  // a customer's price in the same currency
    // The member is an Euro article, but its own price inside the bundle counts in the bundle's
    // currency and therefore has to be converted as well.
    Value fixed = member(euro, 100);
    Dict f = fixed.toDict();
    dicSetLong(f, KEY("ArtklVK"), 1000);
    dm.set(KEY("ArtklBundleArray"), Value(Array{fixed}));
    markOnly({dm, euro});

    // Without a factor nothing is converted.
    prefSetDouble(KEY("EuroFaktor"), 0);
    prompts.expectMessage();
    EXPECT_EQ(convMarkedToEuro(*list), 0);
    EXPECT_FALSE(euroOf(dm));

    prefSetDouble(KEY("EuroFaktor"), 1.95583);
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(convMarkedToEuro(*list), 0);
    // The factor may be written with a point or a comma in the question, depending on the locale.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("(Preis/1.95583)")) ||
                prompts.shown.back().text.contains(QStringLiteral("(Preis/1,95583)")));
    EXPECT_EQ(artklVk(dm, 0), 1956);

    prompts.answer(QStringLiteral("Umrechnen"));
    // Two articles are marked but only one is counted, as the other is in Euro already.
    EXPECT_EQ(convMarkedToEuro(*list), 1);
    EXPECT_TRUE(euroOf(dm));
    EXPECT_EQ(artklVk(dm, 0), 1000);  // 19,56 / 1,95583 = 10,0009
    EXPECT_EQ(artklVk(dm, 1), 511);   // 5,1129
    EXPECT_EQ(artklVk(dm, 5), 2000) << "a customer's price is in the article's currency as well";
    EXPECT_EQ(artklEk(dm, 0, 0), 500);
    // The result is rounded, not cut: 5,00 / 1,95583 = 2,5565 gives 2,56. In the same way 3,91
    // gives 1,9992 and so 2,00 below.
    EXPECT_EQ(artklEk(dm, 0, 1), 256);
    EXPECT_EQ(artklEk(dm, 1, 0), 200);
    EXPECT_EQ(dicLong(f, KEY("ArtklVK")), 511);
    EXPECT_EQ(artklVk(euro, 0), 1956) << "kept in Euro already";
    EXPECT_EQ(artklEk(euro, 1, 0), 391);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleListTools, TheProfitTableHasALinePerCalendarYear)
{
    // The tab in the name must become a blank in the heading, or it would start another column.
    Dict a = article("Schraube"), b = article("Mutter\tM8");
    // This article gets figures like the others, but as it is not marked it has no column.
    article("Nicht markiert");
    markOnly({a, b});
    YearFigures figures;
    const QString text = profitTableText(*list, figures, 2024, 2026);
    // Both years given are included. Each line ends with a tab before its line break, and a profit
    // of 202401 cents is written as 2024,01.
    EXPECT_EQ(text, QStringLiteral("Jahr\tSchraube\tMutter M8\t\n"
                                   "2024\t2024,01\t2024,02\t\n"
                                   "2025\t2025,01\t2025,02\t\n"
                                   "2026\t2026,01\t2026,02\t\n"));
    ASSERT_EQ(figures.periods.size(), 3u);
    EXPECT_EQ(figures.periods[0], std::make_pair(QDate(2024, 1, 1), QDate(2024, 12, 31)));
    EXPECT_EQ(figures.periods[2], std::make_pair(QDate(2026, 1, 1), QDate(2026, 12, 31)));
    // The last year's figures stay.
    EXPECT_EQ(dicLong(a, KEY("Gewinn")), 202601);
}

TEST_F(ArticleListTools, TheProfitTableIsWrittenForThePeriodChosen)
{
    // The period offered depends on today's date, so the day is fixed.
    setToday(QDate(2026, 5, 20));
    Dict a = article("Schraube");
    markOnly({a});
    YearFigures figures;
    FixedPeriod period;
    setPeriodServices(&period);
    // Cancel in the period dialog ends it; this year is offered.
    EXPECT_FALSE(exportProfitTable(*list, figures, false));
    EXPECT_EQ(qdateOfDayNumber(period.offered.start), QDate(2026, 1, 1));
    EXPECT_EQ(qdateOfDayNumber(period.offered.end), QDate(2026, 12, 31));
    // The figures are not computed before the period is confirmed.
    EXPECT_TRUE(figures.periods.empty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavo Tabelle.txt"));
    PeriodValues chosen = period.offered;
    // The period starts and ends within a year, but the table still has a line for each year it
    // touches, here three.
    chosen.start = dayNumberOfQDate(QDate(2024, 3, 1));
    chosen.end = dayNumberOfQDate(QDate(2026, 2, 28));
    period.answer = chosen;
    prompts.choosePaths({path});
    EXPECT_TRUE(exportProfitTable(*list, figures, false));
    ASSERT_FALSE(prompts.panels.empty());
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Tabelle sichern"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file starts with the UTF-8 byte order mark, followed by the same text that
    // profitTableText gives.
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF"
                                      "Jahr\tSchraube\t\n2024\t2024,01\t\n2025\t2025,01\t\n2026\t2026,01\t\n"));
    // All three periods come from the second call, because the cancelled one asked for none.
    EXPECT_EQ(figures.periods.size(), 3u);
    EXPECT_TRUE(prompts.done());
}
