/*
 * Checks how the document data survive saving and loading, and what loading does with files that
 * are damaged, too old or in need of conversion. A file holds the records and, apart from them, a
 * root dictionary with one dictionary per document; a record names its own by index, and much of
 * what is tested hangs on that tie. Tests either save() documents they built or write a raw file
 * with writeFile(). Then reload() puts a new module in place of the old one, and docs() shows what
 * was read.
 */
#include "documents/DocumentsFixture.h"

#include "core/archive/KeyedArchiveWriter.h"
#include "core/container/DataFile.h"
#include "core/container/PackModuleData.h"
#include "core/files/HfsCodes.h"
#include "core/messages/MessageBoxes.h"
#include "documents/list/FaktDelete.h"
#include "documents/module/FakturLoad.h"
#include "documents/numbering/FaktNumbering.h"
#include "documents/store/FaktLookups.h"
#include "contacts/functions/PersonLookups.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class FakturFile : public DocumentsFixture {
protected:
    // Cleaning and packing come before writing, so the file gets the packed state. The flags are
    // cleared last and then tell only of changes made after the save.
    void save()
    {
        module->clean(true);
        ASSERT_TRUE(module->pack().result.ok());
        IoResult r = module->writeFile(path(), true);
        ASSERT_TRUE(r.ok()) << r.failureText().toStdString();
        changeFlags().clearAll();
    }
    // A second program run reads the file.
    IoResult reload()
    {
        // The assignment destroys the old module, so pointers to its records are invalid
        // afterwards. What has to be compared across this call must be copied or remembered as a
        // Link.
        module = std::make_unique<FakturModule>();
        module->setUp();
        module->setFilepath(path());
        return module->load();
    }
    // A file as an older program wrote it: the records and the root as given.
    void writeFile(uint32_t version, const std::vector<FaktRecord>& records, const Dict& root,
                   const QString& to = QString())
    {
        void* holder = nullptr;
        RecordListHeader t;
        t.setHolder(&holder);
        t.struct_size = 256;
        t.growth = 10;
        t.type = fourCharCode("QovF");
        t.version = version;
        // One place more than needed, so an empty record list still gets an array.
        ASSERT_EQ(growRecordArray(&t, int64_t(records.size()) + 1), 0);
        // Growing provides room but does not count as content; the number of records is set on its
        // own.
        t.size = int64_t(records.size());
        for (size_t i = 0; i < records.size(); ++i) *t.record<FaktRecord>(int64_t(i)) = records[i];
        // The second list goes out empty, with just its record size set.
        RecordListHeader secondary;
        secondary.struct_size = 96;
        IoResult w = writeDataFile(to.isEmpty() ? path() : to,
                                   {{ListFaktur, &t, t.size},
                                    {ListFakturSecondary, &secondary},
                                    {packedDictionaryKind, packModuleData(&root)}},
                                   false);
        // Freed before the check, because a failing ASSERT leaves the function at once and would
        // skip it.
        freeRecordArray(&t);
        ASSERT_TRUE(w.ok()) << w.failureText().toStdString();
    }
    // A record with all else zero: its Link and the index of its dictionary are all that the load
    // check needs.
    static FaktRecord rec(int32_t link, int32_t dicIdx)
    {
        FaktRecord r{};
        r.f_link = link;
        r.setFDicIdx(dicIdx);
        return r;
    }
    // Makes n separate dictionaries rather than one repeated handle, as each record must have its
    // own.
    static Array dicts(int n)
    {
        Array a;
        for (int i = 0; i < n; ++i) a.append(Value(Dict()));
        return a;
    }
};
} // namespace

TEST_F(FakturFile, DocumentsComeBackAsTheyWereSaved)
{
    ASSERT_TRUE(module->load().ok());  // no file yet: the kinds and lists of a new company
    EXPECT_EQ(docs().formArtArray().size(), 14);
    EXPECT_EQ(docs().kindName(FaktKind::preisanfrage), "Preisanfrage");
    EXPECT_EQ(docs().lieferzeitArray().size(), 2);
    EXPECT_EQ(docs().subStatusArray().size(), 4);

    const int a = addDoc(FaktKind::rechnung, {{4, day(2025, 5, 6)}}, 3, 8);
    FaktRecord* r = docs().record(a);
    r->fSum_brutto = 11900;
    r->fSum_netto = 10000;
    // A reserved byte that is not zero: the byte comparison below fails if saving or loading drops
    // it.
    r->res198[7] = 0x42;
    r->set(FaktBit::rabatt, true);
    Dict d = docs().dict(a);
    dicSetString(d, KEY("Name"), "Anna Muster");
    lines(a).append(Value(Dict{{KEY("ArtklBezeich"), Value("Schraube")}, {KEY("ArtklAnzahl"), Value::int64(300)}}));
    // This belongs to the running program and must not be found again after loading.
    d.set(KEY("OpenDialog"), Value(true));
    const int b = addDoc(FaktKind::angebot, {}, 4);
    // A copy by value, since reload() destroys the module that owns the record.
    const FaktRecord savedA = *docs().record(a);
    const Link linkB = docs().store().linkAt(b);
    save();

    ASSERT_TRUE(reload().ok());
    ASSERT_EQ(docs().count(), 2);
    const FaktRecord& back = *docs().record(0);
    EXPECT_EQ(std::memcmp(&back, &savedA, sizeof(FaktRecord)), 0) << "every byte, reserved ones included";
    const Dict bd = docs().dict(0);
    EXPECT_EQ(dicString(bd, KEY("Name")), "Anna Muster");
    EXPECT_FALSE(bd.contains(KEY("OpenDialog")));
    EXPECT_FALSE(bd.contains(KEY("Changed")));
    EXPECT_EQ(dicString(lines(0).at(0).toDict(), KEY("ArtklBezeich")), "Schraube");
    EXPECT_EQ(docs().store().indexOfLink(linkB), 1);
    EXPECT_EQ(searchFaktNr(docs(), 3, false, -1, 2025), 0) << "the number index is built from the file";
    // New documents go on with the Link counter of the file.
    EXPECT_GT(linkCounter(docs().store().linkAt(newFaktur(docs(), nullptr, nullptr, true))), linkCounter(linkB));
}

TEST_F(FakturFile, DeletedDocumentsGoAtTheNextLoadUnlessTheirDeletionStillHasToTravel)
{
    ASSERT_TRUE(module->load().ok());
    // The deleted documents hold the invoice numbers 7 and 6 and the one that stays has none, so 8
    // can no longer be derived from the documents left.
    const int a = addDoc(FaktKind::rechnung, {{4, day(2025, 5, 6)}}, 1, 7);
    const int b = addDoc(FaktKind::rechnung, {{4, day(2025, 5, 6)}}, 2, 6);
    addDoc(FaktKind::angebot, {}, 3);
    deleteFaktRecord(docs(), a, true);
    deleteFaktRecord(docs(), b, true);
    // Marks the deletion as not yet passed on. Without a network there is no one to wait for, so
    // this document goes too; the second half repeats it with a station set.
    docs().dict(b).set(KEY("ChangeSet"), Value(IndexSet{2}));
    save();
    ASSERT_TRUE(reload().ok());
    EXPECT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().record(0)->fFakt_nr, 3);
    // Their invoice numbers stay issued after they are gone.
    prefSetBool(KEY("FaktNr1NewYear"), false);
    EXPECT_EQ(nextRechNr(docs(), 2025), 8);
    save();
    ASSERT_TRUE(reload().ok());
    // The first load still found the deleted records in the file, the second does not. The 8
    // therefore has to come from something saved with the data.
    EXPECT_EQ(nextRechNr(docs(), 2025), 8);

    SetUp();
    setStation(1);
    ASSERT_TRUE(module->load().ok());
    const int c = addDoc(FaktKind::rechnung, {}, 1);
    const int e = addDoc(FaktKind::rechnung, {}, 2);
    deleteFaktRecord(docs(), c, true);
    deleteFaktRecord(docs(), e, true);
    // Of the two deleted documents only this one has a deletion to pass on, so it stays and number
    // 1 goes.
    docs().dict(e).set(KEY("ChangeSet"), Value(IndexSet{2}));
    save();
    ASSERT_TRUE(reload().ok());
    ASSERT_EQ(docs().count(), 1) << "in a network the pending deletion stays";
    EXPECT_EQ(docs().record(0)->fFakt_nr, 2);
}

TEST_F(FakturFile, AFileWhoseRecordsDoNotEachNameADictionaryIsRefused)
{
    struct Case {
        std::vector<FaktRecord> records;
        int dictionaries;
    };
    // Each record needs a dictionary of its own, so with two dictionaries the indexes 0 and 1 may
    // each occur once. The third case has dictionaries to spare, which leaves the negative index
    // as the only thing wrong.
    const Case cases[] = {
        {{rec(1, 0), rec(2, 2)}, 2},  // outside
        {{rec(1, 0), rec(2, 0)}, 2},  // twice
        {{rec(1, 0), rec(2, -1)}, 3},
        {{rec(1, 0), rec(2, 1)}, 1},  // fewer dictionaries than records
    };
    for (const Case& c : cases) {
        Dict root{{KEY("FakturArray"), Value(dicts(c.dictionaries))}};
        writeFile(0x1A000000, c.records, root);
        IoResult r = reload();
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.failureText().contains("beschädigt")) << r.failureText().toStdString();
        EXPECT_EQ(docs().count(), 0) << "nothing of it is kept";
    }
    // A good copy is offered, and the damaged file is never written over.
    Dict good{{KEY("FakturArray"), Value(dicts(1))}};
    // The damaged file of the last case is still at path(); the good one goes beside it with
    // ".old" added.
    writeFile(0x1A000000, {rec(1, 0)}, good, path() + ".old");
    prompts.answer("Beenden");
    EXPECT_FALSE(reload().ok());
    EXPECT_FALSE(module->writeFile(path(), true).ok());
    // The refusal changed nothing on disk, so the next load asks again. Now the copy is taken,
    // with its single record.
    prompts.answer("Sicherung laden");
    ASSERT_TRUE(reload().ok());
    EXPECT_EQ(docs().count(), 1);
    // Both answers are used up, so the question came once for each of the two loads.
    EXPECT_TRUE(prompts.done());

    // With the switch "Master" the findings are listed as well; a spare dictionary alone is no damage.
    g.master = 1;
    // Three dictionaries for two records: the third belongs to no one and the file still loads.
    Dict spare{{KEY("FakturArray"), Value(dicts(3))}};
    writeFile(0x1A000000, {rec(1, 0), rec(2, 1)}, spare);
    EXPECT_TRUE(reload().ok());
    // A global switch, so it is put back for the tests that follow.
    g.master = 0;
}

TEST_F(FakturFile, FilesBeforeVersion13AreRefused)
{
    // The top byte is the main version and the next one the minor: 0x0C and 0x05 make the 12.5 of
    // the message. 0x0D000000 is 13.0, which the conversion test below loads.
    writeFile(0x0C050000, {}, Dict{{KEY("FakturArray"), Value(Array())}});
    IoResult r = reload();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.failureText(), "Fakturierungsdaten von Versionen vor 13.0 können nicht automatisch konvertiert "
                               "werden.|Die Daten sind von Version 12.5|Bitte wenden Sie sich an Quenholt Software");
}

TEST_F(FakturFile, ABetaBuildNamesBothVersionsOfARefusedFileAsBeta)
{
    writeFile(0x0C050000, {}, Dict{{KEY("FakturArray"), Value(Array())}});
    // The file is the same as in the test before; the switch alone adds "Beta" to both versions in
    // the message.
    g.betaBuild = 1;
    IoResult r = reload();
    EXPECT_EQ(r.failureText(), "Fakturierungsdaten von Versionen vor 13.0 Beta können nicht automatisch konvertiert "
                               "werden.|Die Daten sind von Version 12.5 Beta|Bitte wenden Sie sich an Quenholt Software");
    EXPECT_EQ(docs().count(), 0);
}

TEST_F(FakturFile, OlderFilesAreConvertedOnce)
{
    Dict customer = addPerson("Kunde");
    // Older than the invoice of 2 February 2021 given to this customer below, so loading has to
    // move it forward.
    dicSetLong(customer, KEY("LastBuy"), day(2020, 1, 1));
    std::vector<FaktRecord> records = {rec(0x10, 0), rec(0x11, 1), rec(0x12, 2)};
    records[0].bit = faktRemindOld;
    records[0].remind_date_old = day(2019, 4, 1);
    // Hundredths of a percent: 350 becomes 3.5 under RabProz, and the old field is then cleared.
    records[0].fRab_proz_old = 350;
    records[0].dateOld[0] = day(2019, 3, 1);
    records[0].dateOld[4] = day(2019, 3, 5);
    records[0].dateOld[12] = day(2019, 3, 6);
    records[1].bit = recordDeleted;
    // Differs from the Link 3 in the record's dictionary. The 3 has to move to FormatLink before
    // the record's own Link takes its place, or the layout would be lost.
    records[1].f_link = 0x60;
    records[2].fPersLink = int32_t(dicLong(customer, KEY("Link")));
    records[2].dateOld[4] = day(2021, 2, 2);
    // This date lies a day before the invoice date and becomes the creation time, yet it is itself
    // cleared by the empty kinds list. The creation time therefore has to be derived before the
    // clearing.
    records[2].dateOld[11] = day(2021, 2, 1);
    Array faktArray;
    faktArray.append(Value(Dict{{KEY("FaktKundenName"), Value("Alt")}, {KEY("FaktBemerk"), Value("Notiz")},
                                {KEY("NibArray"), Value(Array())}, {KEY("FertigBisDate"), Value(Date{1})}}));
    faktArray.append(Value(Dict{{KEY("Link"), Value(3)}, {KEY("ChangeSet"), Value(IndexSet{1})}}));
    faktArray.append(Value(Dict{{KEY("Link"), Value(0x12)}}));
    Dict layout{{KEY("Link"), Value(1)}};
    Array texts;
    // Eleven texts, "Text 0" to "Text 10", where the converted layout has fourteen; the last of
    // the added entries is expected to take over "Text 4".
    for (int i = 0; i < 11; ++i) {
        RichText t;
        t.append(QStringLiteral("Text %1").arg(i), Dict());
        texts.append(Value(Dict{{KEY("Text"), Value(t)}}));
    }
    layout.set(KEY("ArtArray"), Value(texts));
    // One entry and no text in it: this layout has to be filled up to fourteen as well.
    Dict small{{KEY("Link"), Value(2)}, {KEY("ArtArray"), Value(Array{Value(Dict())})}};
    Dict root{{KEY("FakturArray"), Value(faktArray)},
              {KEY("FormArtArray"), Value(Array())},
              {KEY("FormularFormatArray"), Value(Array{Value(layout), Value(small)})}};
    setStation(1);  // the deleted document still has to travel
    writeFile(0x0D000000, records, root);
    ASSERT_TRUE(reload().ok());

    ASSERT_EQ(docs().count(), 3);
    const FaktRecord& r0 = *docs().record(0);
    const Dict d0 = docs().dict(0);
    EXPECT_EQ(dayNumberOfDate(dicDate(d0, KEY("RemindTime"))), day(2019, 4, 1));
    EXPECT_EQ(r0.bit & faktRemindOld, 0);
    EXPECT_EQ(r0.remind_date_old, 0);
    EXPECT_DOUBLE_EQ(dicDouble(d0, KEY("RabProz")), 3.5);
    EXPECT_EQ(r0.fRab_proz_old, 0);
    EXPECT_EQ(dicString(d0, KEY("Name")), "Alt");
    EXPECT_EQ(dicString(d0, KEY("Remark")), "Notiz");
    for (Key k : {KEY("FaktKundenName"), KEY("FaktBemerk"), KEY("NibArray"), KEY("FertigBisDate")})
        EXPECT_FALSE(d0.contains(k)) << k.text().toStdString();
    // The earliest of the record's three dates, 1, 5 and 6 March 2019.
    EXPECT_EQ(dayNumberOfDate(dicDate(d0, KEY("CreateTime"))), day(2019, 3, 1));
    EXPECT_EQ(dicDate(d0, KEY("ChangeTime")), dicDate(d0, KEY("CreateTime")));
    EXPECT_EQ(dicLong(d0, KEY("Link")), 0x10);
    EXPECT_EQ(r0.dateOld[12], 0) << "an empty kinds list clears the dates of kinds 11 to 13";
    EXPECT_EQ(docs().record(2)->dateOld[11], 0);
    EXPECT_EQ(docs().formArtArray().size(), 14);

    const Dict d1 = docs().dict(1);
    EXPECT_TRUE(dicBool(d1, KEY("Deleted")));
    EXPECT_EQ(dicLong(d1, KEY("FormatLink")), 3) << "the old Link named the form layout";
    EXPECT_EQ(dicLong(d1, KEY("Link")), 0x60);
    EXPECT_FALSE(d1.contains(KEY("CreateTime"))) << "no date, no creation time";
    EXPECT_EQ(dayNumberOfDate(dicDate(docs().dict(2), KEY("CreateTime"))), day(2021, 2, 1));
    EXPECT_EQ(dicLong(*pers4Link(*pers, dicLong(customer, KEY("Link"))), KEY("LastBuy")), day(2021, 2, 2));

    for (const Value& v : docs().formularFormatArray().items()) {
        Dict l = v.toDict();
        Array a = dicArray(l, KEY("ArtArray"));
        EXPECT_EQ(a.size(), 14);
    }
    Dict l0 = docs().formularFormatArray().at(0).toDict();
    EXPECT_EQ(dicAttributedString(dicArray(l0, KEY("ArtArray")).at(13).toDict(), KEY("Text")).text(), "Text 4");
    for (Key k : {KEY("Conv11_6"), KEY("Conv11_7_6_7"), KEY("Conv26_0_2")}) EXPECT_TRUE(dicBool(docs().root(), k));
    // A file made with every marker set needs no conversion: the markers are the ones loading leaves.
    Dict marked;
    markFakturConversionsDone(marked);
    for (Key k : marked.keys()) EXPECT_TRUE(dicBool(docs().root(), k)) << k.text().toStdString();
    // The opposite direction: a marker that loading sets must also be known to
    // markFakturConversionsDone(). The two loops together hold both sets equal, so a new
    // conversion has to be entered there too.
    for (Key k : docs().root().keys()) {
        if (k.text().startsWith(QLatin1String("Conv"))) {
            EXPECT_TRUE(marked.contains(k)) << k.text().toStdString();
        }
    }
    // A conversion counts as a change of the list, though no document was edited.
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
}

// The check, the reminders and the clean-up run on the reading thread unless
// "Master" lists findings or conversions are left: both ways end alike.
TEST_F(FakturFile, ReadingThreadAndMainThreadCleanUpEndAlike)
{
    // The first and fourth records name each other's dictionaries, 3 and 0, so position and
    // dictionary index differ and a clean-up that mixes them up shows.
    std::vector<FaktRecord> records = {rec(0x10, 3), rec(0x11, 1), rec(0x12, 2), rec(0x13, 0), rec(0x14, 4)};
    records[0].bit = faktRemindOld | recordMark;
    records[0].remind_date_old = day(2024, 4, 1);
    records[1].bit = recordDeleted;  // goes
    records[2].bit = recordDeleted;  // stays in a network: its deletion still has to travel
    records[3].bit = recordMark;
    Array faktArray;
    faktArray.append(Value(Dict{{KEY("Aktiv"), Value(true)}, {KEY("Changed"), Value(true)}, {KEY("Link"), Value(0x13)}}));
    faktArray.append(Value(Dict{{KEY("Deleted"), Value(true)}, {KEY("Link"), Value(0x11)}}));
    faktArray.append(Value(Dict{{KEY("Deleted"), Value(true)}, {KEY("ChangeSet"), Value(IndexSet{1})},
                                {KEY("Link"), Value(0x12)}}));
    faktArray.append(Value(Dict{{KEY("OpenDialog"), Value(true)}, {KEY("Mark"), Value(true)}, {KEY("Link"), Value(0x10)}}));
    faktArray.append(Value(Dict{{KEY("Link"), Value(0x14)}, {KEY("Name"), Value("Bleibt")}}));
    Dict root{{KEY("FakturArray"), Value(faktArray)},
              {KEY("ZusatztextArray"), Value(Array{Value(Dict{{KEY("Deleted"), Value(true)}})})}};
    // With no conversion left, the "Master" switch alone decides which way the load goes.
    markFakturConversionsDone(root);

    // The state after a load as plain copies, since the next load replaces the module.
    struct Loaded {
        QByteArray root;
        std::vector<FaktRecord> records;
    };
    auto loadWith = [&](bool master) {
        // Set before startReading(), because the switch decides what the reading thread may do.
        g.master = master;
        module = std::make_unique<FakturModule>();
        module->setUp();
        module->setFilepath(path());
        module->startReading();
        EXPECT_TRUE(module->load().ok());
        g.master = 0;
        Loaded out{writeKeyedArchive(Value(docs().root())), {}};
        for (int i = 0; i < docs().count(); ++i) out.records.push_back(*docs().record(i));
        return out;
    };
    for (const int station : {0, 1}) {
        SCOPED_TRACE(station ? "in a network" : "alone");
        setStation(station);
        // Written once per station, so both loads start from the same bytes.
        writeFile(0x0D000000, records, root);
        const Loaded reading = loadWith(false);
        const Loaded main = loadWith(true);
        EXPECT_EQ(reading.root, main.root);
        ASSERT_EQ(reading.records.size(), main.records.size());
        for (size_t i = 0; i < main.records.size(); ++i)
            EXPECT_EQ(std::memcmp(&reading.records[i], &main.records[i], sizeof(FaktRecord)), 0) << i;
        // Five records less the two deleted ones make 3; in a network 0x12 is kept and it is 4.
        ASSERT_EQ(docs().count(), station ? 4 : 3);
        const Dict first = docs().dict(0);
        EXPECT_EQ(dayNumberOfDate(dicDate(first, KEY("RemindTime"))), day(2024, 4, 1));
        for (Key k : {KEY("OpenDialog"), KEY("Mark")}) EXPECT_FALSE(first.contains(k)) << k.text().toStdString();
        EXPECT_EQ(docs().record(0)->bit & (recordMark | faktRemindOld), 0);
        // The last but one is 0x13 in either case: position 1 of 0x10, 0x13, 0x14, or position 2
        // when 0x12 stays.
        EXPECT_FALSE(docs().dict(docs().count() - 2).contains(KEY("Aktiv")));
        EXPECT_EQ(docs().store().indexOfLink(0x14), docs().count() - 1);
        EXPECT_EQ(docs().zusatztextArray().size(), 0);
    }
}
