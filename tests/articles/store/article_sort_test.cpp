#include "articles/ArticlesFixture.h"
#include "articles/functions/PriceRows.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>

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

namespace {
// The order of the names as the list sorted them before its sort keys: each
// name folded by Qt, compared by QString::compare, equal ones by their places.
QStringList formerOrder(QStringList names, bool ascending)
{
    std::vector<int> order(size_t(names.size()));
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = names[a].toCaseFolded().compare(names[b].toCaseFolded());
        if (c != 0) return ascending ? c < 0 : c > 0;
        return a < b;
    });
    QStringList out;
    for (int i : order) out << names[i];
    return out;
}
} // namespace

TEST_F(ArticleSort, NamesInTheOrderOfTheFormerSort)
{
    // Umlauts, case, numbers in the text, empty and missing names, equal names
    // in other cases, starts longer than what the keys pack, characters beyond Latin-1.
    const QStringList tricky = {"Äpfel", "apfel", "Apfel", "äpfel", "Zange", "zange 10", "zange 2", "Zange 2", "",
                                "Öl", "oel", "Ölfilter", "Straße", "STRASSE", "strasse", "Schraube M10x40",
                                "schraube m10x40", "Schraube M10x400", "Schraube M1", "µ-Meter", "Ωhm", "ωhm",
                                "Ærø", "æble", "123", "12", "1 2", "  Leer", "Leer", "\U0001F600 Smile", "smile"};
    QStringList names;
    // Many articles, so that the sort works in parts on several threads.
    for (int round = 0; round < 800; ++round)
        for (const QString& t : tricky) names << (round % 3 == 0 ? t : t + QString::number(round % 7));
    for (const QString& n : names) article(n);
    Dict noName = article(QString());
    noName.remove(KEY("ArtklBezeich"));
    names << QString();
    for (bool ascending : {true, false, true}) {
        arts->sortData(QStringLiteral("Name"), ascending);
        EXPECT_EQ(this->names(), formerOrder(names, ascending)) << ascending;
        names = this->names();
    }
    // A name changed after the sort: the texts kept for the next sort follow it.
    Dict changed = arts->artklArray().at(5).toDict();
    dicSetString(changed, KEY("ArtklBezeich"), QStringLiteral("AAAA zuerst"));
    arts->store().setChanged(changed);
    names = this->names();
    arts->sortData(QStringLiteral("Name"), true);
    EXPECT_EQ(this->names(), formerOrder(names, true));
}

TEST_F(ArticleSort, LongSharedStartsAndZeroUnitsInTheOrderOfTheFormerSort)
{
    // Names that agree in 8, 16 or more units and differ after them or only
    // in their length, some with zero units where a shorter name ends.
    const QString start = QStringLiteral("Schraube verzinkt Senkkopf ");
    const QChar zero(u'\0');
    QStringList names;
    std::mt19937 random(11);
    for (int i = 0; i < 30'000; ++i) {
        QString n = start.left(qsizetype(random() % (start.size() + 1)));
        const int tail = int(random() % 6);
        for (int k = 0; k < tail; ++k) {
            static const char16_t units[] = {u'a', u'B', u'0', u' ', u'ä', u'\0', u'Ω'};
            n += QChar(units[random() % std::size(units)]);
        }
        if (i % 97 == 0) n += zero;
        names << n;
    }
    for (const QString& n : names) article(n);
    for (bool ascending : {true, false}) {
        arts->sortData(QStringLiteral("Name"), ascending);
        EXPECT_EQ(this->names(), formerOrder(names, ascending)) << ascending;
        names = this->names();
    }
}

TEST_F(ArticleSort, TheNamesArePreparedBesideWhenTheNumbersWereMadeBefore)
{
    for (const char* n : {"Zange", "Äpfel", "schraube"}) article(QString::fromUtf8(n));
    // Something asked for the numbers before the work beside the event loop.
    (void)arts->store().numbers();
    while (!arts->store().prepareSlice(std::numeric_limits<int64_t>::max())) {
    }
    const KeptSortTexts& kept = arts->store().keptSortTexts();
    EXPECT_EQ(kept.key, KEY("ArtklBezeich"));
    ASSERT_EQ(kept.texts.size(), size_t(3));
    EXPECT_EQ(kept.known, std::vector<uint8_t>(3, 1));
    EXPECT_EQ(kept.texts[1], QStringLiteral("Äpfel").toCaseFolded());
}
