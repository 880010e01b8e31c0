/*
 * Checks the import of article files as standard lines, number-name-price lines and Datanorm
 * records. An import has two stages: planning reads the bytes into a plan that counts additions
 * and changes and lists refused lines, and only applying the plan alters the article list. The
 * tests therefore look at the list between the stages as well as afterwards. Both stages can also
 * run in slices, which the last test drives step by step.
 */
#include "articles/ArticlesFixture.h"
#include "articles/functions/ArticleLookups.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/import/ArticleImport.h"

#include <gtest/gtest.h>

namespace {
class ArticleImportTest : public ArticlesFixture {
protected:
    ArticleImportPlan plan(const QByteArray& bytes, ArticleImportKind kind, bool newNumbers = false)
    {
        ArticleImportOptions o;
        o.kind = kind;
        o.newNumbers = newNumbers;
        o.supplier = supplier;
        o.supplierName = supplierName;
        return planArticleImport(*arts, *pers, bytes, o);
    }
    void apply(const ArticleImportPlan& p)
    {
        // next is the position from which a later call resumes. Without a limit argument one call
        // has to finish the plan, which the return value true reports.
        size_t next = 0;
        EXPECT_TRUE(applyArticleImport(*arts, p, next));
    }
    // An unknown number gives an empty Dict, so the checks that follow fail on values instead of
    // reading an empty optional.
    Dict byNr(const QString& nr) const { return findArtklByNr(*arts, nr).value_or(Dict()); }
    static std::vector<int> refusedLines(const ArticleImportPlan& p)
    {
        std::vector<int> out;
        for (const RefusedLine& r : p.summary.refused) out.push_back(r.number);
        return out;
    }
    int count() const { return int(arts->artklArray().size()); }
    Link supplier = 0;
    QString supplierName;
};

TEST_F(ArticleImportTest, TheStandardLayoutFillsANewArticlePerLine)
{
    // The file names this supplier as l1: the match ignores case, and the article's supplier entry
    // takes over the Link and name found here.
    Dict lief = add(QStringLiteral("Großhandel"), QStringLiteral("L1"));
    // Windows-1252, quoted name with the separator, German amounts, the last line without a break.
    const QByteArray file = "\"Schraube; verz\xE4hnt\";1,50;1,40;1.234,50;0,75;10;100;19;S-1;B-1;l1;12,5;20;x\r\n"
                            "Mutter;2;;;;;;7;S-2";
    ArticleImportPlan p = plan(file, ArticleImportKind::Standard);
    EXPECT_EQ(p.summary.added, 2);
    EXPECT_TRUE(p.summary.refused.empty());
    EXPECT_EQ(count(), 0);
    apply(p);
    ASSERT_EQ(count(), 2);
    const Dict a = byNr(QStringLiteral("S-1"));
    EXPECT_EQ(dicString(a, KEY("ArtklBezeich")), QStringLiteral("Schraube; verzähnt"));
    // Amounts are stored in cents and quantities in hundredths, with the grouping point dropped:
    // 1.234,50 → 123450, threshold 10 → 1000, stock 12,5 → 1250.
    EXPECT_EQ(artklVk(a, 0), 150);
    EXPECT_EQ(artklVk(a, 1), 140);
    EXPECT_EQ(artklVk(a, 2), 123450);
    EXPECT_EQ(artklEk(a, 0, 0), 75);
    EXPECT_EQ(artklVkAnzahl(a, 1), 1000);
    EXPECT_EQ(artklVkAnzahl(a, 2), 10000);
    // The rate is stored as a slot, not as a percentage: 19 % is slot 2 and 7 % is slot 1.
    EXPECT_EQ(dicLong(a, KEY("MwstIdx")), 2);
    EXPECT_EQ(liefString(a, 0, KEY("ArtklBestellNr")), QStringLiteral("B-1"));
    EXPECT_EQ(liefLong(a, 0, KEY("LiefLink")), dicLong(lief, KEY("Link")));
    EXPECT_EQ(liefString(a, 0, KEY("LiefName")), QStringLiteral("Großhandel"));
    EXPECT_EQ(dicLong(a, KEY("Bestand")), 1250);
    EXPECT_EQ(dicLong(a, KEY("SollMan")), 2000);
    EXPECT_GT(dicLong(a, KEY("Link")), 0);
    EXPECT_EQ(dicLong(byNr(QStringLiteral("S-2")), KEY("MwstIdx")), 1);
}

TEST_F(ArticleImportTest, RefusedLinesAreReportedAndTheOthersStay)
{
    article(QStringLiteral("Alt"), QStringLiteral("A-7"));
    const QByteArray file = "Gut;1;;;;;;19;N-1\n"
                            "Satz;1;;;;;;16;N-2\n"       // no slot has 16 %
                            "Doppelt;1;;;;;;19;a-7\n"    // another article's number
                            "Preis;1,2x;;;;;;19;N-3\n"   // no number
                            "Nochmal;1;;;;;;19;N-1\n"    // an earlier line's number
                            "Menge;1;;;;1,5;;19;N-4\n"   // a threshold in whole units only
                            "Zuletzt;3;;;;;;0;N-5";
    ArticleImportPlan kept = plan(file, ArticleImportKind::Standard, false);
    EXPECT_EQ(kept.summary.added, 2);
    EXPECT_EQ(refusedLines(kept), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(kept.summary.refused[0].reason, QStringLiteral("Mwstsatz 16 % ist nicht eingestellt"));
    EXPECT_EQ(kept.summary.refused[0].text, QStringLiteral("Satz;1;;;;;;16;N-2"));
    EXPECT_EQ(kept.summary.refused[1].reason, QStringLiteral("Artikelnummer a-7 ist doppelt"));
    apply(kept);
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(dicLong(byNr(QStringLiteral("N-5")), KEY("MwstIdx")), 0);
    // New numbers: the file's numbers do not count, the next ones of the list are given.
    ArticleImportPlan fresh = plan("X;1;;;;;;19;A-7\nY;1;;;;;;19;A-7\n", ArticleImportKind::Standard, true);
    EXPECT_EQ(fresh.summary.added, 2);
    EXPECT_TRUE(fresh.summary.refused.empty());
    apply(fresh);
    EXPECT_EQ(count(), 5);
    // Index 0 is the old article and 1 and 2 came from the first plan, so 3 and 4 are the new
    // pair. Both lines carried A-7 and must end up with different numbers.
    EXPECT_NE(dicString(arts->artklArray().at(3).toDict(), KEY("ArtklNr")),
              dicString(arts->artklArray().at(4).toDict(), KEY("ArtklNr")));
    EXPECT_FALSE(dicString(arts->artklArray().at(4).toDict(), KEY("ArtklNr")).isEmpty());
}

TEST_F(ArticleImportTest, NumberNamePriceUpdatesOrCreates)
{
    Dict old = article(QStringLiteral("Alt"), QStringLiteral("4711"));
    ArticleImportPlan p = plan("4711\tNeu\t1250\r\n4712\tZweiter\t99,9\n\tohne\t1\n4713\tx\tabc", ArticleImportKind::NumberNamePrice);
    EXPECT_EQ(p.summary.changed, 1);
    EXPECT_EQ(p.summary.added, 1);
    EXPECT_EQ(refusedLines(p), (std::vector<int>{3, 4}));
    apply(p);
    EXPECT_EQ(count(), 2);
    // old still refers to the article in the list, so the change shows without looking it up
    // again.
    EXPECT_EQ(dicString(old, KEY("ArtklBezeich")), QStringLiteral("Neu"));
    EXPECT_EQ(artklEk(old, 0, 0), 1250);
    EXPECT_EQ(artklEk(byNr(QStringLiteral("4712")), 0, 0), 99);  // cents, cut off
}

TEST_F(ArticleImportTest, DatanormRecordsMakeAndChangeTheSuppliersArticles)
{
    Dict lief = add(QStringLiteral("Lieferant"), QStringLiteral("L9"));
    supplier = dicLong(lief, KEY("Link"));
    supplierName = QStringLiteral("Lieferant");
    Dict old = article(QStringLiteral("Alt"), QStringLiteral("200"));
    // Code page 850 (ü 0x81, ß 0xE1), CR LF, a final ^Z; a "B" before any "A"; a "P" record with
    // an empty third block and one for an article nobody has.
    const QByteArray file = "V;050;Kopf\r\n"
                            "B;N;;;4001234567890\r\n"
                            "A;N;100;00;Schl\x81ssel;Gr\x94\xE1" "e 2;1;2;Stk;1250;;\r\n"
                            "B;N;100;;4000000000017\r\n"
                            "A;N;200;00;Rohr;lang;2;0;m;99;;\r\n"
                            "P;N;100;2;800;;;;;;;200;1;4500;;;;;;;;;;;;;;;\r\n"
                            "P;N;999;1;100;;;;;;\r\n"
                            "A;N;;00;ohne;Nummer;1;1;St;1;;\r\n"
                            "\x1A";
    ArticleImportPlan p = plan(file, ArticleImportKind::Datanorm);
    EXPECT_EQ(p.charset, ImportCharset::Cp850);
    EXPECT_EQ(p.summary.added, 1);
    EXPECT_EQ(p.summary.changed, 1);
    EXPECT_EQ(refusedLines(p), (std::vector<int>{2, 7, 8}));
    EXPECT_EQ(p.summary.refused[1].reason, QStringLiteral("Keine Stammdaten für Artikel-Nr. 999"));
    EXPECT_EQ(count(), 1);
    apply(p);
    ASSERT_EQ(count(), 2);
    const Dict a = byNr(QStringLiteral("100"));
    EXPECT_EQ(dicString(a, KEY("ArtklBezeich")), QStringLiteral("Schlüssel/Größe 2"));
    // The 2 after the price mark in the A record means a price per 100, and it goes to both the
    // article and its supplier entry.
    EXPECT_EQ(dicLong(a, KEY("Preiseinheit")), 100);
    EXPECT_EQ(liefLong(a, 0, KEY("ArtklArtklLiefPE")), 100);
    // A mark in the record chooses the side: 1 in this article's A record makes 1250 the sale
    // price, 2 in its P record makes 800 the purchase price.
    EXPECT_EQ(artklVk(a, 0), 1250);
    EXPECT_EQ(artklEk(a, 0, 0), 800);
    EXPECT_EQ(dicString(a, KEY("ArtkllEinheit")), QStringLiteral("Stk"));
    EXPECT_EQ(dicString(a, KEY("ArtklEAN")), QStringLiteral("4000000000017"));
    EXPECT_EQ(liefString(a, 0, KEY("ArtklBestellNr")), QStringLiteral("100"));
    EXPECT_EQ(liefLong(a, 0, KEY("LiefLink")), int64_t(supplier));
    EXPECT_TRUE(dicBool(a, KEY("Netto")));
    // The existing article: its purchase price from "A", then its sale price from "P".
    EXPECT_EQ(dicString(old, KEY("ArtklBezeich")), QStringLiteral("Rohr/lang"));
    EXPECT_EQ(artklEk(old, 0, 0), 99);
    EXPECT_EQ(artklVk(old, 0), 4500);
    EXPECT_EQ(liefString(old, 0, KEY("LiefName")), QStringLiteral("Lieferant"));
}

TEST_F(ArticleImportTest, TheReaderWorksInSlicesAndAnUnreadPlanChangesNothing)
{
    QByteArray file;
    for (int i = 0; i < 3000; ++i) file += "A;N;" + QByteArray::number(i) + ";00;T;U;1;0;St;100;;\n";
    ArticleImportOptions o;
    o.kind = ArticleImportKind::Datanorm;
    ArticleImportReader reader(*arts, *pers, file, o);
    int slices = 0;
    double last = -1;
    // A limit of 0 ends the calls early, yet each must still get further, or the loop would not
    // end. Progress has to rise strictly and stands at 1024 once the file is read.
    while (!reader.step(0)) {
        ++slices;
        EXPECT_GT(reader.progress(), last);
        last = reader.progress();
    }
    EXPECT_GE(slices, 10);
    EXPECT_EQ(reader.progress(), 1024.0);
    EXPECT_EQ(count(), 0);  // read, not applied
    ArticleImportPlan p = reader.takePlan();
    EXPECT_EQ(p.summary.added, 3000);
    size_t next = 0;
    // next counts the articles already made. The same variable has to go into the following calls,
    // since starting again from 0 would go over them a second time.
    EXPECT_FALSE(applyArticleImport(*arts, p, next, 0));
    EXPECT_EQ(count(), int(next));
    while (!applyArticleImport(*arts, p, next, 0)) {}
    EXPECT_EQ(count(), 3000);
    EXPECT_EQ(artklVk(byNr(QStringLiteral("2999")), 0), 100);
}
} // namespace
