// What the bookkeeping does with records another machine sent: the checks of
// the record bytes, applying them in place or appending them, the lines about
// overwritten changes and numbers given twice, and the chart's order carrier.
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/sync/BookkeepingSync.h"

#include <gtest/gtest.h>
#include <functional>

namespace {
// Builds what a sender delivers: a record as its raw memory bytes and a dictionary that carries
// the same Link. The tests pass these either to the received...Record() checks, which return a
// cleaned record or nothing, or straight to the applyReceived...() functions, which store them.
class ReceivedRecords : public BooksFixture {
protected:
    template <class R>
    static Value bytes(const R& r)
    {
        // QByteArray copies the bytes, so the value stays valid and unchanged when the record is
        // altered or goes out of scope later.
        return Value(QByteArray(reinterpret_cast<const char*>(&r), sizeof r));
    }
    static Dict dictOf(int64_t link, const QString& name)
    {
        Dict d;
        dicSetLong(d, KEY("Link"), link);
        dicSetString(d, KEY("Name"), name);
        return d;
    }
    static BuchRecord booking(int32_t link, int32_t nr, uint16_t date)
    {
        // Zeroed first, so the fields not set here, such as disp, dicIdx and bit, hold 0 and tests
        // can set them one at a time.
        BuchRecord r{};
        r.b_link = link;
        r.buch_nr = nr;
        r.date = date;
        r.wert_brutto = 5000;
        r.b_bit = buchEuro;
        return r;
    }
    int addReceived(int32_t link, int32_t nr, uint16_t date, const QString& name)
    {
        // Index -1 means there is no local record yet: the booking is appended and its new index
        // returned. The byte checks are skipped on this path, so the record must already be well
        // formed.
        return applyReceivedBuch(journal(), -1, booking(link, nr, date), dictOf(link, name));
    }
};
} // namespace

TEST_F(ReceivedRecords, BookingBytesAreTakenOnlyWhenTheyFit)
{
    const uint32_t link = 0x2000010;
    // These are 96 bytes, the exact size of a booking record; the cases with 95 and 97 bytes lie
    // just on either side of it.
    const QByteArray sound = bytes(booking(int32_t(link), 4, day(2025, 3, 3))).toData();
    // Each case spoils the record or the dictionary, or gives other bytes (a null value: none at all).
    using Spoil = std::function<std::optional<Value>(BuchRecord&, Dict&)>;
    struct Case {
        const char* what;
        // May change the record and dictionary in place. An empty result means that the changed
        // record's own bytes are to be sent; a filled one replaces them.
        Spoil spoil;
    };
    const Case cases[] = {
        {"no record bytes", [](BuchRecord&, Dict&) { return Value(); }},
        {"a number instead of bytes", [](BuchRecord&, Dict&) { return Value::int64(96); }},
        {"95 bytes", [&](BuchRecord&, Dict&) { return Value(sound.left(95)); }},
        {"97 bytes", [&](BuchRecord&, Dict&) { return Value(sound + '\0'); }},
        {"a group's size", [](BuchRecord&, Dict&) { return Value(QByteArray(256, '\0')); }},
        {"bytes of another Link", [](BuchRecord& r, Dict&) { r.b_link = 0x2000011; return std::optional<Value>(); }},
        {"bytes of Link 0", [](BuchRecord& r, Dict&) { r.b_link = 0; return std::optional<Value>(); }},
        {"a dictionary of another Link",
         [](BuchRecord&, Dict& d) { dicSetLong(d, KEY("Link"), 0x2000011); return std::optional<Value>(); }},
        {"a dictionary Link that is text",
         [](BuchRecord&, Dict& d) { dicSetString(d, KEY("Link"), QStringLiteral("2000010")); return std::optional<Value>(); }},
        {"a negative number", [](BuchRecord& r, Dict&) { r.buch_nr = -1; return std::optional<Value>(); }},
        {"a negative VAT rate", [](BuchRecord& r, Dict&) { r.umst = -700; return std::optional<Value>(); }},
        {"a VAT rate over 100 %", [](BuchRecord& r, Dict&) { r.umst = 10001; return std::optional<Value>(); }},
    };
    for (const Case& c : cases) {
        // Built anew for every case, since spoil writes into both and a defect must not carry over
        // to the next case.
        BuchRecord r = booking(int32_t(link), 4, day(2025, 3, 3));
        Dict d = dictOf(link, "Fremd");
        const std::optional<Value> other = c.spoil(r, d);
        const Value v = other ? *other : bytes(r);
        QString why;
        // A null value is passed as a null pointer, which stands for a record that came without
        // bytes. A refusal must also fill in the reason.
        EXPECT_FALSE(receivedBuchRecord(v.isNull() ? nullptr : &v, link, d, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    const Value v(sound);
    // The counterpart to the cases above: with the same Link and nothing spoiled the record is
    // accepted, so the refusals come from the defects. The reason pointer may be null.
    EXPECT_TRUE(receivedBuchRecord(&v, link, dictOf(link, "Fremd"), nullptr)) << "the sound record";
    // Checking stores nothing; that is left to applyReceivedBuch().
    EXPECT_EQ(journal().count(), 0);
}

TEST_F(ReceivedRecords, WhatBelongsToTheSenderIsClearedAndTheDeletedMarksAgree)
{
    const uint32_t link = 0x2000010;
    BuchRecord r = booking(int32_t(link), 4, day(2025, 3, 3));
    // The display column, dictionary index and mark describe the sender's own lists. Taken over as
    // they are, dicIdx 12 would point at an unrelated dictionary here.
    r.disp = 77;
    r.dicIdx = 12;
    r.bit = recordMark;
    Dict d = dictOf(link, "Fremd");
    const Value v = bytes(r);
    std::optional<BuchRecord> got = receivedBuchRecord(&v, link, d, nullptr);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->disp, 0);
    EXPECT_EQ(got->dicIdx, 0);
    EXPECT_EQ(got->bit, 0);
    dicSetBool(d, KEY("Deleted"), true);
    // The bytes in v were taken before and still hold recordMark but not recordDeleted. The result
    // is exactly recordDeleted, so the mark is dropped and the deletion comes from the dictionary
    // alone.
    EXPECT_EQ(receivedBuchRecord(&v, link, d, nullptr)->bit, recordDeleted) << "the dictionary's mark sets the bit";
    // Now the other direction: the bit is set in fresh bytes while the dictionary says nothing
    // about a deletion.
    r.bit = recordDeleted;
    const Value deleted = bytes(r);
    const Dict plain = dictOf(link, "Fremd");
    const int i = applyReceivedBuch(journal(), -1, *receivedBuchRecord(&deleted, link, plain, nullptr), plain);
    EXPECT_TRUE(journal().isDeleted(i));
    EXPECT_TRUE(dicBool(journal().dict(i), KEY("Deleted"))) << "the bit sets the dictionary's mark";
}

TEST_F(ReceivedRecords, AccountAndGroupBytesAreTakenOnlyWhenTheyFit)
{
    const uint32_t link = 0x2000020;
    // Starts from a valid account, lets the caller spoil one field and returns the bytes, so each
    // refusal below has a single cause.
    auto account = [&](auto change) {
        KontoRecord r{};
        r.ktoLink = int32_t(link);
        r.datev_nr = 1800;
        // 6 is the highest VAT index accepted and 10000 the highest private share, that is 100 %.
        // The cases with 7 and 10001 go one step past these limits.
        r.umst_satz = 6;
        r.priv_proz = 10000;
        change(r);
        return bytes(r);
    };
    const Dict d = dictOf(link, "Konto");
    const Value sound = account([](KontoRecord&) {});
    EXPECT_TRUE(receivedKontoRecord(&sound, link, d, nullptr));
    struct Case {
        const char* what;
        Value v;
    };
    const Case accounts[] = {
        {"a VAT index past the seven rates", account([](KontoRecord& r) { r.umst_satz = 7; })},
        {"a VAT index far outside", account([](KontoRecord& r) { r.umst_satz = 0xFFFF; })},
        {"a private share over the whole", account([](KontoRecord& r) { r.priv_proz = 10001; })},
        {"a negative private share", account([](KontoRecord& r) { r.priv_proz = -5; })},
        {"bytes of another Link", account([](KontoRecord& r) { r.ktoLink = 0x2000021; })},
        {"a group's size", Value(QByteArray(256, '\0'))},
    };
    for (const Case& c : accounts) {
        QString why;
        EXPECT_FALSE(receivedKontoRecord(&c.v, link, d, &why)) << c.what;
        EXPECT_FALSE(why.isEmpty()) << c.what;
    }
    ProfitRecord g{};
    g.p_link = int32_t(link);
    const Value group = bytes(g);
    EXPECT_TRUE(receivedProfitRecord(&group, link, d, nullptr));
    // These bytes are valid as an account, and the Link and dictionary fit as well; the size tells
    // the two record types apart.
    EXPECT_FALSE(receivedProfitRecord(&sound, link, d, nullptr)) << "an account's size";
    // Record and dictionary agree with each other here, but not with the Link under which they
    // were announced.
    EXPECT_FALSE(receivedProfitRecord(&group, link + 1, d, nullptr)) << "another Link";
}

TEST_F(ReceivedRecords, ABookingAppliedInPlaceKeepsItsPlaceItsDictionaryAndItsDisplayColumn)
{
    const int i = addBuchung(day(2025, 5, 5), 1000, 0, 0, 0, 3);
    const Link link = journal().linkAt(i);
    // This handle shares its content with the stored dictionary. Applying must therefore change
    // that dictionary in place; putting a new one in its place would leave this handle showing
    // "Alt".
    Dict held = journal().dict(i);
    dicSetString(held, KEY("Name"), "Alt");
    // The received record carries 55, so a copied display column would show up.
    journal().record(i)->disp = 0;
    journal().setMarked(i, true);
    // Kept for the comparison below: the record must go on pointing at its own dictionary after
    // its bytes are overwritten.
    const int32_t dicIdx = journal().record(i)->dicIdx;

    BuchRecord r = booking(int32_t(link), 9, day(2025, 6, 6));
    r.disp = 55;
    Dict received = dictOf(link, "Neu");
    // These four keys are working data of the sender or the transport. They come in with the
    // dictionary but must not end up in the stored one.
    received.set(KEY("ChangeSet"), Value(IndexSet()));
    received.set(KEY("SyncArray"), Value(Array()));
    received.set(KEY("OpenDialog"), Value::int64(1));
    received.set(KEY("StructData"), Value(QByteArray(96, '\0')));
    EXPECT_EQ(applyReceivedBuch(journal(), i, r, received), i);
    const BuchRecord* now = journal().record(i);
    EXPECT_EQ(now->disp, 0) << "the display column is this machine's";
    EXPECT_EQ(now->dicIdx, dicIdx);
    EXPECT_EQ(now->buch_nr, 9);
    // The mark was set on the old state and does not survive the overwrite.
    EXPECT_FALSE(journal().isMarked(i));
    EXPECT_EQ(dicString(held, KEY("Name")), "Neu") << "whoever holds the dictionary sees the new state";
    for (Key k : {KEY("ChangeSet"), KEY("SyncArray"), KEY("OpenDialog"), KEY("StructData")})
        EXPECT_FALSE(held.contains(k));
    EXPECT_TRUE(dicBool(held, KEY("Changed")));
    // The lookup by number must be brought up to date along with the record: 9 is found in 2025
    // and the old number 3 no longer is.
    EXPECT_EQ(journal().findBuchungByNr(9, false, -1, 2025), i) << "the numbers follow";
    EXPECT_EQ(journal().findBuchungByNr(3, false, -1, 2025), -1);
}

TEST_F(ReceivedRecords, AnUnknownBookingIsAppendedWithItsOwnNumberAndLink)
{
    addBuchung(day(2025, 1, 1), 100, 0, 0, 0, 1);
    const int i = addReceived(0x2000031, 12, day(2025, 7, 1), "Von Zwei");
    // The local booking has index 0, so the appended one gets 1.
    ASSERT_EQ(i, 1);
    EXPECT_EQ(journal().linkAt(i), Link(0x2000031));
    // The sender's 12 stays, although the highest number here is 1. Renumbering would make the two
    // machines disagree about the same booking.
    EXPECT_EQ(journal().record(i)->buch_nr, 12);
    EXPECT_EQ(dicLong(journal().dict(i), KEY("Link")), 0x2000031);
    EXPECT_FALSE(journal().dict(i).contains(KEY("ChangeSet"))) << "a received booking is not queued back";
}

TEST_F(ReceivedRecords, NumbersGivenTwiceAreReportedWithBothStations)
{
    const int mine = addBuchung(day(2025, 3, 1), 100, 0, 0, 0, 7);  // station 0
    const int theirs = addReceived(0x2000041, 7, day(2025, 9, 1), "Dort");
    // Same number but dated 2024. Booking numbers are compared within a year, so this one is no
    // duplicate.
    const int otherYear = addReceived(0x2000042, 7, day(2024, 9, 1), "Vorjahr");
    // The station is read from the upper part of the Link: 0x2000041 gives 2 and the local booking
    // gives 0. The station of the booking being checked comes first.
    EXPECT_EQ(duplicateBuchLine(journal(), theirs),
              "Buchung-Nr. 7 aus 2025 \"Dort\" ist doppelt vergeben. (2&0) --> Bitte korrigieren");
    EXPECT_EQ(duplicateBuchLine(journal(), otherYear), "");
    journal().deleteBuchRecord(mine, true);
    EXPECT_EQ(duplicateBuchLine(journal(), theirs), "") << "a deleted booking does not count";
    journal().deleteBuchRecord(theirs, true);
    EXPECT_EQ(duplicateBuchLine(journal(), theirs), "") << "nor is a deleted one checked";

    const int a = applyReceivedKonto(books(), -1, [] {
        KontoRecord r{};
        r.ktoLink = 0x1000001;
        r.datev_nr = 1200;
        return r;
    }(), dictOf(0x1000001, "Bank"));
    const int b = applyReceivedKonto(books(), -1, [] {
        KontoRecord r{};
        r.ktoLink = 0x3000002;
        r.datev_nr = 1200;
        return r;
    }(), dictOf(0x3000002, "Kasse"));
    // The line is written from the side of the account asked about, so the same pair reads 3&1 for
    // "Kasse" and 1&3 for "Bank".
    EXPECT_EQ(duplicateKontoLine(books(), b), "Konto-Nr. 1200 \"Kasse\" ist doppelt vergeben. (3&1) --> Bitte korrigieren");
    EXPECT_EQ(duplicateKontoLine(books(), a), "Konto-Nr. 1200 \"Bank\" ist doppelt vergeben. (1&3) --> Bitte korrigieren");

    ProfitRecord g{};
    g.nr = 10;
    g.p_link = 0x1000005;
    applyReceivedProfit(books(), -1, g, dictOf(0x1000005, "Geld"));
    // The number 10 stays in g, so both groups share it and differ by Link and name. The line for
    // groups names no stations.
    g.p_link = 0x2000006;
    const int second = applyReceivedProfit(books(), -1, g, dictOf(0x2000006, "Auch Geld"));
    EXPECT_EQ(duplicateProfitLine(books(), second),
              "Kontengruppen-Nr. 10 \"Auch Geld\" ist doppelt vergeben. --> Bitte korrigieren");
}

TEST_F(ReceivedRecords, LabelsAndOverwrittenLinesNameTheRecord)
{
    const int b = addReceived(0x2000051, 17, day(2025, 2, 2), "Miete");
    // The label is made of the number and the last two digits of the year.
    EXPECT_EQ(buchSyncLabel(*journal().record(b)), "B17/25");
    EXPECT_EQ(overwrittenBuchLine(journal(), b),
              "Geänderte Buchung \"Miete\" (Nr. 17 aus 2025) wurde von neuerem Datensatz überschrieben.");
    // Rules use the same record type and the same function as bookings; the list passed in decides
    // where the record goes. With number 0 and date 0 there is nothing to number it by, so its
    // label uses the name.
    const int r = applyReceivedBuch(books().rules(), -1, booking(0x2000052, 0, 0), dictOf(0x2000052, "Strom"));
    EXPECT_EQ(regelSyncLabel(books().rules().dict(r)), "RglStrom");
    EXPECT_EQ(overwrittenBuchLine(books().rules(), r),
              "Geänderte regelmäßige Buchung \"Strom\" wurde von neuerem Datensatz überschrieben.");
    EXPECT_EQ(duplicateBuchLine(books().rules(), r), "") << "rules have no numbers";
    const int k = addKonto(31, 0, "Vorsteuer", 1576);
    // Label and line show the account number 1576, not the Link 31.
    EXPECT_EQ(kontoSyncLabel(*konten().record(k)), "Kto1576");
    EXPECT_EQ(overwrittenKontoLine(books(), k),
              "Geändertes Konto \"Vorsteuer\" (Nr. 1576) wurde von neuerem Datensatz überschrieben.");
    const int g = addGruppe(4, 0, 40);
    // The line takes the name from the dictionary, so it must be set there.
    gruppen().dict(g).set(KEY("Name"), Value(QStringLiteral("Gegen")));
    EXPECT_EQ(profitSyncLabel(*gruppen().record(g)), "Prf40");
    EXPECT_EQ(overwrittenProfitLine(books(), g),
              "Geänderte Kontengruppe \"Gegen\" (Nr. 40) wurde von neuerem Datensatz überschrieben.");
}

TEST_F(ReceivedRecords, AReceivedAccountOrGroupKeepsTheUsersOrderHere)
{
    const int k = addKonto(5, kontoGeldkto, "Kasse", 1000);
    konten().record(k)->listPosition = 4;
    konten().record(k)->disp = 0;
    // A copy of the local record, so that just the fields changed below differ. Of these, the
    // number must arrive, while position, display column and dictionary index must stay local.
    KontoRecord r = *konten().record(k);
    r.listPosition = 9;
    r.disp = 3;
    r.kDicIdx = 7;
    r.datev_nr = 1001;
    EXPECT_EQ(applyReceivedKonto(books(), k, r, dictOf(5, "Kasse 2")), k);
    EXPECT_EQ(konten().record(k)->listPosition, 4);
    EXPECT_EQ(konten().record(k)->disp, 0);
    EXPECT_EQ(konten().record(k)->kDicIdx, 0);
    EXPECT_EQ(konten().record(k)->datev_nr, 1001);
    // The account must still be found by its Link after its record has been overwritten.
    EXPECT_EQ(konten().findKontoByLink(5, true), k);

    const int g = addGruppe(2, 1, 10);
    gruppen().record(g)->listPosition = 2;
    ProfitRecord p = *gruppen().record(g);
    p.listPosition = 8;
    p.nr = 11;
    // The same holds for groups: the sender's position 8 is ignored and the number 11 is taken.
    EXPECT_EQ(applyReceivedProfit(books(), g, p, dictOf(2, "Geld")), g);
    EXPECT_EQ(gruppen().record(g)->listPosition, 2);
    EXPECT_EQ(gruppen().record(g)->nr, 11);
}

TEST_F(ReceivedRecords, TheOrderCarrierReordersOnlyWhatBothReach)
{
    for (int32_t link : {1, 2, 3}) addKonto(link, 0, QStringLiteral("K%1").arg(link));
    // Gives the places distinct display values, to show later that these stay with the place and
    // do not travel with the account.
    for (int i = 0; i < 3; ++i) konten().record(i)->disp = i;
    auto links = [&] {
        std::vector<int32_t> out;
        for (int i = 0; i < konten().count(); ++i) out.push_back(konten().record(i)->ktoLink);
        return out;
    };
    // Entry n names the account for place n. From 1, 2, 3 the entry 3 fills the first place, the
    // text leaves the second alone and 1 fills the third, so 2 ends up in the middle. The last
    // three entries lie past the three accounts and have no effect.
    Array order;
    for (const Value& v : {Value::int64(3), Value(QStringLiteral("x")), Value::int64(1), Value::int64(2),
                           Value::int64(99), Value::int64(4)})
        order.append(v);
    EXPECT_TRUE(applyKontoOrder(books(), order));
    EXPECT_EQ(links(), (std::vector<int32_t>{3, 2, 1})) << "the text entry leaves its place as it is";
    for (int i = 0; i < 3; ++i) {
        // Positions count from 1, indexes from 0.
        EXPECT_EQ(konten().record(i)->listPosition, i + 1);
        EXPECT_EQ(konten().record(i)->disp, i) << "the display column stays in place";
        // The name is derived from the Link, so a dictionary left behind during the move would
        // show here.
        EXPECT_EQ(dicString(konten().dict(i), KEY("Name")), QStringLiteral("K%1").arg(konten().record(i)->ktoLink));
        // The lookup by Link must give the new index after reordering.
        EXPECT_EQ(konten().findKontoByLink(konten().record(i)->ktoLink, true), i);
    }
    EXPECT_FALSE(applyKontoOrder(books(), Array())) << "an empty order changes nothing";
    Array same;
    // Sending the order that is already in place returns false, so the caller can tell whether
    // anything moved.
    for (int32_t l : links()) same.append(Value::int64(l));
    EXPECT_FALSE(applyKontoOrder(books(), same));
}
