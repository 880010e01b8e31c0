#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"

#include <gtest/gtest.h>

class ArticleSort : public ArticlesFixture {
protected:
    QStringList names() const
    {
        QStringList out;
        for (const Value& v : arts->artklArray().items()) out << dicString(v.toDict(), KEY("ArtklBezeich"));
        return out;
    }
};

TEST_F(ArticleSort, ByColumns)
{
    prefSetDouble(KEY("EuroFaktor"), 1.95583);
    Dict a = article("b-Klein"), b = article("A-Groß"), c = article("c-mittel");
    for (Dict* d : {&a, &b}) dicSetBool(*d, KEY("Euro"), true);
    dicSetBool(c, KEY("Euro"), false);
    setRows(a, {vkRow(1000)});  // 10,00 € is 19,56 in the other currency
    setRows(b, {vkRow(500)});
    setRows(c, {vkRow(1500)});  // 15,00 in the other currency
    dicSetLong(a, KEY("Bestand"), 300);
    dicSetLong(b, KEY("Bestand"), 100);
    dicSetLong(c, KEY("Bestand"), 200);
    struct Case {
        const char* key;
        bool ascending;
        QStringList order;
    } cases[] = {
        {"Name", true, {"A-Groß", "b-Klein", "c-mittel"}},  // ignoring case
        {"Name", false, {"c-mittel", "b-Klein", "A-Groß"}},
        {"Preis", true, {"A-Groß", "c-mittel", "b-Klein"}},  // across the currencies
        {"Bestand", false, {"b-Klein", "c-mittel", "A-Groß"}},
        {"Pos", false, {"b-Klein", "A-Groß", "c-mittel"}},  // always ascending
    };
    for (const Case& k : cases) {
        arts->sortData(QString::fromLatin1(k.key), k.ascending);
        EXPECT_EQ(names(), k.order) << k.key << " " << k.ascending;
    }
    // Sorted by position, the positions are numbered afresh over the articles not deleted.
    dicSetLong(c, KEY("Pos"), 9);
    arts->sortData(QStringLiteral("Pos"), true);
    EXPECT_EQ(dicLong(c, KEY("Pos")), 3);
    EXPECT_EQ(arts->sortKey(), QStringLiteral("Pos"));
    EXPECT_TRUE(arts->sortAscending());
}

TEST_F(ArticleSort, EqualValuesKeepTheirOrderAndTheIndexFollows)
{
    for (auto [n, stock] : {std::pair{"eins", 100}, std::pair{"zwei", 100}, std::pair{"drei", 200}, std::pair{"vier", 100}}) {
        Dict d = article(QString::fromLatin1(n));
        dicSetLong(d, KEY("Bestand"), stock);
    }
    arts->sortData(QStringLiteral("Bestand"), true);
    EXPECT_EQ(names(), QStringList({"eins", "zwei", "vier", "drei"}));
    arts->sortData(QStringLiteral("Bestand"), false);
    EXPECT_EQ(names(), QStringList({"drei", "eins", "zwei", "vier"}));
    // The Link index follows every sort.
    for (int i = 0; i < arts->store().count(); ++i)
        EXPECT_EQ(arts->store().indexOfLink(linkOf(arts->store().dict(i))), i);
}
