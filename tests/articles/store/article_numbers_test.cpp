#include "articles/ArticlesFixture.h"
#include "articles/functions/ArticleLookups.h"
#include "articles/store/ArticleRemove.h"

#include <gtest/gtest.h>

class ArticleNumbers : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        prefSetBool(KEY("PresetArtklNr"), true);
    }
    void fresh()
    {
        arts = std::make_unique<Articles>();
        setArticles(arts.get());
    }
    QString nrOf(const Dict& a) { return dicString(a, KEY("ArtklNr")); }
};

TEST_F(ArticleNumbers, NextNumberInBothModes)
{
    struct Case {
        int64_t nextArtklNr;
        std::vector<const char*> existing;
        std::vector<const char*> deleted;
        const char* given;
        int64_t nextAfter;  // the setting after the number was given
    } cases[] = {
        {0, {}, {}, "1", 0},
        {1000, {"1000", "1001"}, {}, "1002", 1003},
        {1000, {"1000"}, {"1001"}, "1001", 1002},  // a deleted article's number is free again
        {0, {"1000", "1001"}, {"1002"}, "1002", 0},
        {0, {"7", "A9", "12abc"}, {}, "13", 0},  // the leading digits count; none is 0
        {0, {"-5", "Z"}, {}, "1", 0},
        {0, {"4006381333931"}, {}, "4006381333932", 0},  // 13 digits, an EAN-like supplier number
        {0, {"99999999999999999999", "1"}, {}, "2", 0},  // saturates: nothing above it, the first free one
        {50, {"10", "20"}, {}, "50", 51},
    };
    for (const Case& c : cases) {
        fresh();
        prefSetBool(KEY("PresetArtklNr"), false);
        for (const char* n : c.existing) article("x", n);
        for (const char* n : c.deleted) {
            Dict d = article("deleted", n);
            removeArtkl(*arts, d, true, true);
        }
        prefSetBool(KEY("PresetArtklNr"), true);
        prefSetLong(KEY("NextArtklNr"), c.nextArtklNr);
        const Dict made = article("new");
        EXPECT_EQ(nrOf(made), c.given) << c.nextArtklNr << " " << (c.existing.empty() ? "" : c.existing.front());
        EXPECT_EQ(prefLong(KEY("NextArtklNr"), -1), c.nextAfter);
    }
}

TEST_F(ArticleNumbers, NoNumberWithoutTheSettingAndCopiesKeepOrRenumber)
{
    prefSetBool(KEY("PresetArtklNr"), false);
    EXPECT_EQ(nrOf(article("ohne Nummer")), QString());
    prefSetBool(KEY("PresetArtklNr"), true);
    Dict source = article("Vorlage", "500");
    const Dict copy = newArtkl(*arts, &source, true, true).value();
    EXPECT_EQ(nrOf(copy), QStringLiteral("501"));
    arts->context().keepNumber = true;
    EXPECT_EQ(nrOf(newArtkl(*arts, &source, true, true).value()), QStringLiteral("500"));
    // A record for a moment (not a new entry) is neither numbered nor given a Link.
    const Dict temporary = newArtkl(*arts, nullptr, false, false).value();
    EXPECT_EQ(nrOf(temporary), QString());
    EXPECT_EQ(linkOf(temporary), 0);
}

TEST_F(ArticleNumbers, FoundIgnoringCaseWhateverTheOrder)
{
    Dict abc = article("Kleinschrift", "abc");
    article("Andere", "xyz");
    Dict gone = article("Gelöscht", "DEL");
    removeArtkl(*arts, gone, true, true);
    for (bool sortedByNumber : {false, true}) {
        arts->context().sortedByNumber = sortedByNumber;
        int index = -2;
        std::optional<Dict> found = findArtklByNr(*arts, QStringLiteral("ABC"), false, nullptr, 0, &index);
        ASSERT_TRUE(found);
        EXPECT_TRUE(found->sameAs(abc));
        EXPECT_EQ(index, 0);
        EXPECT_FALSE(findArtklByNr(*arts, QStringLiteral("abc"), false, &abc));  // the record to skip
        EXPECT_FALSE(findArtklByNr(*arts, QStringLiteral("del")));                // deleted
        EXPECT_FALSE(findArtklByNr(*arts, QString(), false, nullptr, 0, &index));
        EXPECT_EQ(index, -1);
    }
    // Two with one number: the first in list order, also after a sort and a removal.
    Dict twin = article("Zwilling", "ABC");
    EXPECT_TRUE(findArtklByNr(*arts, QStringLiteral("abc"))->sameAs(abc));
    arts->sortData(QStringLiteral("Name"), false);  // Zwilling, Kleinschrift, ...
    EXPECT_TRUE(findArtklByNr(*arts, QStringLiteral("abc"))->sameAs(twin));
    removeArtkl(*arts, twin, false, true);
    EXPECT_TRUE(findArtklByNr(*arts, QStringLiteral("abc"))->sameAs(abc));
    // A number typed into a record is found once the record is marked changed.
    dicSetString(abc, KEY("ArtklNr"), QStringLiteral("neu-1"));
    arts->store().setChanged(abc);
    EXPECT_FALSE(findArtklByNr(*arts, QStringLiteral("abc")));
    EXPECT_TRUE(findArtklByNr(*arts, QStringLiteral("NEU-1")));
}

TEST_F(ArticleNumbers, ReceivedRecordsAndMissesAreReported)
{
    article("Hier", "77");
    // A record appended as sync appends one (its own Link, no reset) is indexed at once.
    Dict received{{KEY("Link"), Value::int64(0x2000005)}, {KEY("ArtklNr"), Value("88")}, {KEY("ArtklBezeich"), Value("Von dort")}};
    arts->store().addListEntry(&received, false);
    EXPECT_TRUE(findArtklByNr(*arts, QStringLiteral("88")));
    EXPECT_TRUE(findArtklByLink(*arts, 0x2000005));

    prompts.expectMessage();
    EXPECT_FALSE(findArtklByNr(*arts, QStringLiteral("99"), true, nullptr, 12));
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Artikelnummer 99\n\naus Fakturierungssatz 12\n\nist nicht mehr in "
                                                        "der Artikelliste"));
    // A missing Link asks once, until the user silences it for the run.
    prompts.answer(QStringLiteral("Nicht mehr melden"));
    EXPECT_FALSE(findArtklByLink(*arts, 0x999, QStringLiteral("Weg")));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Weg")));
    EXPECT_FALSE(findArtklByLink(*arts, 0x999, QStringLiteral("Weg")));
    EXPECT_FALSE(findArtklByLink(*arts, 0x999));  // no name: never asks
}

TEST_F(ArticleNumbers, TenThousandNewNumbersStayIncreasing)
{
    prefSetLong(KEY("NextArtklNr"), 1);
    for (int i = 0; i < 10'000; ++i) newArtkl(*arts, nullptr, true, true);
    EXPECT_EQ(dicString(arts->store().dict(9999), KEY("ArtklNr")), QStringLiteral("10000"));
    EXPECT_EQ(prefLong(KEY("NextArtklNr"), 0), 10001);
}
