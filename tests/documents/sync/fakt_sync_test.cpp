/*
 * Exercises the receiving end of document sync: bytes from another machine are checked into a
 * FaktRecord, the record and its dictionary enter the list, numbers given twice are reported and
 * the resort is postponed. The tests make these steps as separate calls, and the list index
 * returned by applyReceivedFaktur leads from one to the next. The sort tests advance the countdown
 * by hand, through fakturSortTimer or the module's timer, so the number of calls stands for the
 * time that passes.
 */
#include "documents/DocumentsFixture.h"

#include "core/tables/RecordHead.h"
#include "documents/store/FaktLookups.h"
#include "documents/sync/FakturSync.h"

#include <gtest/gtest.h>

namespace {
class FaktSyncTest : public DocumentsFixture {
protected:
    // Record bytes as another machine sends them.
    static FaktRecord sent(int32_t link, int kind, int32_t faktNr, uint16_t kindDay)
    {
        // Value-initialised, so whatever is not set below is zero, including disp and the
        // dictionary index. The kind is also the index into dateOld and must be a real one; the
        // unknown-kind case overwrites fStatus on a finished record instead.
        FaktRecord r{};
        r.f_link = link;
        r.fStatus = uint16_t(kind);
        r.fFakt_nr = faktNr;
        r.dateOld[kind] = kindDay;
        return r;
    }
    // The byte array takes its own copy of the record, so a temporary such as the result of sent()
    // may be passed.
    static Value bytesOf(const FaktRecord& r) { return Value(QByteArray(reinterpret_cast<const char*>(&r), sizeof r)); }
};
} // namespace

TEST_F(FaktSyncTest, ReceivedRecordBytesAreCheckedAndLoseWhatBelongsToTheSender)
{
    FaktRecord r = sent(0x2000005, FaktKind::rechnung, 3, day(2025, 1, 1));
    // The record carries a mark, a dictionary index and a display value of the sender, all of
    // which must come back as zero. The deleted bit is set although the dictionary has no Deleted
    // key, to show which of the two wins.
    r.bit = uint16_t(recordMark | recordDeleted);
    r.setFDicIdx(77);
    r.disp = 12345;
    Dict d{{KEY("Link"), Value::int64(0x2000005)}};
    QString why;
    const Value marked = bytesOf(r);
    std::optional<FaktRecord> got = receivedFaktRecord(&marked, 0x2000005, d, &why);
    ASSERT_TRUE(got) << why.toStdString();
    EXPECT_EQ(got->fDicIdx(), 0);
    EXPECT_EQ(got->disp, 0);
    EXPECT_EQ(got->bit & recordMark, 0);
    EXPECT_FALSE(got->isDeleted()) << "the dictionary says it is not deleted";
    // Now the other way round: the bit is clear and the dictionary says deleted. The result
    // follows the dictionary in both directions.
    dicSetBool(d, KEY("Deleted"), true);
    r.bit = 0;
    const Value ok = bytesOf(r);
    EXPECT_TRUE(receivedFaktRecord(&ok, 0x2000005, d, nullptr)->isDeleted());

    struct Case {
        const char* what;
        Value bytes;
        uint32_t link;
    };
    // Copied from the record that was just accepted, so the kind is the only thing that can get it
    // refused.
    FaktRecord badKind = r;
    badKind.fStatus = FaktKind::count;
    for (const Case& c : {Case{"100 bytes", Value(QByteArray(100, '\1')), 0x2000005},
                          Case{"257 bytes", Value(QByteArray(257, '\1')), 0x2000005},
                          Case{"a text", Value(QStringLiteral("x")), 0x2000005},
                          Case{"another Link", ok, 0x2000006},
                          Case{"Link 0", bytesOf(sent(0, 4, 1, 1)), 0},
                          Case{"unknown kind", bytesOf(badKind), 0x2000005}}) {
        // Emptied for each row, otherwise the reason left by the previous row would satisfy the
        // check below.
        why.clear();
        EXPECT_FALSE(receivedFaktRecord(&c.bytes, c.link, d, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    EXPECT_FALSE(receivedFaktRecord(nullptr, 0x2000005, d, nullptr));
    // The Link is held in three places: the bytes, the argument and the dictionary. Here the first
    // two agree and the dictionary alone differs, which is enough for a refusal.
    Dict otherLink{{KEY("Link"), Value::int64(0x2000009)}};
    EXPECT_FALSE(receivedFaktRecord(&ok, 0x2000005, otherLink, nullptr));
}

TEST_F(FaktSyncTest, AReceivedDocumentTakesTheLocalOnesPlaceAndDictionary)
{
    setStation(1);
    // Takes index 0, so the invoice sits at index 1 and the later StructIdx check cannot be met by
    // a zero.
    addDoc(FaktKind::angebot, {}, 1);
    const int i = addDoc(FaktKind::rechnung, {{4, day(2025, 2, 1)}}, 4);
    FaktRecord* local = docs().record(i);
    local->disp = 1;
    // Kept as a plain number for the comparison after the apply. The received record has 0 here,
    // so taking it over unchanged would cut the document off from its dictionary.
    const int32_t dicIdx = local->fDicIdx();
    const int32_t link = local->f_link;
    // A Dict copy shares its content: this is a second handle on the list's dictionary, not a
    // snapshot of it.
    Dict held = docs().dict(i);
    dicSetString(held, KEY("Name"), "Alt");

    FaktRecord r = sent(link, FaktKind::rechnung, 9, day(2025, 6, 1));
    r.fSum_brutto = 4200;
    Dict received{{KEY("Link"), Value::int64(uint32_t(link))}};
    dicSetString(received, KEY("Name"), "Neu");
    // 99 is no valid index in this list of two, so finding the real one in StructIdx afterwards
    // shows that the received value was replaced.
    for (Key k : {KEY("OpenDialog"), KEY("StructIdx"), KEY("Debug"), KEY("Mark")}) dicSetLong(received, k, 99);
    received.set(KEY("ChangeSet"), Value(IndexSet{3}));
    received.set(KEY("StructData"), bytesOf(r));

    EXPECT_EQ(applyReceivedFaktur(docs(), i, r, received), i);
    EXPECT_EQ(dicString(held, KEY("Name")), "Neu") << "the same dictionary, so whoever holds it sees the new state";
    for (Key k : {KEY("OpenDialog"), KEY("Debug"), KEY("Mark"), KEY("ChangeSet"), KEY("StructData")})
        EXPECT_FALSE(held.contains(k)) << k.text().toStdString();
    EXPECT_EQ(dicLong(held, KEY("StructIdx")), i);
    EXPECT_TRUE(dicBool(held, KEY("Changed")));
    local = docs().record(i);
    EXPECT_EQ(local->fFakt_nr, 9);
    EXPECT_EQ(local->fSum_brutto, 4200);
    EXPECT_EQ(local->fDicIdx(), dicIdx);
    EXPECT_EQ(local->disp, 1) << "the display column is this list's";
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    // The numbers follow: the old one is free, the new one taken.
    EXPECT_LT(searchFaktNr(docs(), 4, false, -1, 2025), 0);
    EXPECT_EQ(searchFaktNr(docs(), 9, false, -1, 2025), i);
}

TEST_F(FaktSyncTest, AReceivedNewDocumentIsAppendedWithItsOwnLink)
{
    const FaktRecord r = sent(0x3000010, FaktKind::auftrag, 2, day(2025, 8, 8));
    Dict received{{KEY("Link"), Value::int64(0x3000010)}};
    dicSetString(received, KEY("Name"), "Von Drei");
    // Index -1 stands for a document that the list does not hold yet; the return value is the
    // place where it was appended.
    const int i = applyReceivedFaktur(docs(), -1, r, received);
    ASSERT_EQ(i, 0);
    EXPECT_EQ(docs().store().indexOfLink(0x3000010), 0);
    EXPECT_EQ(docs().record(0)->fStatus, FaktKind::auftrag);
    EXPECT_EQ(dicString(docs().dict(0), KEY("Name")), "Von Drei");
    EXPECT_TRUE(dicBool(docs().dict(0), KEY("Changed")));
    EXPECT_FALSE(docs().dict(0).contains(KEY("ChangeSet")));
    EXPECT_TRUE(countsForOrders(*docs().record(0)));
    // Number 2 and the year of the order's own date, 2025, shortened to two digits.
    EXPECT_EQ(fakturSyncLabel(*docs().record(0)), "F2/25");
}

TEST_F(FaktSyncTest, NumbersGivenTwiceAreReportedUnlessTheDocumentIsDeleted)
{
    setStation(2);
    // The local document with numbers 7 and 30 in 2025, against which every row below is compared.
    const int here = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 3)}}, 7, 30);
    struct Case {
        const char* what;
        int kind;
        uint16_t invoiceDay, creditDay;
        int32_t faktNr, rechNr;
        bool deleted;
        int lines;
    };
    // The credit note row has no invoice date, so its year 2025 comes from the credit date. Its
    // first number is 0 and gives no line, while 30 meets the local invoice number and gives the
    // single expected one.
    for (const Case& c : {Case{"both numbers in the same year", 4, day(2025, 9, 9), 0, 7, 30, false, 2},
                          Case{"the numbers of another year", 4, day(2024, 9, 9), 0, 7, 30, false, 0},
                          Case{"a deleted document", 4, day(2025, 9, 9), 0, 7, 30, true, 0},
                          Case{"a credit note's year without invoice date", 9, 0, day(2025, 1, 1), 0, 30, false, 1},
                          Case{"drafts", 4, day(2025, 9, 9), 0, 0, 0, false, 0}}) {
        FaktRecord r{};
        // The top byte of the link is 1 while the local station is 2, matching the "(1&2)" in the
        // expected warnings.
        r.f_link = 0x1000000 + docs().count() + 1;
        r.fStatus = uint16_t(c.kind);
        r.dateOld[FaktKind::rechnung] = c.invoiceDay;
        r.dateOld[FaktKind::gutschrift] = c.creditDay;
        r.fFakt_nr = c.faktNr;
        r.setFRech_nr(c.rechNr);
        // Bit and dictionary are set together, because receivedFaktRecord, which brings them into
        // line, is not called here.
        if (c.deleted) r.bit = recordDeleted;
        Dict d{{KEY("Link"), Value::int64(r.f_link)}};
        dicSetString(d, KEY("Name"), "Dort");
        if (c.deleted) dicSetBool(d, KEY("Deleted"), true);
        const int i = applyReceivedFaktur(docs(), -1, r, d);
        const QStringList lines = duplicateNumberWarnings(docs(), i);
        EXPECT_EQ(lines.size(), c.lines) << c.what << " " << lines.join('|').toStdString();
        if (c.lines == 2) {
            EXPECT_EQ(lines[0], "Fakturierungs-Nr. 7 aus 2025 an \"Dort\" ist doppelt vergeben. (1&2) --> Bitte korrigieren");
            EXPECT_EQ(lines[1], "Rechnungs-Nr. 30 aus 2025 an \"Dort\" ist doppelt vergeben. (1&2) --> Bitte korrigieren");
        }
        // Only the received one goes again, so that the next case meets the local document alone.
        docs().store().removeAt(i);
    }
    EXPECT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().record(here)->fFakt_nr, 7);
}

TEST_F(FaktSyncTest, TheDeferredSortWaitsForItsTimeAndForTheHeaderDialog)
{
    for (int nr : {2, 3, 1}) addDoc(FaktKind::rechnung, {{4, day(2025, 1, 1)}}, nr);
    recordList(ListFaktur).sortDirection = 1;
    recordList(ListFaktur).sortCode = 6;
    auto first = [&] { return docs().record(0)->fFakt_nr; };
    fakturSortTimer(docs());
    EXPECT_EQ(first(), 2) << "no countdown: nothing";
    startFakturResort(docs());
    docs().noteEditDialog(true);
    // Eight ticks are twice what the countdown needs. With the dialog open they must neither sort
    // nor use up any of the delay.
    for (int i = 0; i < 8; ++i) fakturSortTimer(docs());
    EXPECT_EQ(docs().store().sortTimer(), faktResortDelay_ms);
    docs().noteEditDialog(false);
    // The full delay takes four ticks: three leave the order as it was, the fourth sorts and
    // leaves the timer at 0.
    for (int i = 0; i < 3; ++i) fakturSortTimer(docs());
    EXPECT_EQ(first(), 2);
    fakturSortTimer(docs());
    EXPECT_EQ(first(), 1);
    EXPECT_EQ(docs().store().sortTimer(), 0);
    // A countdown that is not a multiple of the tick ends the same way.
    docs().record(0)->fFakt_nr = 5;
    docs().store().setSortTimer(300);
    // The first tick leaves a remainder shorter than a tick, and the second must treat that as run
    // out. The numbers are then 5, 2 and 3, so 2 moves to the front.
    fakturSortTimer(docs());
    fakturSortTimer(docs());
    EXPECT_EQ(first(), 2);
}

TEST_F(FaktSyncTest, OrdersThatArrivedAreCountedWhenTheModulesTickSorts)
{
    const Dict a = article("Schraube", 100, 2, -1, 1000);
    // Number 2 arrives before number 1, so the first place shows whether the sort has run.
    for (int32_t nr : {2, 1}) {
        FaktRecord r = sent(0x2000000 + nr, FaktKind::auftrag, nr, day(2025, 1, 1));
        Dict d{{KEY("Link"), Value::int64(r.f_link)}};
        d.set(KEY("FormArtklArray"), Value(Array{Value(line(a, 300, 100))}));
        applyReceivedFaktur(docs(), -1, r, d);
        // Called once per document, yet the burst ends in one sort. The second argument passes on
        // that an order has arrived, so the article counts are brought up to date with that sort.
        startFakturResort(docs(), countsForOrders(r));
    }
    recordList(ListFaktur).sortCode = 6;
    recordList(ListFaktur).sortDirection = 1;
    for (int tick = 0; tick < 3; ++tick) module->timer();
    EXPECT_EQ(dicLong(articleNow(a), KEY("Auftrag")), 0) << "not per document, once for the burst";
    EXPECT_EQ(docs().record(0)->fFakt_nr, 2);
    module->timer();
    // Two orders of 300 each make 600, counted on the same fourth tick that sorts the list.
    EXPECT_EQ(dicLong(articleNow(a), KEY("Auftrag")), 600);
    EXPECT_EQ(docs().record(0)->fFakt_nr, 1);
}
