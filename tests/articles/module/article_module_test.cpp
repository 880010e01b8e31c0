/*
 * Checks how the article file is written, read, converted and refused, and how loading ends on one
 * thread or several. The fixture keeps one module at a time: save() cleans, packs and writes it,
 * reload() replaces it by a fresh one that reads the same path. Two writers produce files
 * directly, one with old fixed-size records and one with a given root dictionary. The roots built
 * for the tidying tests go either through the pass in load or through tidyArticleRecords(), whose
 * notes convertLoadedArticles() then takes over, and the archived results must be identical.
 */
#include "articles/module/ArticleModule.h"
#include "articles/module/InstallArticles.h"
#include "core/modules/ModuleSet.h"
#include "framework/list/RecordDump.h"
#include "articles/store/ArticleLoad.h"
#include "articles/store/ArtklRecord.h"
#include "articles/store/ArticleNew.h"
#include "articles/store/ArticleRemove.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/files/HfsCodes.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "support/Fakes.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The progress window as a list of what it was told.
class RecordingProgress : public ProgressWindow {
public:
    // Keeps the type in front of the text, so a test can compare a whole event. Progress steps are
    // dropped because their number would make the event list unpredictable.
    void showTimebar(const QString& text, int type) override { events.append(QStringLiteral("show %1 %2").arg(type).arg(text)); }
    void doTimebar(double, const QString&) override {}
    void setUndetermined() override {}
    void hideTimebar(const QString& text) override { events.append(QStringLiteral("hide ") + text); }
    QStringList events;
};
} // namespace

class ArticleFile : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // The flags, the sync services and the record lists are global state, so what an earlier
        // test left there is removed before a module is built.
        changeFlags().clearAll();
        setSyncServices(nullptr);
        clearRecordLists();
        fresh();
    }
    void TearDown() override
    {
        // The module goes before the base fixture takes down the globals.
        module.reset();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    QString path() const { return dataFolder() + "Artikel"; }
    Articles& arts() { return module->articles(); }
    // Builds an empty module that knows its file but has not read it, so a test can choose between
    // load() and startReading().
    void fresh()
    {
        module = std::make_unique<ArticleModule>();
        module->setUp();
        module->setFilepath(path());
    }
    IoResult reload()
    {
        fresh();
        return module->load();
    }
    void save()
    {
        // Cleaning comes before packing, so the packed data is what cleaning left; writing then
        // uses what was packed.
        module->clean(true);
        ASSERT_TRUE(module->pack().result.ok());
        IoResult r = module->writeFile(path(), true);
        ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
        // Cleared after the write, so that a flag found after the next load was set by that load.
        changeFlags().clearAll();
    }
    QStringList unitNames()
    {
        QStringList out;
        for (const Value& v : arts().einheitArray().items()) out << dicString(v.toDict(), KEY("Name"));
        return out;
    }

    // An old file: four articles in the dictionary, their fixed-size records
    // (the last record names nobody) and the groups under their old name.
    void writeLegacyFile(uint32_t version)
    {
        Array articles;
        for (int i = 0; i < 4; ++i) {
            Dict a{{KEY("ArtklBezeich"), Value(QStringLiteral("Alt%1").arg(i))},
                   {KEY("ArtklDaysArray"), Value(Array())},
                   {KEY("ArtklBemerk"), Value("Bemerkung")},
                   {KEY("ArtklPicOnDisk"), Value(false)},
                   {KEY("ArtklImage"), Value(QByteArray("bild"))}};
            // The four sale rows cover the cases: a default name beside a price, a name of its
            // own, a default name and nothing else, and an empty row. Once default names go, the
            // last two hold nothing and are cut off.
            Dict vk1{{KEY("ArtklPreis"), Value(1000)}, {KEY("Name"), Value("VK 1")}, {KEY("Changed"), Value(true)}};
            Dict vk2{{KEY("ArtklPreis"), Value(900)}, {KEY("Name"), Value("Sonderpreis")}};
            Dict vk3{{KEY("Name"), Value("VK 3")}};
            // A price of zero and a default name: after the conversion nothing is left in this
            // row, yet the row itself stays.
            Dict ek{{KEY("ArtklEkPreis"), Value(0)}, {KEY("ArtklEkName"), Value("EK 1")}};
            Dict entry{{KEY("ArtklBestellNr"), Value("")}, {KEY("ArtklEkArray"), Value(Array{Value(ek)})}};
            Dict info{{KEY("Link"), Value(1)}, {KEY("ArtklTextText"), Value("")}, {KEY("ChangeTime"), Value(Date{1.0})}};
            a.set(KEY("VkArray"), Value(Array{Value(vk1), Value(vk2), Value(vk3), Value(Dict())}));
            a.set(KEY("ArtklLiefArray"), Value(Array{Value(entry)}));
            a.set(KEY("ArtklTextArray"), Value(Array{Value(info)}));
            articles.append(Value(a));
        }
        Dict group{{KEY("Name"), Value("Alte Gruppe")}, {KEY("Link"), Value(4)}};
        Dict root{{KEY("ArtikelArray"), Value(articles)}, {KEY("ArtklGroupArray"), Value(Array{Value(group)})},
                  {KEY("EinheitArray"), Value(Array{Value(Dict{{KEY("Name"), Value("Karton")}})})}};

        // The header reaches its record memory through this pointer, so the pointer has to outlive
        // the header's use.
        void* holder = nullptr;
        RecordListHeader t;
        t.setHolder(&holder);
        t.struct_size = 320;
        t.growth = 10;
        t.type = fourCharCode("QovA");
        t.version = version;
        ASSERT_EQ(growRecordArray(&t, 4), 0);
        // Growing the array makes room only; the number of records in use is set separately.
        t.size = 4;
        struct Rec {
            uint16_t bit, flags;
            int32_t link;
            uint16_t mwst;
            // One row per record, in the order bit, flags, link, mwst, pos, dicIdx. The dicIdx
            // ties a record to its article in the dictionary. The last one says 57 while there are
            // four articles, so it names nobody.
            int32_t pos, dicIdx;
        } recs[] = {{0, ArtklRecord::flagInactive | ArtklRecord::flagNetto, 0x101, 1, 3, 0},
                    {recordDeleted, ArtklRecord::flagEuro, 0x102, 2, 1, 1},
                    {0, ArtklRecord::flagNoRabatt | ArtklRecord::flagEuro, 0x103, 0, 2, 2},
                    {0, 0, 0x999, 0, 0, 57}};
        for (int i = 0; i < 4; ++i) {
            auto* r = reinterpret_cast<ArtklRecord*>(t.recordAt(i));
            // The whole record is zeroed first, so the fields without a setter call below hold
            // zero and not leftover memory.
            std::memset(r->bytes, 0, sizeof(r->bytes));
            r->setBit(recs[i].bit);
            r->setFlags(recs[i].flags);
            r->setLink(recs[i].link);
            r->setMwstIdx(recs[i].mwst);
            r->setPos(recs[i].pos);
            r->setDicIdx(recs[i].dicIdx);
        }
        RecordListHeader secondary;
        secondary.struct_size = 96;
        IoResult w = writeDataFile(path(),
                                   {{ListArtikel, &t, 4},
                                    {ListArtikelSecondary, &secondary},
                                    {packedDictionaryKind, packModuleData(&root)}},
                                   false);
        // Freed before the result is asserted, because a failing ASSERT leaves the function at
        // once.
        freeRecordArray(&t);
        ASSERT_TRUE(w.ok()) << w.failureText().toStdString();
    }

    // A file of the current form with the given root (no legacy records).
    void writeRootFile(const Dict& root)
    {
        void* holder = nullptr;
        RecordListHeader t, secondary;
        t.setHolder(&holder);
        t.struct_size = 320;
        t.type = fourCharCode("QovA");
        t.version = 0x1A000000;
        secondary.struct_size = 96;
        // Both record tables are written without records, so the articles come from the packed
        // dictionary alone.
        const DataFileSlot tables[] = {
            {ListArtikel, &t}, {ListArtikelSecondary, &secondary}, {packedDictionaryKind, packModuleData(&root)}};
        ASSERT_TRUE(writeDataFile(path(), tables, false).ok());
        freeRecordArray(&t);
    }

    std::unique_ptr<ArticleModule> module;
};

namespace {
// Articles with working keys, deleted ones (one still to travel), an entry
// that is no article, group memberships (of a deleted article too, and a range
// of Links wider than the groups) and groups that go; every conversion marked done.
Dict tidyCaseRoot()
{
    Array articles;
    // Gives each article the working keys Changed, Mark, OpenDialog and GroupsBits, which the
    // tidying pass has to remove. Deleted, ChangeSet and GroupIdxSet are added just when asked
    // for, as a missing key is a case of its own.
    auto add = [&](int64_t link, bool deleted, bool pending, IndexSet groups) {
        Dict a{{KEY("ArtklBezeich"), Value(QStringLiteral("A%1").arg(link))},
               {KEY("Link"), Value::int64(link)},
               {KEY("ArtklLiefArray"), Value(Array())},
               {KEY("Changed"), Value(true)},
               {KEY("Mark"), Value(true)},
               {KEY("OpenDialog"), Value(true)},
               {KEY("GroupsBits"), Value(3)}};
        if (deleted) a.set(KEY("Deleted"), Value(true));
        if (pending) a.set(KEY("ChangeSet"), Value(IndexSet{2}));
        if (groups.count() > 0) a.set(KEY("GroupIdxSet"), Value(groups));
        articles.append(Value(a));
    };
    // Group 7 ends with three members, 0x101, 0x104 and 0x105, and group 8 with two, 0x104 and
    // 0x105. The deleted 0x102 and 0x103 do not count, even though 0x103 stays in a network.
    add(0x101, false, false, IndexSet{7});
    add(0x102, true, false, IndexSet{7});
    add(0x103, true, true, IndexSet{7, 8});
    articles.append(Value(QStringLiteral("kein Artikel")));
    add(0x104, false, false, IndexSet{7, 8, 9});
    IndexSet wide;
    wide.addRange(5, 10);  // more Links than there are groups
    add(0x105, false, false, wide);
    Array groups;
    // The 99 is a stale count. It must be replaced by the real one, not added to.
    groups.append(Value(Dict{{KEY("Name"), Value("Sieben")}, {KEY("Link"), Value(7)}, {KEY("Member"), Value(99)}}));
    groups.append(Value(Dict{{KEY("Name"), Value("Acht")}, {KEY("Link"), Value(8)}, {KEY("Changed"), Value(true)}}));
    groups.append(Value(Dict{{KEY("Name"), Value("ohne Link")}}));
    groups.append(Value(Dict{{KEY("Name"), Value("weg")}, {KEY("Link"), Value(9)}, {KEY("Deleted"), Value(true)}}));
    Dict root{{KEY("ArtikelArray"), Value(articles)},
              {KEY("GroupArray"), Value(groups)},
              {KEY("EinheitArray"), Value(Array{Value(Dict{{KEY("Name"), Value("Karton")}})})}};
    // With the conversions marked as done, what changes in this root is the work of the tidying
    // pass.
    markArticleConversionsDone(root);
    return root;
}
} // namespace

TEST_F(ArticleFile, DefaultsAndSavedArticlesComeBack)
{
    // A missing file is no error: loading succeeds and leaves the default units.
    ASSERT_TRUE(module->load().ok());  // no file yet
    EXPECT_EQ(unitNames(), QStringList({"Stk", "Paar", "m", "km", "m²", "m³", "g", "kg", "t", "l", "Std"}));
    Dict a = newArtkl(arts(), nullptr, true, true).value();
    dicSetString(a, KEY("ArtklNr"), QStringLiteral("4711"));
    dicSetString(a, KEY("ArtklBezeich"), QStringLiteral("Kölnisch Wasser"));
    a.set(KEY("VkArray"), Value(Array{Value(Dict{{KEY("ArtklPreis"), Value::int64(1995)}})}));
    arts().store().setChanged(a);
    // The sort key belongs to the root dictionary and not to an article, so it shows that the root
    // is saved as well.
    dicSetString(arts().artklBaseDic(), KEY("SortKey"), QStringLiteral("Name"));
    save();

    ASSERT_TRUE(reload().ok());
    ASSERT_EQ(arts().store().count(), 1);
    // The Dict from before the reload is still usable, because it holds its data independently of
    // the module that was replaced.
    const Dict b = arts().store().dict(0);
    EXPECT_EQ(dicString(b, KEY("ArtklBezeich")), QStringLiteral("Kölnisch Wasser"));
    EXPECT_EQ(dicLong(b, KEY("Link")), dicLong(a, KEY("Link")));
    EXPECT_FALSE(b.contains(KEY("Changed")));
    EXPECT_EQ(arts().sortKey(), QStringLiteral("Name"));
    EXPECT_EQ(unitNames().size(), 11);
    EXPECT_TRUE(dicBool(arts().artklBaseDic(), KEY("Conv11_5")));
    EXPECT_TRUE(dicBool(arts().artklBaseDic(), KEY("Conv11_7_6_7")));
    // A file made with every marker set needs no conversion: the markers are the ones loading leaves.
    Dict marked;
    markArticleConversionsDone(marked);
    // Compared in both directions: each marker the helper sets must be in the loaded root, and
    // each "Conv" key there must come from the helper. A conversion added in one place only fails
    // here.
    for (Key k : marked.keys()) EXPECT_TRUE(dicBool(arts().artklBaseDic(), k)) << k.text().toStdString();
    for (Key k : arts().artklBaseDic().keys()) {
        if (k.text().startsWith(QLatin1String("Conv"))) {
            EXPECT_TRUE(marked.contains(k)) << k.text().toStdString();
        }
    }
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Artikel")));  // nothing to convert a second time
    // A new Link is never one the file's articles had.
    EXPECT_GT(dicLong(newArtkl(arts(), nullptr, true, true).value(), KEY("Link")), dicLong(a, KEY("Link")));

    // The default files of a new data folder: the units and nothing else.
    fresh();
    module->setUpDefaults();
    EXPECT_EQ(arts().store().count(), 0);
    EXPECT_EQ(unitNames().size(), 11);
    EXPECT_EQ(arts().groups().count(), 0);
}

TEST_F(ArticleFile, OldFilesAreConvertedOnce)
{
    writeLegacyFile(0x1A000000);
    IoResult r = reload();
    ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
    // The deleted article is gone (this machine works alone); the record naming nobody is skipped.
    ASSERT_EQ(arts().store().count(), 3);
    // The first and third articles of the old file, now at 0 and 1 because the deleted second one
    // is gone. They keep the order of the dictionary; their Pos values 3 and 2 do not sort them.
    // The fourth had no record of its own and stays as the third.
    const Dict a = arts().store().dict(0), c = arts().store().dict(1);
    EXPECT_TRUE(dicBool(a, KEY("Inaktiv")));
    EXPECT_TRUE(dicBool(a, KEY("Netto")));
    EXPECT_FALSE(dicBool(a, KEY("Euro")));
    EXPECT_EQ(dicLong(a, KEY("Link")), 0x101);
    EXPECT_EQ(dicLong(a, KEY("MwstIdx")), 1);
    EXPECT_EQ(dicLong(a, KEY("Pos")), 3);
    EXPECT_TRUE(dicBool(c, KEY("NoRabatt")));
    EXPECT_TRUE(dicBool(c, KEY("Euro")));
    EXPECT_EQ(dicLong(c, KEY("Link")), 0x103);
    EXPECT_FALSE(a.contains(KEY("ArtklDaysArray")));
    // The picture moves to the key Image and the remark to Remark, with their contents unchanged.
    EXPECT_EQ(a.value(KEY("Image")).toData(), QByteArray("bild"));
    EXPECT_FALSE(a.contains(KEY("ArtklImage")));
    EXPECT_EQ(dicString(a, KEY("Remark")), QStringLiteral("Bemerkung"));
    // Sale rows lose their default names and their empty tail.
    const Array rows = a.value(KEY("VkArray")).toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows.at(0).toDict().contains(KEY("Name")));
    EXPECT_FALSE(rows.at(0).toDict().contains(KEY("Changed")));
    EXPECT_EQ(dicString(rows.at(1).toDict(), KEY("Name")), QStringLiteral("Sonderpreis"));
    const Dict entry = a.value(KEY("ArtklLiefArray")).toArray().at(0).toDict();
    EXPECT_FALSE(entry.contains(KEY("ArtklBestellNr")));
    // Unlike the empty sale rows at the end, an empty purchase row is kept as an empty dictionary.
    EXPECT_TRUE(entry.value(KEY("ArtklEkArray")).toArray().at(0).toDict().isEmpty());
    const Dict info = a.value(KEY("ArtklTextArray")).toArray().at(0).toDict();
    EXPECT_FALSE(info.contains(KEY("ArtklTextText")));
    EXPECT_FALSE(info.contains(KEY("ChangeTime")));
    // The groups under their new name; the file's units are kept.
    ASSERT_EQ(arts().groups().count(), 1);
    EXPECT_EQ(dicString(arts().groups().dict(0), KEY("Name")), QStringLiteral("Alte Gruppe"));
    EXPECT_FALSE(arts().artklBaseDic().contains(KEY("ArtklGroupArray")));
    // The eleven default units are not added to a file that brings its own.
    EXPECT_EQ(unitNames(), QStringList{QStringLiteral("Karton")});
    // The conversion changed the data, so the list must count as changed or the result would not
    // be saved.
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Artikel")));

    // Saved and read again: converted once, the legacy table written empty.
    save();
    ASSERT_TRUE(reload().ok());
    EXPECT_EQ(arts().store().count(), 3);
    // After saving, the old table has no records, so this value can come only from the article's
    // dictionary.
    EXPECT_EQ(dicLong(arts().store().dict(0), KEY("MwstIdx")), 1);
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Artikel")));
}

// Only a name that is exactly the default one of its row ("VK " or "EK " and the row's number) goes.
TEST_F(ArticleFile, ConvertedRowsLoseOnlyExactDefaultNames)
{
    const QStringList vkNames{"VK 2", "VK 2", "VK 03", "VK 4x", "vk 5", "VK", "VK 7", "VK  8", "VK 9", "VK 10"};
    // The name must match its own row exactly. "VK 2" stays in row 1 and goes in row 2; "VK 03"
    // stays for its leading zero, "VK  8" for its second space and "vk 5" for its small letters.
    // Row 10 checks a number of two digits.
    const std::vector<bool> vkGone{false, true, false, false, false, false, true, false, true, true};
    Array vk, ek;
    // The price keeps every row from becoming empty once its name is gone, so none is cut off and
    // the indexes still match the tables above.
    for (const QString& n : vkNames) vk.append(Value(Dict{{KEY("ArtklPreis"), Value(1)}, {KEY("Name"), Value(n)}}));
    for (const char* n : {"EK 1", "EK 1", "EK 3 "})
        ek.append(Value(Dict{{KEY("ArtklEkPreis"), Value(5)}, {KEY("ArtklEkName"), Value(n)}}));
    Dict a{{KEY("ArtklBezeich"), Value("Zeilen")}, {KEY("Link"), Value(0x105)}, {KEY("VkArray"), Value(vk)},
           {KEY("ArtklLiefArray"), Value(Array{Value(Dict{{KEY("ArtklEkArray"), Value(ek)}})})}};
    // One marker is set and the others are missing, so the conversion that drops default names
    // still has to run.
    Dict root{{KEY("ArtikelArray"), Value(Array{Value(a)})}, {KEY("Conv11_5"), Value(true)}};
    ASSERT_NO_FATAL_FAILURE(writeRootFile(root));

    IoResult r = reload();
    ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
    ASSERT_EQ(arts().store().count(), 1);
    const Dict b = arts().store().dict(0);
    const Array rows = b.value(KEY("VkArray")).toArray();
    ASSERT_EQ(rows.size(), vkNames.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows.at(i).toDict().contains(KEY("Name")), !vkGone[size_t(i)]) << vkNames[i].toStdString();
    const Array eks = b.value(KEY("ArtklLiefArray")).toArray().at(0).toDict().value(KEY("ArtklEkArray")).toArray();
    ASSERT_EQ(eks.size(), 3);
    EXPECT_FALSE(eks.at(0).toDict().contains(KEY("ArtklEkName")));
    // "EK 1" is the default name of the first row, so in the second it counts as chosen and stays.
    // The trailing space saves the name in the third.
    EXPECT_EQ(dicString(eks.at(1).toDict(), KEY("ArtklEkName")), QStringLiteral("EK 1"));
    EXPECT_EQ(dicString(eks.at(2).toDict(), KEY("ArtklEkName")), QStringLiteral("EK 3 "));
}

TEST_F(ArticleFile, FilesBeforeVersion13AreRefused)
{
    // The high byte of the version is the main number: 0x0C is 12, below the required 13.
    writeLegacyFile(0x0C000000);
    IoResult r = reload();
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.failureText().startsWith(QStringLiteral("Artikeldaten von Versionen vor 13.0")));
    EXPECT_EQ(arts().store().count(), 0);
    r.silence();
}

TEST_F(ArticleFile, AFileBeforeVersion13IsRefusedInFullAndNeverWrittenOver)
{
    // The beta flag of the running program changes the wording of both texts: the refusal and the
    // line the progress window closes with.
    struct Case {
        uint8_t beta;
        const char* refusal;
        const char* progress;  // what the progress window is hidden with
    } cases[] = {
        {0, "Artikeldaten von Versionen vor 13.0 können nicht automatisch konvertiert werden.|Die Daten sind von "
            "Version 12.5|Bitte wenden Sie sich an Quenholt Software",
         "hide Artikel Version 12.5 geladen"},
        {1, "Artikeldaten von Versionen vor 13.0 Beta können nicht automatisch konvertiert werden.|Die Daten sind von "
            "Version 12.5 Beta|Bitte wenden Sie sich an Quenholt Software",
         "hide Artikel Version 12.5 Beta geladen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.beta));
        // Removed so that each round reads the file it has just written.
        QFile::remove(path());
        // 0x0C050000 reads as 12.5: 0x0C is 12 and the next byte is 5.
        writeLegacyFile(0x0C050000);
        auto bytes = [this] {
            QFile f(path());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        g.betaBuild = c.beta;
        RecordingProgress progress;
        setProgressWindow(&progress);
        IoResult r = reload();
        // Unregistered before the checks, since the progress object lives for one round only and
        // an ASSERT may leave the test early.
        setProgressWindow(nullptr);
        EXPECT_EQ(r.failureText(), QString::fromUtf8(c.refusal));
        ASSERT_FALSE(progress.events.isEmpty());
        EXPECT_EQ(progress.events.last(), QString::fromUtf8(c.progress));
        EXPECT_EQ(arts().store().count(), 0);
        EXPECT_EQ(recordList(ListArtikel).size, 0) << "the old records are let go";
        // Writing must fail after a refused load. The module holds no articles then, and saving
        // would replace the old data with an empty file; the byte comparison proves the file was
        // not touched.
        EXPECT_FALSE(module->writeFile(path(), true).ok());
        EXPECT_EQ(bytes(), before);
    }
}

TEST_F(ArticleFile, DeletedArticlesStayWhileAnotherMachineWaits)
{
    prefSetLong(KEY("ClientServer"), 1);
    Dict kept = newArtkl(arts(), nullptr, true, true).value();
    Dict gone = newArtkl(arts(), nullptr, true, true).value();
    Dict live = newArtkl(arts(), nullptr, true, true).value();
    for (Dict* d : {&kept, &gone}) removeArtkl(arts(), *d, true, true);
    // Set after the removal: a deleted article with a pending ChangeSet has yet to reach another
    // machine, so it survives. The other deleted one has no such entry and goes.
    kept.set(KEY("ChangeSet"), Value(IndexSet{2}));
    // The three groups cover a missing Link, a deleted group and a proper one. Only the last may
    // come back, even in a network.
    Array groups = arts().groups().data();
    groups.append(Value(Dict{{KEY("Name"), Value("ohne Link")}}));
    groups.append(Value(Dict{{KEY("Name"), Value("gelöscht")}, {KEY("Link"), Value(2)}, {KEY("Deleted"), Value(true)}}));
    groups.append(Value(Dict{{KEY("Name"), Value("bleibt")}, {KEY("Link"), Value(3)}}));
    save();
    ASSERT_TRUE(reload().ok());
    ASSERT_EQ(arts().store().count(), 2);
    // The surviving deleted article keeps its place ahead of the live one.
    EXPECT_EQ(dicLong(arts().store().dict(0), KEY("Link")), dicLong(kept, KEY("Link")));
    EXPECT_EQ(dicLong(arts().store().dict(1), KEY("Link")), dicLong(live, KEY("Link")));
    ASSERT_EQ(arts().groups().count(), 1);
    EXPECT_EQ(dicString(arts().groups().dict(0), KEY("Name")), QStringLiteral("bleibt"));
    // Alone again, the deleted one goes too.
    prefSetLong(KEY("ClientServer"), 0);
    save();
    ASSERT_TRUE(reload().ok());
    EXPECT_EQ(arts().store().count(), 1);
}

// The articles' pass may run on the reading thread; both ways end alike, alone
// and in a network, and notes that do not fit the articles are not taken.
TEST_F(ArticleFile, ThePassOnTheReadingThreadEndsLikeTheOneInLoad)
{
    for (const int64_t station : {0, 1}) {
        SCOPED_TRACE(station ? "in a network" : "alone");
        prefSetLong(KEY("ClientServer"), station);
        Articles inLoad, onReading;
        // Each Articles object gets a root of its own, as both passes change the dictionaries in
        // place and a shared one would be tidied twice.
        inLoad.adopt(tidyCaseRoot());
        onReading.adopt(tidyCaseRoot());
        ASSERT_TRUE(convertLoadedArticles(inLoad, nullptr).ok());
        // Works on the bare root before any conversion and returns notes per article, which the
        // next call uses in place of its own pass.
        const LoadedArticleNotes notes = tidyArticleRecords(onReading.artklBaseDic(), true);
        ASSERT_TRUE(notes.membersCounted);
        ASSERT_TRUE(convertLoadedArticles(onReading, nullptr, &notes).ok());
        // Comparing the archives covers the whole root, including keys the single checks below do
        // not name.
        EXPECT_EQ(writeKeyedArchive(Value(onReading.artklBaseDic())), writeKeyedArchive(Value(inLoad.artklBaseDic())));
        // Five articles and one entry that is none. Alone, 0x101, 0x104 and 0x105 remain; in a
        // network the deleted 0x103 with its pending change stays too, which moves 0x104 from
        // index 1 to 2.
        ASSERT_EQ(onReading.store().count(), station ? 4 : 3);
        EXPECT_EQ(onReading.store().indexOfLink(0x104), station ? 2 : 1);
        const Dict first = onReading.store().dict(0);
        for (Key k : {KEY("Changed"), KEY("Mark"), KEY("OpenDialog"), KEY("GroupsBits")})
            EXPECT_FALSE(first.contains(k)) << k.text().toStdString();
        // Members of the articles not deleted; the deleted group and the one without a Link go.
        ASSERT_EQ(onReading.groups().count(), 2);
        EXPECT_EQ(dicLong(onReading.groups().dict(0), KEY("Member")), 3);
        EXPECT_EQ(dicLong(onReading.groups().dict(1), KEY("Member")), 2);
        EXPECT_FALSE(onReading.groups().dict(1).contains(KEY("Changed")));
    }
    prefSetLong(KEY("ClientServer"), 0);
    Articles other;
    other.adopt(tidyCaseRoot());
    // One note for an array of six entries cannot belong to these articles. It is ignored together
    // with its claim that the members are counted, and the pass in load does the work.
    const LoadedArticleNotes wrong{{LoadedArticleNotes::noDictionary}, true};
    ASSERT_TRUE(convertLoadedArticles(other, nullptr, &wrong).ok());
    EXPECT_EQ(other.store().count(), 3);
    EXPECT_EQ(dicLong(other.groups().dict(0), KEY("Member")), 3);

    // A range of Links as wide as a hostile file may make is matched against the groups, not walked.
    Dict huge = tidyCaseRoot();
    IndexSet all;
    // Stepping through 2^62 Links would never end in practice. Asking for each group whether its
    // Link lies in the set takes as many steps as there are groups.
    all.addRange(0, uint64_t(1) << 62);
    Array list = huge.value(KEY("ArtikelArray")).toArray();
    Dict first = list.at(0).toDict();
    first.set(KEY("GroupIdxSet"), Value(all));
    ASSERT_TRUE(tidyArticleRecords(huge, true).membersCounted);
    const Array groups = huge.value(KEY("GroupArray")).toArray();
    // The widened first article was already in group 7, so that count stays at 3. It is new in
    // group 8, which rises from 2 to 3.
    EXPECT_EQ(dicLong(groups.at(0).toDict(), KEY("Member")), 3);
    EXPECT_EQ(dicLong(groups.at(1).toDict(), KEY("Member")), 3);
}

namespace {
// 60,000 articles in the shapes above, and one group set that two of them
// share, as a file may hold it.
Dict manyArticlesRoot()
{
    // Takes over the groups and the conversion markers of the small root; its articles are
    // replaced at the end.
    Dict root = tidyCaseRoot();
    Array articles;
    // One set object is put into two articles that may fall to different threads, so a pass that
    // altered it in place or counted it once would show up.
    IndexSet shared{8, 9};
    for (int i = 0; i < 60'000; ++i) {
        // Every thousandth entry is no article, which spreads 60 of them over the array and so
        // over the ranges the threads work on.
        if (i % 1000 == 999) {
            articles.append(Value(QStringLiteral("kein Artikel")));
            continue;
        }
        Dict a{{KEY("ArtklBezeich"), Value(QStringLiteral("A%1").arg(i))}, {KEY("Link"), Value::int64(0x1000 + i)}};
        if (i % 5 == 0) a.set(KEY("Changed"), Value(true));
        if (i % 13 == 0) a.set(KEY("GroupsBits"), Value(3));
        if (i % 7 == 0) a.set(KEY("Deleted"), Value(true));
        if (i % 11 == 0) a.set(KEY("ChangeSet"), Value(IndexSet{2}));
        if (i == 100 || i == 40'000) a.set(KEY("GroupIdxSet"), Value(shared));
        else if (i % 3 == 0) a.set(KEY("GroupIdxSet"), Value(IndexSet{7}));
        else if (i % 3 == 1) a.set(KEY("GroupIdxSet"), Value(IndexSet{7, 8}));
        articles.append(Value(a));
    }
    root.set(KEY("ArtikelArray"), Value(articles));
    return root;
}
} // namespace

// Read on one thread, on a few or on more than there are ranges, many
// articles end as the pass in load leaves them.
TEST_F(ArticleFile, ManyArticlesReadSideBySideEndLikeInLoad)
{
    Articles inLoad;
    inLoad.adopt(manyArticlesRoot());
    ASSERT_TRUE(convertLoadedArticles(inLoad, nullptr).ok());
    const QByteArray expected = writeKeyedArchive(Value(inLoad.artklBaseDic()));
    // The members of the articles not deleted, the shared set counted for both.
    ASSERT_EQ(dicLong(inLoad.groups().dict(0), KEY("Member")), 34'248);
    // A third is meant for group 8: 20,000 less 20 entries that are no article and 2,855 deleted
    // articles gives 17,125. Both articles with the shared set are among them.
    ASSERT_EQ(dicLong(inLoad.groups().dict(1), KEY("Member")), 17'125);
    for (const int threads : {1, 3, 64}) {
        SCOPED_TRACE(threads);
        Articles onReading;
        onReading.adopt(manyArticlesRoot());
        const LoadedArticleNotes notes = tidyArticleRecords(onReading.artklBaseDic(), true, threads);
        // There is one note per array entry, entries that are no article included, so a note is
        // found by the entry's index.
        ASSERT_EQ(notes.perArticle.size(), size_t(60'000));
        EXPECT_EQ(notes.perArticle[999], LoadedArticleNotes::noDictionary);
        EXPECT_EQ(notes.perArticle[7], LoadedArticleNotes::deleted);
        ASSERT_TRUE(convertLoadedArticles(onReading, nullptr, &notes).ok());
        EXPECT_EQ(writeKeyedArchive(Value(onReading.artklBaseDic())), expected);
    }
}

// Read beside the caller the pass runs on the reading thread; with "Master" it
// stays in load(). The articles, groups and root come out the same.
TEST_F(ArticleFile, ArticlesReadBesideTheCallerAreTakenAsInLoad)
{
    // Reads the current file with a new module and returns the archived root. The master flag is
    // put back before anything is checked, so a failure does not carry it into later tests.
    auto loadWith = [&](bool master) {
        g.master = master;
        fresh();
        // Starts the read beside the caller; the load() that follows takes over its result.
        module->startReading();
        const IoResult r = module->load();
        g.master = 0;
        EXPECT_TRUE(r.ok()) << r.failureText().toStdString();
        return writeKeyedArchive(Value(arts().artklBaseDic()));
    };
    for (const int64_t station : {0, 1}) {
        SCOPED_TRACE(station ? "in a network" : "alone");
        prefSetLong(KEY("ClientServer"), station);
        ASSERT_NO_FATAL_FAILURE(writeRootFile(tidyCaseRoot()));
        const QByteArray reading = loadWith(false);
        EXPECT_EQ(arts().store().count(), station ? 4 : 3);
        EXPECT_EQ(dicLong(arts().groups().dict(0), KEY("Member")), 3);
        // The same file is read a second time with the pass kept in load(), and the root must come
        // out byte for byte the same.
        EXPECT_EQ(reading, loadWith(true));
    }
    prefSetLong(KEY("ClientServer"), 0);

    // A file refused on reading leaves the articles as set up.
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // One bit near the end is flipped while the length stays the same, so the reader has to notice
    // the damaged content itself.
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x40);
    f.seek(0);
    f.write(bytes);
    f.close();
    fresh();
    module->startReading();
    IoResult r = module->load();
    EXPECT_FALSE(r.ok());
    r.silence();
    // Nothing of the damaged file may be taken over, neither articles nor groups.
    EXPECT_EQ(arts().store().count(), 0);
    EXPECT_EQ(arts().groups().count(), 0);
}

TEST_F(ArticleFile, LoadingShowsTheReadAndTheUnpacking)
{
    RecordingProgress progress;
    setProgressWindow(&progress);
    // Run first without a file: no unpacking may be announced when there is nothing to unpack.
    ASSERT_TRUE(module->load().ok());
    EXPECT_FALSE(progress.events.join('\n').contains(QStringLiteral("entpack"))) << "no file, nothing unpacked";
    newArtkl(arts(), nullptr, true, true);
    save();
    // Forgets what the first load and the save reported, so the indexes below count from the start
    // of the reload.
    progress.events.clear();
    ASSERT_TRUE(reload().ok());
    setProgressWindow(nullptr);
    // Asserted, because the four events are read by index and a shorter list would be read past
    // its end.
    ASSERT_GE(progress.events.size(), 4) << progress.events.join('\n').toStdString();
    // Reading and unpacking are two separate steps, each shown and hidden in turn. The size is in
    // whole megabytes, so this tiny file shows 0.
    EXPECT_EQ(progress.events[0], QStringLiteral("show 1 Artikel laden (0 MB)"));
    EXPECT_TRUE(progress.events[1].startsWith(QStringLiteral("hide Artikel Version ")));
    EXPECT_EQ(progress.events[2], QStringLiteral("show 1 Artikel entpacken (0 MB)"));
    EXPECT_EQ(progress.events[3], QStringLiteral("hide Artikel sind entpackt"));
}

// Articles and document lines name their type in the record dump once the articles are installed.
TEST(ArticleInstall, TheRecordDumpNamesArticleTypes)
{
    // Both fields hold 6, so the dump must go by the key and not by the value when it puts in a
    // name.
    const Dict line{{KEY("FormArtklType"), Value(6)}, {KEY("ArtklAnzahl"), Value(6)}};
    RecordDump before;
    EXPECT_TRUE(before.dump({line}, QStringLiteral("Artikel")).contains(QStringLiteral("<FormArtklType>6</FormArtklType>")));
    ModuleSet modules;
    installArticles(modules);
    // A new dump is made after installing, as the names are registered by installArticles().
    RecordDump after;
    const QString text = after.dump({line, Dict{{KEY("FormArtklType"), Value::int64(0)}}}, QStringLiteral("Artikel"));
    EXPECT_TRUE(text.contains(QStringLiteral("<FormArtklType>Zeitartikel</FormArtklType>"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<FormArtklType></FormArtklType>"))) << "a normal article has no name";
    EXPECT_TRUE(text.contains(QStringLiteral("<ArtklAnzahl>6</ArtklAnzahl>"))) << "other numbers stay numbers";
    // The names are global, so they are withdrawn to give later tests the plain numbers again.
    setArticleTypeNames(nullptr);
}
