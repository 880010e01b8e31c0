/*
 * Checks that the persons' data file survives loading, converting, tidying and saving through
 * PersonModule. The fixture points a module at a file in the data folder; a test loads or writes
 * it, saves, and reloads with a fresh module to see what really reached the disk. Old files are
 * built by hand from fixed-size records plus a packed dictionary. Preferences, change flags,
 * record lists and the progress window belong to the whole process, so the tests set them before a
 * load and reset what would outlive its owner.
 */
#include "contacts/functions/PersonAddress.h"
#include "contacts/module/PersonModule.h"
#include "contacts/store/PersonLoad.h"
#include "contacts/store/KundeRecord.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/PersonRemove.h"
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
#include "core/units/DayNumbers.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>


namespace {
// The progress window as a list of what it was told.
class RecordingProgress : public ProgressWindow {
public:
    // The event text carries the type first, so "show 1 ..." checks type and wording together.
    void showTimebar(const QString& text, int type) override { events.append(QStringLiteral("show %1 %2").arg(type).arg(text)); }
    // Steps in between are not recorded. That keeps the positions in events fixed however often a
    // load reports progress.
    void doTimebar(double, const QString&) override {}
    void setUndetermined() override {}
    void hideTimebar(const QString& text) override { events.append(QStringLiteral("hide ") + text); }
    QStringList events;
};
} // namespace

// Gives each test a PersonModule whose file path is set but which has loaded nothing yet, so a
// test can put a file in place first.
class PersonFile : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // Flags, sync services and record lists are global and could still hold what an earlier
        // test left, so they are emptied before the module is made.
        changeFlags().clearAll();
        setSyncServices(nullptr);
        clearRecordLists();
        module = std::make_unique<PersonModule>();
        module->setUp();
        module->setFilepath(path());
    }
    void TearDown() override
    {
        // The module goes first, while the globals it was set up with are still there.
        module.reset();
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    QString path() const { return dataFolder() + "Personen"; }
    Persons& pers() { return module->persons(); }
    // A second program run reads the file.
    void reload()
    {
        // A new module rather than a second load() on the old one: nothing held in memory can
        // stand in for data missing from the file.
        module = std::make_unique<PersonModule>();
        module->setUp();
        module->setFilepath(path());
        IoResult r = module->load();
        ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
    }
    void save()
    {
        // The order matters: cleaning strips the working keys from the records, packing takes what
        // is left, and writing puts the packed data on disk.
        module->clean(true);
        ASSERT_TRUE(module->pack().result.ok());
        IoResult r = module->writeFile(path(), true);
        ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
        // A finished save leaves no change pending, so later checks start from a clean slate.
        changeFlags().clearAll();
    }

    // An old file: three persons in the dictionary and their fixed-size records.
    void writeLegacyFile(uint32_t version)
    {
        // Gives 17 May 1970 at the hour passed in, not at noon. The persons get 0:00 and the
        // template 23:00, and the conversion has to bring both to 12:00 of the same day.
        auto noon = [](int h) { return dateOfDateTime(QDateTime(QDate(1970, 5, 17), QTime(h, 0))); };
        Array persons;
        for (int i = 0; i < 3; ++i) {
            // Uses the old key names PersApLink, PersImage and ArtklPicOnDisk, which the
            // conversion renames. The second address of each person stays an empty dictionary.
            Dict adr{{KEY("Name1"), Value(QStringLiteral("Alt%1").arg(i))},
                     {KEY("Geburtstag"), Value(noon(0))},
                     {KEY("PersApLink"), Value::int64(7)},
                     {KEY("PersImage"), Value(QByteArray("png"))},
                     {KEY("ArtklPicOnDisk"), Value(false)}};
            persons.append(Value(Dict{{KEY("PersAdrArray"), Value(Array{Value(adr), Value(Dict())})},
                                      {KEY("Nr"), Value(QString::number(10 + i))}}));
        }
        Dict templ{{KEY("PersAdrArray"), Value(Array{Value(Dict{{KEY("Geburtstag"), Value(noon(23))}})})}};
        Dict root{{KEY("PersonenArray"), Value(persons)},
                  {KEY("PersonenDefault"), Value(templ)},
                  {KEY("ZahlartArray"), Value(Array{Value(Dict{{KEY("Name"), Value("Alt")}, {KEY("Link"), Value(3)}})})}};

        void* holder = nullptr;
        RecordListHeader t;
        t.setHolder(&holder);
        // Must match the 1024 bytes cleared for each record below, which also hold the index at
        // offset 996.
        t.struct_size = 1024;
        t.growth = 10;
        t.type = fourCharCode("QovK");
        // The high byte is the main version and the next one the minor: 0x0C050000 is reported as
        // 12.5, and 0x0E000000 is 14.0.
        t.version = version;
        // Growing only makes room for four records; the number in use is set separately.
        ASSERT_EQ(growRecordArray(&t, 4), 0);
        t.size = 4;
        // One row for each record: the deleted mark, the flags, the Link and the index of the
        // person in PersonenArray. Index 57 lies beyond the three persons, and the third row has
        // Link 0 yet still belongs to person 2.
        struct Rec {
            uint16_t bit, flags;
            int32_t link, dicIdx;
        } recs[] = {{0, KundeRecord::flagInactive | KundeRecord::flagNoVat, 0x101, 0},
                    {recordDeleted, KundeRecord::flagDebitKind1, 0x102, 1},
                    {0, KundeRecord::flagDebitKind2, 0, 2},
                    {0, 0, 0x999, 57}};  // names nobody: skipped
        for (int i = 0; i < 4; ++i) {
            uint8_t* r = t.recordAt(i);
            std::memset(r, 0, 1024);
            // Fields are written byte by byte, lowest byte first, so the layout does not depend on
            // the machine or on struct padding: the mark at 4, the flags at 6.
            r[4] = uint8_t(recs[i].bit), r[5] = uint8_t(recs[i].bit >> 8);
            r[6] = uint8_t(recs[i].flags), r[7] = uint8_t(recs[i].flags >> 8);
            for (int b = 0; b < 4; ++b) {
                // The Link goes to offsets 8 to 11 and the index to 996 to 999. Link 0x101 becomes
                // the bytes 01 01 00 00.
                r[8 + b] = uint8_t(uint32_t(recs[i].link) >> (8 * b));
                r[996 + b] = uint8_t(uint32_t(recs[i].dicIdx) >> (8 * b));
            }
        }
        RecordListHeader secondary;
        secondary.struct_size = 96;
        IoResult w = writeDataFile(path(),
                                   {{ListPersonLegacy, &t, 4},
                                    {ListPersonSecondary, &secondary},
                                    {packedDictionaryKind, packModuleData(&root)}},
                                   false);
        // Freed before the result is checked, because a failing ASSERT returns at once and would
        // leave the records allocated.
        freeRecordArray(&t);
        ASSERT_TRUE(w.ok()) << w.failureText().toStdString();
    }

    std::unique_ptr<PersonModule> module;
};

TEST_F(PersonFile, SavedPersonsComeBack)
{
    IoResult r = module->load();  // no file yet: an empty list with its defaults
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(pers().zahlartArray().size(), 9);
    Dict a = newPerson(pers(), nullptr).value();
    persAdrSetString(a, 0, KEY("Name1"), "Muster<Anna");
    Dict b = newPerson(pers(), nullptr).value();
    // Noted as a plain number, since the record is removed later and the Link is still needed for
    // comparison.
    const int64_t linkB = dicLong(b, KEY("Link"));
    dicSetBool(b, KEY("Mark"), true);
    save();
    EXPECT_FALSE(b.contains(KEY("Mark"))) << "the final save strips working keys";

    reload();
    ASSERT_EQ(pers().store().count(), 2);
    EXPECT_EQ(persAdrName1Disp(pers().store().dict(0), 0), "Anna Muster");
    // The lookup by Link has to be built again from the file, where b comes second.
    EXPECT_EQ(pers().store().indexOfLink(linkB), 1);
    EXPECT_EQ(dicString(pers().store().dict(1), KEY("Nr")), "2");
    EXPECT_FALSE(pers().store().listChanged()) << "nothing to save after a plain load";
    // Links are never given out twice, not even after the record went.
    Dict second = pers().store().dict(1);
    removePerson(pers(), second, false);
    save();
    reload();
    Dict c = newPerson(pers(), nullptr).value();
    // A Link above linkB shows that the file remembers the highest one given out, although no
    // record carries it any more.
    EXPECT_GT(dicLong(c, KEY("Link")), linkB);
    EXPECT_EQ(dicString(c, KEY("Nr")), "2") << "its number is free again";
}

TEST_F(PersonFile, OldFileIsConvertedOnce)
{
    writeLegacyFile(0x0E000000);
    IoResult r = module->load();
    ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
    const PersonStore& s = pers().store();
    ASSERT_EQ(s.count(), 2) << "the deleted one is purged on a machine alone";
    // Old person 1 is purged, so old person 2 moves up to index 1; p2 is named after the old
    // position.
    const Dict p0 = s.dict(0), p2 = s.dict(1);
    EXPECT_TRUE(dicBool(p0, KEY("Inaktiv")));
    EXPECT_TRUE(dicBool(p0, KEY("NoMwst")));
    EXPECT_EQ(dicLong(p0, KEY("Link")), 0x101);
    // Record 0 has neither debit flag, so the key is left out. Record 2 has the second debit flag
    // and gets the value 2.
    EXPECT_FALSE(p0.contains(KEY("Einzugsart")));
    EXPECT_EQ(dicLong(p2, KEY("Einzugsart")), 2);
    EXPECT_FALSE(dicBool(p2, KEY("Inaktiv")));
    EXPECT_EQ(s.indexOfLink(0x101), 0);
    const Dict adr = persAdr(p0, 0).value();
    EXPECT_EQ(dicLong(adr, KEY("Link")), 7) << "PersApLink became Link";
    EXPECT_TRUE(adr.contains(KEY("Image")));
    EXPECT_TRUE(adr.contains(KEY("PicOnDisk")));
    for (const char* old : {"PersApLink", "PersImage", "ArtklPicOnDisk"}) EXPECT_FALSE(adr.contains(Key(old))) << old;
    const QDateTime birthday = dateTimeOfDate(persAdrGeburtstag(p0, 0).value());
    EXPECT_EQ(birthday, QDateTime(QDate(1970, 5, 17), QTime(12, 0))) << "birthdays at noon of their day";
    const Dict templ = pers().personenDefault().value();
    EXPECT_EQ(dateTimeOfDate(persAdrGeburtstag(templ, 0).value()).time(), QTime(12, 0));
    for (const char* m : {"Conv11_0_1", "Conv11_5", "Conv11_7_6_7"})
        EXPECT_TRUE(dicBool(pers().personenDic(), Key(m))) << m;
    // A file made with every marker set needs no conversion: the markers are the ones loading leaves.
    Dict marked;
    // Checked both ways: each marker set here must be in the loaded dictionary, and each Conv key
    // found there must be one of these. A marker added on one side alone fails the test.
    markPersonConversionsDone(marked);
    for (Key k : marked.keys()) EXPECT_TRUE(dicBool(pers().personenDic(), k)) << k.text().toStdString();
    for (Key k : pers().personenDic().keys()) {
        if (k.text().startsWith(QLatin1String("Conv"))) {
            EXPECT_TRUE(marked.contains(k)) << k.text().toStdString();
        }
    }
    // Conversion changes the data, so the list must ask to be saved; otherwise the old file would
    // be converted again at the next start.
    EXPECT_TRUE(s.listChanged());
    ASSERT_EQ(pers().zahlartArray().size(), 1) << "a file's own payment methods stay";
    EXPECT_EQ(pers().anredeArray().size(), 9) << "missing lists get their defaults";
    EXPECT_EQ(pers().groupArray().size(), 5);
    EXPECT_EQ(recordList(ListPersonLegacy).size, 0) << "the old records are let go";

    // Saved, the old table is written empty, and loading again changes nothing.
    save();
    // A deep copy, so the comparison after the reload does not look at dictionaries that are still
    // in use.
    Dict before = pers().personenDic().deepCopy();
    reload();
    EXPECT_EQ(pers().store().count(), 2);
    EXPECT_FALSE(pers().store().listChanged()) << "no conversion runs twice";
    EXPECT_TRUE(dicBool(pers().store().dict(0), KEY("Inaktiv")));
    EXPECT_TRUE(before.value(KEY("PersonenArray")) == pers().personenDic().value(KEY("PersonenArray")));
}

TEST_F(PersonFile, DataOlderThanVersion13IsRefused)
{
    writeLegacyFile(0x0C050000);
    const QByteArray bytes = [this] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    IoResult r = module->load();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.failureText(), "Personendaten von Versionen vor 13.0 können nicht automatisch konvertiert werden.|"
                               "Die Daten sind von Version 12.5|Bitte wenden Sie sich an Quenholt Software");
    EXPECT_EQ(pers().store().count(), 0) << "the store stays as set up";
}

TEST_F(PersonFile, DataOlderThanVersion13StaysOnDiskAndABetaBuildSaysBeta)
{
    writeLegacyFile(0x0C050000);
    // Reads the file anew at each call, so the content before the load can be compared with the
    // content after the refused write.
    auto bytes = [this] {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    g.betaBuild = 1;
    RecordingProgress progress;
    setProgressWindow(&progress);
    IoResult r = module->load();
    // The window is a local object, so it is unregistered as soon as the load is over, before a
    // check can leave the test.
    setProgressWindow(nullptr);
    EXPECT_EQ(r.failureText(), "Personendaten von Versionen vor 13.0 Beta können nicht automatisch konvertiert werden.|"
                               "Die Daten sind von Version 12.5 Beta|Bitte wenden Sie sich an Quenholt Software");
    ASSERT_FALSE(progress.events.isEmpty());
    // The progress window is closed with the version text even when the load is refused, so it
    // does not stay open.
    EXPECT_EQ(progress.events.last(), "hide Personen Version 12.5 Beta geladen");
    EXPECT_EQ(recordList(ListPersonLegacy).size, 0) << "the old records are let go";
    // After a refused load the module holds no persons, and writing that would replace the old
    // data with an empty list. The write has to fail and leave each byte as it was.
    EXPECT_FALSE(module->writeFile(path(), true).ok());
    EXPECT_EQ(bytes(), before);
}

TEST_F(PersonFile, PurgeAndFirmDefaultOnLoad)
{
    // With ClientServer 0 a deleted person goes even if a sync is pending. With 1 it stays while
    // ChangeSet or SyncArray is there, and goes without them.
    struct Case {
        int64_t station;
        const char* syncKey;  // the deleted person's pending sync
        int kept;
    } cases[] = {{0, "ChangeSet", 1}, {1, "ChangeSet", 2}, {1, "SyncArray", 2}, {1, nullptr, 1}};
    for (const Case& c : cases) {
        QFile::remove(path());
        prefSetLong(KEY("ClientServer"), 0);
        module->setUp();
        ASSERT_TRUE(module->load().ok());
        Dict live = newPerson(pers(), nullptr).value();
        persAdrSetBool(live, 0, KEY("IsFirma"), true);
        Dict gone = newPerson(pers(), nullptr).value();
        dicSetBool(gone, KEY("Deleted"), true);
        if (c.syncKey) gone.set(Key(c.syncKey), Value(IndexSet{2}));
        save();
        // Set only now, so the file is built in the same way for each case and just the second
        // load sees the station.
        prefSetLong(KEY("ClientServer"), c.station);
        reload();
        EXPECT_EQ(pers().store().count(), c.kept) << c.station << " " << (c.syncKey ? c.syncKey : "-");
        // With the deleted person gone, 1 of 1 is a firm, so the default is on. With both kept, 1
        // of 2 is exactly half, which is not enough.
        EXPECT_EQ(prefBool(KEY("DefaultFirma"), false), c.kept == 1) << "more than half of the persons left are firms";
    }
    // An empty list has no firms, and no division goes wrong.
    QFile::remove(path());
    prefSetLong(KEY("ClientServer"), 0);
    module->setUp();
    ASSERT_TRUE(module->load().ok());
    Dict only = newPerson(pers(), nullptr).value();
    dicSetBool(only, KEY("Deleted"), true);
    save();
    reload();
    EXPECT_EQ(pers().store().count(), 0);
    // Asks with true as the fallback, so the check passes only if the load really stored false.
    EXPECT_FALSE(prefBool(KEY("DefaultFirma"), true));
}

// The persons' pass may run on the reading thread; both ways end alike.
TEST_F(PersonFile, ThePassOnTheReadingThreadEndsLikeTheOneInLoad)
{
    // Builds new dictionaries at each call. The two Persons must not share records, or tidying one
    // would tidy the other too.
    auto makeRoot = [] {
        Array persons;
        auto add = [&](bool firm, bool deleted, const char* sync, bool remind) {
            Dict invoice{{KEY("Name1"), Value("N")}, {KEY("PersAltKdNr"), Value("A-1")}};
            if (firm) invoice.set(KEY("IsFirma"), Value(true));
            // The Link is the position plus one. The stray number below takes up position 3, so
            // the Links are 1, 2, 3, 5 and 6.
            Dict p{{KEY("PersAdrArray"), Value(Array{Value(invoice)})},
                   {KEY("IcalId"), Value("ical")},
                   {KEY("Changed"), Value(true)},
                   {KEY("OpenDialog"), Value(true)},
                   {KEY("Link"), Value::int64(int64_t(persons.size()) + 1)}};
            if (deleted) p.set(KEY("Deleted"), Value(true));
            if (sync) p.set(Key(sync), Value(IndexSet{2}));
            if (remind) p.set(KEY("RemindTime"), Value(Date{1000}));
            persons.append(Value(p));
        };
        add(true, false, nullptr, false);
        add(true, true, nullptr, true);
        add(false, true, "ChangeSet", false);
        persons.append(Value(7));  // not a person: dropped
        add(false, false, "SyncArray", true);
        add(true, false, nullptr, true);
        Dict root{{KEY("PersonenArray"), Value(persons)}};
        // With the markers set no old conversion is due, so the comparison is about the tidying
        // pass alone.
        markPersonConversionsDone(root);
        return root;
    };
    // By the rules of the test above, station 0 keeps three persons, two of them firms, so the
    // default is on. Station 1 also keeps the deleted one with a ChangeSet, and 2 of 4 is not more
    // than half.
    for (const int64_t station : {0, 1}) {
        SCOPED_TRACE(station);
        prefSetLong(KEY("ClientServer"), station);
        Persons inLoad, onReading;
        inLoad.adopt(makeRoot());
        onReading.adopt(makeRoot());
        ASSERT_TRUE(convertLoadedPersons(inLoad, nullptr).ok());
        // Read before the second pass starts, because that pass writes the same preference.
        const bool firmInLoad = prefBool(KEY("DefaultFirma"), false);
        // The first step of the other way: the records are tidied on their own, and the notes then
        // tell convertLoadedPersons what was found, so it need not go through them again.
        const LoadedPersonNotes notes = tidyPersonRecords(onReading.persArray());
        ASSERT_TRUE(convertLoadedPersons(onReading, nullptr, &notes).ok());
        EXPECT_EQ(prefBool(KEY("DefaultFirma"), !firmInLoad), firmInLoad);
        // Comparing the archives as bytes covers the complete dictionaries, not just chosen keys.
        EXPECT_EQ(writeKeyedArchive(Value(onReading.personenDic())), writeKeyedArchive(Value(inLoad.personenDic())));
        EXPECT_EQ(onReading.store().count(), inLoad.store().count());
        const Dict first = onReading.persArray().at(0).toDict();
        for (Key k : {KEY("IcalId"), KEY("Changed"), KEY("OpenDialog")}) EXPECT_FALSE(first.contains(k)) << k.text().toStdString();
    }
    // Notes that do not fit the persons are not taken.
    Persons other;
    other.adopt(makeRoot());
    // One note for an array of six entries. The load must set such notes aside and do the pass
    // itself.
    const LoadedPersonNotes wrong{{LoadedPersonNotes::noDictionary}};
    ASSERT_TRUE(convertLoadedPersons(other, nullptr, &wrong).ok());
    EXPECT_GT(other.store().count(), 0);
}

TEST_F(PersonFile, LoadingShowsTheReadAndTheUnpacking)
{
    RecordingProgress progress;
    setProgressWindow(&progress);
    ASSERT_TRUE(module->load().ok());
    EXPECT_FALSE(progress.events.join('\n').contains(QStringLiteral("entpack"))) << "no file, nothing unpacked";
    newPerson(pers(), nullptr);
    save();
    // Drops the events of the first load, so the positions below count from the reload.
    progress.events.clear();
    reload();
    setProgressWindow(nullptr);
    // An ASSERT, because the lines below index into the list and must not run when it is shorter.
    ASSERT_GE(progress.events.size(), 4) << progress.events.join('\n').toStdString();
    // Reading is shown and closed before unpacking begins. A file this small counts as 0 MB.
    EXPECT_EQ(progress.events[0], QStringLiteral("show 1 Personen laden (0 MB)"));
    EXPECT_TRUE(progress.events[1].startsWith(QStringLiteral("hide Personen Version ")));
    EXPECT_EQ(progress.events[2], QStringLiteral("show 1 Personen entpacken (0 MB)"));
    EXPECT_EQ(progress.events[3], QStringLiteral("hide Personen sind entpackt"));
}
