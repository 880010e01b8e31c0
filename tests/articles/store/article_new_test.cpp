/*
 * Exercises how articles come into the list and leave it: newArtkl builds a record from nothing or
 * from a source, and removeArtkl marks it deleted or takes it out. The tests share the fixture's
 * article list in `arts`, while preferences, change flags and the dialog hook are global state
 * that must be set before the call that reads them. A Dict is a handle on shared contents, so a
 * change made by a call shows in the variable the test already holds.
 */
#include "articles/ArticlesFixture.h"
#include "articles/store/ArticleRemove.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/RecordImages.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using ArticleNew = ArticlesFixture;

TEST_F(ArticleNew, FreshArticleHasItsParts)
{
    // The preference, the currency state and the employee link must be in place before newArtkl,
    // since the new record's Netto, Euro and Mitarbeiter are expected to follow them.
    prefSetBool(KEY("DefaultNetto"), true);
    tavo.euro = 0;
    dicSetLong(secData, KEY("MitarbeiterLink"), 0x55);
    Dict supplier = add("Lieferant GmbH");
    arts->context().supplierFilter = linkOf(supplier);
    // Cleared after the supplier is added, so that a flag found below stems from newArtkl alone.
    changeFlags().clearAll();
    const Dict a = newArtkl(*arts, nullptr, true, true).value();
    EXPECT_NE(linkOf(a), 0);
    EXPECT_EQ(dicLong(a, KEY("MwstIdx")), 2);
    EXPECT_TRUE(dicBool(a, KEY("Netto")));
    EXPECT_FALSE(dicBool(a, KEY("Euro")));
    EXPECT_EQ(dicLong(a, KEY("Mitarbeiter")), 0x55);
    EXPECT_EQ(dicLong(a, KEY("Pos")), 1);
    EXPECT_TRUE(a.value(KEY("CreateTime")).isDate());
    EXPECT_TRUE(dicBool(a, KEY("Changed")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Artikel")));
    const Array entries = a.value(KEY("ArtklLiefArray")).toArray();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(dicLong(entries.at(0).toDict(), KEY("LiefLink")), linkOf(supplier));
    EXPECT_EQ(dicString(entries.at(0).toDict(), KEY("LiefName")), QStringLiteral("Lieferant GmbH"));
    EXPECT_EQ(entries.at(0).toDict().value(KEY("ArtklEkArray")).toArray().size(), 1);
    const Array texts = a.value(KEY("ArtklTextArray")).toArray();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(dicLong(texts.at(0).toDict(), KEY("Link")), 1);
    EXPECT_EQ(dicString(texts.at(0).toDict(), KEY("Name")), QStringLiteral("Infotext Name 1"));
    EXPECT_TRUE(a.value(KEY("GroupIdxSet")).isIndexSet());
    // Pos counts on with the list: the first article got 1, so this one gets 2.
    EXPECT_EQ(dicLong(newArtkl(*arts, nullptr, true, true).value(), KEY("Pos")), 2);
}

TEST_F(ArticleNew, CopyLeavesTheSourcesLifeBehind)
{
    Dict source = article("Quelle");
    dicSetLong(source, KEY("Bestand"), 700);
    dicSetLong(source, KEY("Umsatz"), 12345);
    dicSetString(source, KEY("IcalId"), QStringLiteral("ereignis"));
    source.set(KEY("ChangeSet"), Value(IndexSet{1, 2}));
    source.set(KEY("AnhangArray"), Value(Array{Value(Dict{{KEY("File"), Value("a.pdf")}})}));
    // The counter-check: an ordinary field must survive the copy.
    dicSetString(source, KEY("Remark"), QStringLiteral("bleibt"));
    Dict copy = newArtkl(*arts, &source, true, true).value();
    EXPECT_NE(linkOf(copy), linkOf(source));
    // The keys must be absent altogether; a value of zero or an empty array would fail here.
    for (Key k : {KEY("Bestand"), KEY("Umsatz"), KEY("IcalId"), KEY("ChangeSet"), KEY("AnhangArray")})
        EXPECT_FALSE(copy.contains(k)) << k.text().toStdString();
    EXPECT_EQ(dicString(copy, KEY("Remark")), QStringLiteral("bleibt"));
    // A deep copy: changing it leaves the source alone.
    dicArray(copy, KEY("ArtklTextArray")).append(Value(Dict()));
    // The source keeps the single text it was created with; a shared array would show two here.
    EXPECT_EQ(dicArray(source, KEY("ArtklTextArray")).size(), 1);
}

TEST_F(ArticleNew, DuplicateOfAPictureOnDiskGetsItsOwnFile)
{
    useDataFolder(dataFolder());
    prefSetBool(KEY("PicsOnDisk"), true);
    Dict source = article("Mit Bild");
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString sourceFile = picturePath(2, linkOf(source), 0, true, QStringLiteral("tiff"));
    ASSERT_TRUE(picture.save(sourceFile, "PNG"));  // what the file holds does not matter to the copy
    dicSetBool(source, KEY("PicOnDisk"), true);

    Dict copy = newArtkl(*arts, &source, true, true).value();
    // The path is built from the copy's own Link, so it cannot coincide with the source's file.
    const QString copyFile = picturePath(2, linkOf(copy), 0, false, QStringLiteral("tiff"));
    EXPECT_TRUE(dicBool(copy, KEY("PicOnDisk")));
    ASSERT_TRUE(QFile::exists(copyFile));
    QFile a(sourceFile), b(copyFile);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // Deleting the copy's picture leaves the source's.
    removeArtkl(*arts, copy, false, true);
    EXPECT_FALSE(QFile::exists(copyFile));
    EXPECT_TRUE(QFile::exists(sourceFile));

    // The source's file is gone: the copy keeps the picture of the record, and no file.
    QFile::remove(sourceFile);
    source.set(KEY("Image"), Value(QByteArray("bild")));
    Dict second = newArtkl(*arts, &source, true, true).value();
    // The source still has PicOnDisk set, so the copy's flag must depend on the file really being
    // there.
    EXPECT_FALSE(dicBool(second, KEY("PicOnDisk")));
    EXPECT_EQ(second.value(KEY("Image")).toData(), QByteArray("bild"));
}


TEST_F(ArticleNew, RemovalSoftOrForGood)
{
    FakeArticleDialogs dialogs;
    setArticleDialogs(&dialogs);
    Dict a = article("Eins", "1"), b = article("Zwei", "2");
    arts->store().setMarked(0, true);
    // With true as third argument the record is only marked: it loses its selection mark but still
    // counts in the list.
    removeArtkl(*arts, a, true, true);
    EXPECT_TRUE(dicBool(a, KEY("Deleted")));
    EXPECT_FALSE(arts->store().isMarked(0));
    EXPECT_EQ(arts->store().count(), 2);
    EXPECT_EQ(dialogs.closed.size(), 1u);
    // Deleting a deleted one again removes it for good.
    removeArtkl(*arts, a, true, true);
    EXPECT_EQ(arts->store().count(), 1);
    // The second article moves up from index 1 to 0.
    EXPECT_EQ(arts->store().indexOfLink(linkOf(b)), 0);
    // With false as third argument an article not yet marked deleted goes for good in one call.
    removeArtkl(*arts, b, false, false);
    EXPECT_EQ(arts->store().count(), 0);
    // The fake lives on this test's stack, so the global pointer must be reset before it goes; the
    // EXPECT checks above continue after a failure and still reach this line.
    setArticleDialogs(nullptr);
}
