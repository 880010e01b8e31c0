/*
 * Writes bookkeeping data with BuchModule and loads it into a freshly built module, to check what
 * survives, what is converted and what is refused. A test fills the tables through the fixture,
 * bends records, dictionaries or the file into the state it needs and then loads, with
 * writeAndReload or with separate calls where something has to happen in between. Records and
 * dictionaries are two stores tied together by dicIdx, so a load has to keep or reject them as a
 * pair. The later tests also let startReading run ahead of load and expect the same outcome as
 * from a load alone.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/file/BuchConversions.h"
#include "core/archive/KeyedArchiveWriter.h"

#include <QFile>
#include <cstring>
#include <gtest/gtest.h>

class BuchFileTest : public BooksFixture {
protected:
    QString path() const { return dataFolder() + QStringLiteral("Buchungen"); }
    // Writes the company's bookkeeping and reads it into a fresh module.
    IoResult writeAndReload()
    {
        IoResult written = module->writeFile(path(), false);
        EXPECT_TRUE(written.ok()) << written.texts().join(' ').toStdString();
        return reload();
    }
    // Destroys the old module before the new one is built, so that nothing held in memory can pass
    // for data from the file. Record pointers taken earlier dangle after this and have to be
    // fetched again.
    IoResult reload()
    {
        module.reset();
        module = std::make_unique<BuchModule>();
        module->setUp();
        module->setFilepath(path());
        // Cleared before the load, so that a flag found afterwards was raised by the load itself.
        changeFlags().clearAll();
        return module->load();
    }
    int addRegel(uint16_t date, uint16_t remindOld)
    {
        // The braces zero the whole record, so a rule carries nothing but the two dates given.
        BuchRecord r{};
        r.date = date;
        r.remind_date_old = remindOld;
        return books().rules().newBuchRecord(&r, nullptr, true);
    }
};

TEST_F(BuchFileTest, EveryTableComesBackAsItWasWritten)
{
    konten().createDefaultKonten();
    for (int i = 0; i < 5; ++i) {
        const int b = addBuchung(day(2025, 3, 1 + i), 1000 * (i + 1), 1, 11 + i, 1900);
        Dict d = journal().dict(b);
        dicSetString(d, KEY("Name"), QStringLiteral("Buchung %1").arg(i));
    }
    addRegel(day(2030, 1, 15), 0);
    journal().table()->sortDirection = 1;
    journal().resortBuchList(9);
    // A raw copy of the five records, because the table they stand in is gone after the reload.
    const std::vector<uint8_t> bytes(reinterpret_cast<uint8_t*>(journal().record(0)),
                                     reinterpret_cast<uint8_t*>(journal().record(0) + 5));
    // A deep copy, since an Array is a handle: "OpenDialog", set below in the module's own
    // dictionary, would otherwise turn up in the expected values too.
    const Array dicts = journal().dicts().deepCopy();
    journal().setMarked(2, true);
    Dict open = journal().dict(3);
    dicSetBool(open, KEY("OpenDialog"), true);  // a dialog open at the last save

    IoResult loaded = writeAndReload();
    ASSERT_TRUE(loaded.ok()) << loaded.texts().join(' ').toStdString();
    ASSERT_EQ(journal().count(), 5);
    EXPECT_EQ(books().rules().count(), 1);
    EXPECT_EQ(konten().count(), 31);
    EXPECT_EQ(gruppen().count(), 2);
    EXPECT_EQ(journal().table()->sortCode, 9);
    EXPECT_EQ(journal().table()->sortDirection, 1);
    EXPECT_FALSE(journal().isMarked(2));
    EXPECT_FALSE(journal().dict(3).contains(KEY("OpenDialog")));
    for (int i = 0; i < 5; ++i) {
        BuchRecord expected;
        // Copied out instead of cast, as a byte vector holds no BuchRecord objects to point at.
        std::memcpy(&expected, bytes.data() + i * sizeof(BuchRecord), sizeof expected);
        EXPECT_EQ(journal().record(i)->b_link, expected.b_link);
        EXPECT_EQ(journal().record(i)->wert_brutto, expected.wert_brutto);
        EXPECT_EQ(journal().record(i)->buch_nr, expected.buch_nr);
        Dict d = journal().dict(i);
        d.remove(KEY("Changed"));
        // The dicIdx just loaded is used on the old array. As the names "Buchung 0" to "Buchung 4"
        // differ, a record tied to the wrong dictionary shows up in the comparison.
        Dict was = dicts.at(journal().record(i)->dicIdx).toDict();
        was.remove(KEY("Changed"));
        EXPECT_EQ(d, was);
    }
    // The numbers, Links and the input-VAT mark are there at once.
    EXPECT_EQ(journal().nextFreeBuchNr(2025), 6);
    EXPECT_EQ(journal().nextBuchLink(), 6);
    EXPECT_EQ(konten().inputVatAccount(), 30);
    // The gross amounts 1000 + 2000 + 3000 + 4000 + 5000 make 15000, and they lower the balance of
    // the first account.
    EXPECT_EQ(konten().record(0)->stand, -15000);  // the totals are recomputed at load
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
}

TEST_F(BuchFileTest, OlderFilesAreConvertedOnce)
{
    konten().createDefaultKonten();
    Dict vat = konten().dict(30);
    vat.remove(KEY("VorsteuerKonto"));  // older charts had no mark: Link 31 was the account
    // The old colours hold 65535 for a full channel. Channel 0 of the account becomes Color{1, 0,
    // 0, 1}, channel 2 of the group Color{0, 0, 1, 1}, and the old field is set to 0.
    KontoRecord* k = konten().record(11);
    k->color_old[0] = 65535;
    k->b |= kontoPrivatGeld;  // a contra account cannot be a private money account
    gruppen().record(0)->color_old[2] = 65535;
    const int a = addBuchung(day(2019, 5, 2), 100, 1, 11);
    BuchRecord* r = journal().record(a);
    // The old reminder is a bit and a day number in the record. The conversion moves the date to
    // "RemindTime" in the dictionary and clears both.
    r->bit |= buchRemindOld;
    r->remind_date_old = day(2019, 6, 1);
    Dict d = journal().dict(a);
    // Without this key the conversion falls back on the booking's own date, 2 May 2019.
    d.remove(KEY("CreateTime"));
    dicSetString(d, KEY("BuchText"), "Alter Text");
    const int gone = addBuchung(day(2019, 5, 3), 100, 1, 11);
    journal().record(gone)->bit |= recordDeleted;  // deleted before "Deleted" existed
    journal().dict(gone).remove(KEY("Deleted"));
    addRegel(day(2030, 1, 15), day(2019, 4, 15));
    Dict root = books().root();
    // The root records which conversions have run. With these flags gone the file counts as not
    // yet converted.
    for (Key flag : {KEY("Conv11_1_5_2"), KEY("Conv11_5"), KEY("Conv11_7_6_7"), KEY("ConvVorsteuerKonto")}) root.remove(flag);
    recordList(ListBuch).version = 0x0E000000;  // written by version 14.0

    ASSERT_TRUE(writeAndReload().ok());
    // Both are fetched anew, because r pointed into the module that the reload destroyed.
    r = journal().record(0);
    d = journal().dict(0);
    EXPECT_EQ(r->bit & buchRemindOld, 0);
    EXPECT_EQ(r->remind_date_old, 0);
    EXPECT_EQ(dayNumberOfDate(d.value(KEY("RemindTime")).toDate()), day(2019, 6, 1));
    EXPECT_EQ(dicString(d, KEY("Name")), QStringLiteral("Alter Text"));
    EXPECT_FALSE(d.contains(KEY("BuchText")));
    EXPECT_EQ(dayNumberOfDate(d.value(KEY("CreateTime")).toDate()), day(2019, 5, 2));
    EXPECT_TRUE(dicBool(journal().dict(1), KEY("Deleted")));
    EXPECT_EQ(dicLong(books().rules().dict(0), KEY("RegelLastBuchDate")), day(2019, 4, 15));
    EXPECT_EQ(konten().record(11)->color_old[0], 0);
    EXPECT_EQ(dicColor(konten().dict(11), KEY("Color")), (Color{1, 0, 0, 1}));
    EXPECT_EQ(konten().record(11)->b & kontoPrivatGeld, 0);
    EXPECT_EQ(dicColor(gruppen().dict(0), KEY("Color")), (Color{0, 0, 1, 1}));
    EXPECT_EQ(konten().inputVatAccount(), 30);
    // The flags were cleared before the load, so it is the conversion that reports the bookings as
    // changed.
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Buchung")));
    for (Key flag : {KEY("Conv11_1_5_2"), KEY("Conv11_5"), KEY("Conv11_7_6_7"), KEY("ConvVorsteuerKonto")})
        EXPECT_TRUE(dicBool(books().root(), flag));

    // The deletion found by the conversion takes effect at the next load;
    // no conversion runs twice: an old reminder bit set now stays.
    journal().record(0)->bit |= buchRemindOld;
    ASSERT_TRUE(writeAndReload().ok());
    // The first load only gave the second booking its "Deleted" key, and this one purges it. One
    // of the two bookings is left.
    EXPECT_EQ(journal().count(), 1);
    EXPECT_EQ(journal().record(0)->bit & buchRemindOld, buchRemindOld);
    EXPECT_FALSE(changeFlags().listChanged(QStringLiteral("Buchung")));
}

TEST_F(BuchFileTest, AUserMadeAccountWithLink31IsNoInputVatAccountInANewChart)
{
    // The new accounts take the Links 1 to 31, so index 30 holds the Link that the conversion of
    // older charts goes by. This test leaves the conversion flags in the root alone, and -1 says
    // that no account is marked.
    for (int i = 1; i <= 31; ++i) konten().newKontoEntry(nullptr, nullptr, true);
    ASSERT_EQ(konten().record(30)->ktoLink, 31);
    ASSERT_TRUE(writeAndReload().ok());
    EXPECT_EQ(konten().inputVatAccount(), -1);
}

TEST_F(BuchFileTest, FilesBeforeVersion13AreRefusedAndNeverWrittenOver)
{
    addBuchung(day(2012, 1, 1), 100, 1, 11);
    // The top byte is the major version and the next one the minor: 0x0C is 12 and 0x05 is 5,
    // which the message shows as 12.5.
    recordList(ListBuch).version = 0x0C050000;
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    // Read inside a lambda so that the QFile is closed again before the module turns to the same
    // path.
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    IoResult loaded = reload();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.failureText(), QStringLiteral("Buchungsdaten von Versionen vor 13.0 können nicht automatisch "
                                                   "konvertiert werden.|Die Daten sind von Version 12.5|Bitte wenden "
                                                   "Sie sich an Quenholt Software"));
    EXPECT_EQ(journal().count(), 0);
    // After the refusal the lists are empty, and this booking would be the whole content of a new
    // file. writeFile has to fail, or the old data would be lost.
    addBuchung(day(2025, 1, 1), 100, 1, 11);
    EXPECT_FALSE(module->writeFile(path(), true).ok());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(BuchFileTest, ABetaBuildRefusesAnOldFileWithoutSayingBeta)
{
    recordList(ListBuch).version = 0x0C050000;
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    // Set after the file is written, so it bears on the load alone. The text has to be the one an
    // ordinary build gives.
    g.betaBuild = 1;
    EXPECT_EQ(reload().failureText(), QStringLiteral("Buchungsdaten von Versionen vor 13.0 können nicht automatisch "
                                                     "konvertiert werden.|Die Daten sind von Version 12.5|Bitte wenden "
                                                     "Sie sich an Quenholt Software"));
}

TEST_F(BuchFileTest, DamagedFilesAreRefusedWithEmptyLists)
{
    addBuchung(day(2025, 1, 1), 100, 1, 11);
    addBuchung(day(2025, 1, 2), 100, 1, 11);
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    f.close();
    // Each case spoils its own copy of the good bytes: one byte at offset 10, half the length, the
    // first 20 bytes alone, or another tag in the first four. The good bytes stay whole for the
    // next case.
    struct Case {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"header checksum", QByteArray(good).replace(10, 1, "\x7f")},
        {"cut short", good.left(good.size() / 2)},
        {"no header", good.left(20)},
        {"foreign tag", QByteArray(good).replace(0, 4, "QovK")},
    };
    for (const Case& c : cases) {
        QFile w(path());
        // The file has to be emptied first, or the end of a longer predecessor would remain behind
        // a short case.
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(c.bytes);
        w.close();
        IoResult loaded = reload();
        EXPECT_FALSE(loaded.ok()) << c.what;
        // A refusal without a text would leave the user with empty lists and no reason.
        EXPECT_FALSE(loaded.failureText().isEmpty()) << c.what;
        EXPECT_EQ(journal().count(), 0) << c.what;
    }
}

TEST_F(BuchFileTest, BookingsWithoutTheirDictionariesAreRefused)
{
    addBuchung(day(2025, 1, 1), 100, 1, 11);
    addBuchung(day(2025, 1, 2), 100, 1, 11);
    // A handle to the module's own array and not a copy, so the removal below shortens what
    // writeFile saves.
    Array dicts = journal().dicts();
    dicts.removeAt(1);  // a short "BuchArray"
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    IoResult loaded = reload();
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.failureText().contains(QStringLiteral("„BuchArray“ (2 Datensätze, 1 Einträge)")))
        << loaded.failureText().toStdString();
    EXPECT_EQ(journal().count(), 0);

    // A record naming a dictionary beyond the array is refused the same way.
    module->setUp();
    addBuchung(day(2025, 1, 1), 100, 1, 11);
    // One record and one dictionary agree in number, so comparing the counts would miss this; the
    // index itself has to be checked against the array.
    journal().record(0)->dicIdx = 5;
    ASSERT_TRUE(module->writeFile(dataFolder() + "Zweite", false).ok());
    module->setFilepath(dataFolder() + "Zweite");
    EXPECT_FALSE(module->load().ok());
}

// The parameter is the station number: 0 is a computer outside a network, 2 a station within one.
class PurgeOnLoadTest : public BuchFileTest, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Stations, PurgeOnLoadTest, testing::Values(0, 2));

TEST_P(PurgeOnLoadTest, ADeletionThatHasStillToTravelSurvivesTheLoadInANetwork)
{
    const int station = GetParam();
    {
        // Set before the bookings are added, because a Link is made from the station and a running
        // number.
        setStation(station);
        addBuchung(day(2025, 1, 1), 100, 1, 11, 0, 1);
        const int pending = addBuchung(day(2025, 1, 2), 100, 1, 11, 0, 2);
        const int done = addBuchung(day(2025, 1, 3), 100, 1, 11, 0, 3);
        journal().deleteBuchRecord(pending, true);
        journal().deleteBuchRecord(done, true);
        Dict d = journal().dict(pending);
        // The presence of the key marks a deletion still to be sent; an empty set is enough.
        // Station 2 therefore keeps this booking and drops the third, while station 0 drops both.
        d.set(KEY("ChangeSet"), Value(IndexSet()));
        ASSERT_TRUE(writeAndReload().ok());
        ASSERT_EQ(journal().count(), station == 0 ? 1 : 2) << station;
        EXPECT_EQ(journal().record(0)->buch_nr, 1);
        for (int i = 0; i < journal().count(); ++i) {
            // Records and dictionaries have to be removed together, so that after the purge each
            // remaining record again names the dictionary at its own position.
            EXPECT_EQ(journal().record(i)->dicIdx, i);
            EXPECT_EQ(journal().indexOfLink(journal().record(i)->b_link), i);
        }
        // The Links of records removed for good are not given out again.
        EXPECT_EQ(journal().nextBuchLink(), makeLink(station, 4));
    }
}

TEST_F(BuchFileTest, AMissingFileGivesEmptyListsWithTheConversionsRecorded)
{
    module->setFilepath(path());
    // A file that is not there counts as a new company and not as a failure.
    ASSERT_TRUE(module->load().ok());
    EXPECT_EQ(journal().count(), 0);
    EXPECT_EQ(konten().count(), 0);
    for (Key flag : {KEY("Conv11_1_5_2"), KEY("Conv11_5"), KEY("Conv11_7_6_7"), KEY("ConvVorsteuerKonto")})
        EXPECT_TRUE(dicBool(books().root(), flag));
    // The arrays have to exist even when empty, in the same root that a loaded file would fill.
    for (Key k : {KEY("BuchArray"), KEY("RegelArray"), KEY("KontoArray"), KEY("ProfitArray"), KEY("AfaArray")})
        EXPECT_TRUE(books().root().value(k).isArray());
}

TEST_F(BuchFileTest, TheMasterSwitchReportsSharedAndSpareDictionaries)
{
    addBuchung(day(2025, 1, 1), 100, 1, 11, 0, 1);
    addBuchung(day(2025, 1, 2), 100, 1, 11, 0, 2);
    addBuchung(day(2025, 1, 3), 100, 1, 11, 0, 3);
    // An index within the array is no reason to refuse the file. Records 1 and 2 both name
    // dictionary 1, so the load succeeds and reports the double use, as well as dictionary 2,
    // which no record names.
    journal().record(2)->dicIdx = 1;  // two records on one dictionary, the third one spare
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    // The report is made while loading, so the switch has to be on before the reload.
    g.master = 1;
    ASSERT_TRUE(reload().ok());
    EXPECT_TRUE(messages.lines.contains("buchArray[1] schon belegt b_pos1 = 1 b_nr1 = 2 b_pos2 = 2 b_nr2 = 3"));
    EXPECT_TRUE(messages.lines.contains("buchArray[2] ist überflüssig"));
    g.master = 0;
}

TEST_F(BuchFileTest, TheFinalCleanStripsTheWorkingKeysOfBookingsAndRules)
{
    const int b = addBuchung(day(2025, 1, 1), 100, 1, 11);
    const int r = addRegel(day(2030, 1, 1), 0);
    // The loop variable is a handle, so the keys set here land in the dictionaries of the journal
    // and of the rules.
    for (Dict d : {journal().dict(b), books().rules().dict(r)}) {
        dicSetBool(d, KEY("OpenDialog"), true);
        dicSetLong(d, KEY("StructIdx"), 4);
    }
    // clean(false) leaves "StructIdx" where it is. clean(true) strips the working keys, and
    // "Changed" along with them.
    module->clean(false);
    EXPECT_TRUE(journal().dict(b).contains(KEY("StructIdx")));
    module->clean(true);
    for (Dict d : {journal().dict(b), books().rules().dict(r)}) {
        EXPECT_FALSE(d.contains(KEY("OpenDialog")));
        EXPECT_FALSE(d.contains(KEY("StructIdx")));
        EXPECT_FALSE(d.contains(KEY("Changed")));
    }
}

// The check, the walk over the dictionaries and the booking numbers run on
// the reading thread under the network role of the start of the read; a role
// changed before the file is taken gives what a load under that role gives.
TEST_F(BuchFileTest, ATakeOfWhatWasReadBesideEndsLikeALoadUnderTheRoleOfTheTake)
{
    struct Case {
        int64_t atRead, atTake;
    };
    // Two pairs keep the role and two change it between read and take, once into the network and
    // once out of it.
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{0, 2}, Case{2, 0}}) {
        SCOPED_TRACE(testing::Message() << "station " << c.atRead << " then " << c.atTake);
        // Empties what the previous round loaded, since the counts below hold for these nine
        // bookings alone.
        module->setUp();
        setStation(c.atRead);
        for (int32_t nr : {1, 2, 3, 3, 5}) addBuchung(day(2025, 3, 1), 100, 1, 11, 0, nr);
        addBuchung(day(2024, 6, 1), 100, 1, 11, 0, 7);
        const int pending = addBuchung(day(2025, 3, 2), 100, 1, 11, 0, 8);
        const int done = addBuchung(day(2025, 3, 3), 100, 1, 11, 0, 9);
        const int dictOnly = addBuchung(day(2025, 3, 4), 100, 1, 11, 0, 10);
        journal().deleteBuchRecord(pending, true);
        journal().deleteBuchRecord(done, true);
        Dict d = journal().dict(pending);
        d.set(KEY("ChangeSet"), Value(IndexSet()));
        d = journal().dict(dictOnly);
        dicSetBool(d, KEY("Deleted"), true);  // its record was never marked: it counts while it stays (in a network)
        d.set(KEY("ChangeSet"), Value(IndexSet()));
        dicSetBool(d, KEY("OpenDialog"), true);
        ASSERT_TRUE(module->writeFile(path(), false).ok());

        // With beside set, the read starts under the first role and the role changes before load
        // takes the result. Without it the file is loaded under the second role from the start,
        // which gives the result to compare with.
        auto take = [&](bool beside) {
            module = std::make_unique<BuchModule>();
            module->setUp();
            module->setFilepath(path());
            setStation(beside ? c.atRead : c.atTake);
            if (beside) module->startReading();
            setStation(c.atTake);
            EXPECT_TRUE(module->load().ok());
            // The results are copied out by value, because the next take replaces the module. As
            // archive bytes the whole root can be compared in one step.
            struct Taken {
                QByteArray root;
                std::vector<BuchRecord> records;
                BookingNumbers numbers;
            } out{writeKeyedArchive(Value(books().root())), {}, journal().numbers()};
            for (int i = 0; i < journal().count(); ++i) out.records.push_back(*journal().record(i));
            return out;
        };
        const auto beside = take(true);
        const auto alone = take(false);
        EXPECT_EQ(beside.root, alone.root);
        ASSERT_EQ(beside.records.size(), alone.records.size());
        for (size_t i = 0; i < alone.records.size(); ++i)
            EXPECT_EQ(std::memcmp(&beside.records[i], &alone.records[i], sizeof(BuchRecord)), 0) << i;
        // Outside a network the three deleted bookings go and 6 of 9 stay. In a network those with
        // a "ChangeSet", numbers 8 and 10, stay as well, which makes 8.
        ASSERT_EQ(journal().count(), c.atTake ? 8 : 6);
        // Counts anew from the loaded records, as a yardstick for the numbers that came from the
        // reading thread.
        journal().rebuildNumbers();
        for (const int year : {0, 2024, 2025})
            for (int32_t nr = 0; nr <= 11; ++nr)
                EXPECT_EQ(beside.numbers.count(nr, year), journal().numbers().count(nr, year)) << year << " " << nr;
        EXPECT_EQ(beside.numbers.count(3, 2025), 2);
        EXPECT_EQ(beside.numbers.count(8, 0), 0);
        EXPECT_EQ(beside.numbers.count(10, 0), c.atTake ? 1 : 0);
        // Number 10 still counts in a network, so 11 is next. Otherwise 5 is the highest number of
        // 2025, as 7 belongs to 2024, and 6 is next.
        EXPECT_EQ(beside.numbers.nextFree(2025, 0, true), c.atTake ? 11 : 6);
        // In a network the last record is the one written with "OpenDialog", so the key must have
        // been stripped by the load.
        EXPECT_FALSE(journal().dict(journal().count() - 1).contains(KEY("OpenDialog")));
    }
    setStation(0);
}

// A record naming a dictionary the file lacks is refused as before when the
// check runs on the reading thread.
TEST_F(BuchFileTest, ADamagedFileReadBesideIsRefusedWithTheSameMessage)
{
    addBuchung(day(2025, 1, 1), 100, 1, 11);
    journal().record(0)->dicIdx = 5;
    ASSERT_TRUE(module->writeFile(path(), false).ok());
    module = std::make_unique<BuchModule>();
    module->setUp();
    module->setFilepath(path());
    module->startReading();
    // The refusal comes out here and not at startReading, whatever thread found the fault.
    IoResult loaded = module->load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_TRUE(loaded.failureText().contains(QStringLiteral("„BuchArray“ (1 Datensätze, 1 Einträge)")))
        << loaded.failureText().toStdString();
    EXPECT_EQ(journal().count(), 0);
    loaded.silence();
}
