/*
 * Follows a document through its table: record layout, creation from nothing or from a template,
 * duplication, customer assignment, lookups, removal, and the menu of employees. A document is a
 * fixed-size record plus a dictionary found through the record's index field, and both carry the
 * same link, whose top byte is the station and whose rest is a counter. Tests often write straight
 * into a record; markFakturChanged must then run before the next lookup, or it could answer from
 * old values. Expected messages and answers are queued in prompts ahead of the call that shows
 * them.
 */
#include "documents/DocumentsFixture.h"

#include "core/messages/MessageBoxes.h"
#include "documents/list/FaktDelete.h"
#include "documents/store/FaktCustomer.h"
#include "documents/store/FaktLookups.h"
#include "framework/store/Link.h"

#include <gtest/gtest.h>

namespace {
class DocumentStoreTest : public DocumentsFixture {};

// Puts the value together from single bytes, so neither alignment nor the host's byte order
// matters. The top byte is widened to unsigned first, because shifting a byte of 0x80 or more by
// 24 would overflow an int; -2 has 0xFF there.
int32_t le32(const uint8_t* p) { return int32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }
} // namespace

TEST_F(DocumentStoreTest, TheRecordKeepsItsUnalignedFieldsLittleEndianAtTheirOffsets)
{
    FaktRecord r{};
    // These two fields lie at 186 and 230, which are not multiples of four, so they are reached
    // through accessors and not as plain int32_t members.
    r.setFDicIdx(0x01020304);
    r.setFRech_nr(-2);
    r.fSum_brutto = 0x1122334455667788;
    r.f_bit2 = 0xABCD;
    const auto* b = reinterpret_cast<const uint8_t*>(&r);
    EXPECT_EQ(le32(b + 186), 0x01020304);
    EXPECT_EQ(le32(b + 230), -2);
    // The lowest byte comes first: 0x88 at 112 and 0x11 seven bytes later. A moved or resized
    // field before these offsets breaks the checks.
    EXPECT_EQ(b[112], 0x88);
    EXPECT_EQ(b[119], 0x11);
    EXPECT_EQ(b[238], 0xCD);
    EXPECT_EQ(r.fDicIdx(), 0x01020304);
    EXPECT_EQ(r.fRech_nr(), -2);
}

TEST_F(DocumentStoreTest, ANewDocumentInAnEmptyTable)
{
    for (int64_t station : {0, 2}) {
        SCOPED_TRACE(station);
        // Runs again for every station because each round needs an empty table; otherwise the
        // second document would get index 1 and counter 2.
        SetUp();
        setStation(station);
        dicSetLong(secData, KEY("MitarbeiterLink"), 77);
        prefSetLong(KEY("StartStatus"), FaktKind::rechnung);
        prefSetBool(KEY("DefaultNetto"), true);
        Array formats = docs().formularFormatArray();
        // The deleted layout comes first on purpose, so that simply taking the first entry would
        // give 5.
        formats.append(Value(Dict{{KEY("Link"), Value(5)}, {KEY("Deleted"), Value(true)}}));
        formats.append(Value(Dict{{KEY("Link"), Value(6)}}));

        const int i = newFaktur(docs(), nullptr, nullptr, true);
        ASSERT_EQ(i, 0);
        const FaktRecord& r = *docs().record(i);
        const Dict d = docs().dict(i);
        // Goes through uint32_t so that a station of 128 or more would not turn the link negative
        // when widened. Station 2 gives 0x02000001.
        EXPECT_EQ(int64_t(uint32_t(r.f_link)), (station << 24) + 1);
        EXPECT_EQ(dicLong(d, KEY("Link")), (station << 24) + 1);
        EXPECT_EQ(r.fFakt_nr, 0);
        EXPECT_EQ(r.fRech_nr(), 0);
        EXPECT_EQ(r.fDicIdx(), 0);
        // -1 stands for no address chosen, since 0 could be mistaken for a real index.
        EXPECT_EQ(dicLong(d, KEY("FaktRechAdrLink")), -1);
        EXPECT_EQ(dicLong(d, KEY("FaktLieferIdx")), -1);
        // dicArray wants a Dict it may change, hence the cast on this const handle.
        EXPECT_EQ(dicArray(const_cast<Dict&>(d), KEY("MwstArray")).size(), 7);
        EXPECT_TRUE(dicArray(const_cast<Dict&>(d), KEY("FormArtklArray")).isEmpty());
        EXPECT_EQ(dicLong(d, KEY("Mitarbeiter")), 77);
        EXPECT_EQ(dicLong(d, KEY("FormatLink")), 6) << "the first layout that is not deleted";
        EXPECT_EQ(r.fStatus, FaktKind::rechnung);
        EXPECT_TRUE(r.has(FaktBit::netto));
        EXPECT_TRUE(r.has(FaktBit::euro));
        EXPECT_TRUE(r.has(FaktBit::no_childs)) << "bundle members hidden unless DefaultChilds";
        EXPECT_FALSE(r.has(FaktBit::gewicht));
        EXPECT_TRUE(d.contains(KEY("CreateTime")));
        // A new document reports itself and its list as changed, so that it counts as unsaved.
        EXPECT_TRUE(dicBool(d, KEY("Changed")));
        EXPECT_TRUE(changeFlags().listChanged("Faktur"));
        EXPECT_EQ(docs().store().indexOfLink(dicLong(d, KEY("Link"))), 0);
    }
}

TEST_F(DocumentStoreTest, ACopyTakesTheTemplateBytesWithADictionaryOfItsOwn)
{
    const int a = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 1)}}, 12, 7);
    docs().record(a)->res122[3] = 0x5A;  // reserved bytes travel as they are
    Dict d = docs().dict(a);
    d.set(KEY("ChangeSet"), Value(IndexSet{1}));
    d.set(KEY("Remark"), Value("Vorlage"));
    d.set(KEY("IcalId"), Value("cal-1"));
    // Taken by value, so the template keeps its old bytes while newFaktur adds a record to the
    // same table.
    const FaktRecord templ = *docs().record(a);

    const int b = newFaktur(docs(), &templ, &d, true);
    const FaktRecord& r = *docs().record(b);
    const Dict copy = docs().dict(b);
    EXPECT_EQ(r.res122[3], 0x5A);
    // The copied bytes held index 0, the template's dictionary. Had it stayed, both records would
    // share one dictionary and editing one document would change the other.
    EXPECT_EQ(r.fDicIdx(), 1);
    EXPECT_NE(r.f_link, templ.f_link);
    EXPECT_EQ(r.fFakt_nr, 0);
    EXPECT_EQ(r.fRech_nr(), 0);
    EXPECT_EQ(r.dateOld[4], day(2025, 3, 1)) << "only duplicating clears the dates";
    EXPECT_FALSE(copy.sameAs(d));
    EXPECT_EQ(dicString(copy, KEY("Remark")), "Vorlage");
    // Some keys belong to the one document and are dropped from the copy, while ordinary content
    // such as the remark is kept.
    EXPECT_FALSE(copy.contains(KEY("ChangeSet")));
    EXPECT_FALSE(copy.contains(KEY("IcalId")));

    // A received record keeps its Link and its numbers.
    FaktRecord received = templ;
    // Station 2 with counter 0x99. The dictionary below carries the same link, as record and
    // dictionary must agree.
    received.f_link = 0x02000099;
    Dict rd{{KEY("Link"), Value::int64(0x02000099)}, {KEY("SyncArray"), Value(Array{Value(1)})}};
    // False keeps the link and the numbers 12 and 7 that the record brought along, where true gave
    // a new link and cleared both.
    const int c = newFaktur(docs(), &received, &rd, false);
    EXPECT_EQ(docs().record(c)->f_link, 0x02000099);
    EXPECT_EQ(docs().record(c)->fFakt_nr, 12);
    EXPECT_EQ(docs().store().indexOfLink(0x02000099), c);
    EXPECT_FALSE(docs().dict(c).contains(KEY("SyncArray")));
}

TEST_F(DocumentStoreTest, TheLinkCounterNeverRunsIntoTheStationByte)
{
    setStation(3);
    Dict counters;
    // The stored counter is the last one given out, so the next document gets exactly
    // linkLastCounter.
    dicSetLong(counters, KEY("Faktur"), linkLastCounter - 1);
    docs().root().set(KEY("LinkCounters"), Value(counters));
    // Adopting the root again makes the documents take over the counter just written into it.
    docs().adopt(docs().root());
    prompts.expectMessage();  // the counter is near its end
    const int last = newFaktur(docs(), nullptr, nullptr, true);
    ASSERT_EQ(last, 0);
    EXPECT_EQ(uint32_t(docs().record(last)->f_link), (3u << 24) | uint32_t(linkLastCounter));
    prompts.expectMessage();  // the list is full
    // Refusal must come before anything is added. The two counts below show that neither a record
    // nor a dictionary is left behind.
    EXPECT_EQ(newFaktur(docs(), nullptr, nullptr, true), -1);
    EXPECT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().faktArray().size(), 1);
}

TEST_F(DocumentStoreTest, TheCounterWarningIsTheDocumentsOwnFromTheWarningCounterOn)
{
    struct Case {
        int64_t highest;
        bool warns;
    };
    // The limit applies to the counter already stored: from 0xFEFFFF the next link is 0xFF0000
    // without a warning, while a stored 0xFF0000 warns.
    for (const Case c : {Case{0xFEFFFF, false}, Case{0xFF0000, true}, Case{0xFF0001, true}}) {
        SCOPED_TRACE(c.highest);
        Dict counters;
        dicSetLong(counters, KEY("Faktur"), c.highest);
        // A root without documents replaces the previous one, so every case starts afresh with its
        // own counter.
        docs().adopt(Dict{{KEY("LinkCounters"), Value(counters)}});
        if (c.warns) prompts.expectMessage();
        const int i = newFaktur(docs(), nullptr, nullptr, true);
        ASSERT_GE(i, 0) << "the Link is given out all the same";
        EXPECT_EQ(linkCounter(docs().record(i)->f_link), c.highest + 1);
        if (c.warns) {
            // Stops here if no message came, since back() on an empty list is undefined.
            ASSERT_FALSE(prompts.shown.empty());
            EXPECT_EQ(prompts.shown.back().text,
                      QStringLiteral("Faktur-Zähler am Anschlag. Bitte Quenholt Software anrufen"));
        }
        prompts.shown.clear();
    }
}

TEST_F(DocumentStoreTest, DuplicatingGivesADraftThatNamesItsSource)
{
    const int src = addDoc(FaktKind::rechnung, {{0, day(2025, 1, 2)}, {4, day(2025, 2, 3)}}, 4, 9);
    FaktRecord* r = docs().record(src);
    r->fBuch_nr = 33;
    // Marks of what has happened to the document, such as printed, booked or completed, together
    // with netto, which concerns how it is shown and has to survive.
    for (uint16_t b : {FaktBit::bankx, FaktBit::e_mail, FaktBit::gefaxt, FaktBit::lager_sub, FaktBit::gedruckt,
                       FaktBit::gebucht, FaktBit::erledigt, FaktBit::netto})
        r->set(b, true);
    r->set2(FaktBit2::lager_add, true);
    r->set2(FaktBit2::sub_skonto, true);
    Dict d = docs().dict(src);
    for (Key k : {KEY("AnzahlungArray"), KEY("AnhangArray")}) d.set(k, Value(Array{Value(Dict())}));
    d.set(KEY("RemindTime"), Value(Date{1e8}));
    d.set(KEY("ValutaDate"), Value(Date{1e8}));
    d.set(KEY("Remark"), Value("bleibt"));

    // False copies all lines without asking about unavailable ones.
    const int copy = duplicateFaktur(docs(), src, false);
    ASSERT_EQ(copy, 1);
    const FaktRecord& c = *docs().record(copy);
    // newFaktur keeps a template's dates; clearing them is the work of duplicateFaktur.
    for (int k = 0; k < FaktKind::datedCount; ++k) EXPECT_EQ(c.dateOld[k], 0);
    EXPECT_EQ(c.fFakt_nr, 0);
    EXPECT_EQ(c.fRech_nr(), 0);
    EXPECT_EQ(c.fBuch_nr, 0);
    // Compares the whole word, so any flag wrongly carried over fails the test, including ones not
    // listed above.
    EXPECT_EQ(c.f_bit, FaktBit::netto | FaktBit::euro | FaktBit::no_childs) << "only the presentation stays";
    EXPECT_FALSE(c.has2(FaktBit2::lager_add));
    EXPECT_FALSE(c.has2(FaktBit2::sub_skonto));
    const Dict cd = docs().dict(copy);
    for (Key k : {KEY("AnzahlungArray"), KEY("AnhangArray"), KEY("RemindTime"), KEY("ValutaDate")})
        EXPECT_FALSE(cd.contains(k)) << k.text().toStdString();
    EXPECT_EQ(dicString(cd, KEY("Remark")), "bleibt");
    // The source is remembered by link and not by index, because an index shifts when an earlier
    // record is removed.
    EXPECT_EQ(dicLong(cd, KEY("SourceLink")), docs().store().linkAt(src));
}

TEST_F(DocumentStoreTest, DuplicatingOffersToCopyOnlyTheLinesNotAvailable)
{
    const int src = addDoc(FaktKind::lieferschein);
    Array l = lines(src);
    Dict missing = line(article("fehlt", 100), 100, 100);
    dicSetBool(missing, KEY("FormArtklNichtDa"), true);
    l.append(Value(line(article("da", 100), 100, 100)));
    l.append(Value(missing));

    prompts.answer("Abbruch");
    // Cancelling gives -1 and adds no document.
    EXPECT_EQ(duplicateFaktur(docs(), src, true), -1);
    EXPECT_EQ(docs().count(), 1);

    prompts.answer("Alle");
    const int all = duplicateFaktur(docs(), src, true);
    EXPECT_EQ(lines(all).size(), 2);
    EXPECT_EQ(docs().record(all)->fStatus, FaktKind::lieferschein);

    prompts.answer("Nicht lieferbar");
    // What could not be delivered becomes a new order: the copy holds the missing line alone and
    // its kind changes from delivery note to auftrag.
    const int rest = duplicateFaktur(docs(), src, true);
    ASSERT_EQ(lines(rest).size(), 1);
    EXPECT_EQ(dicString(lines(rest).at(0).toDict(), KEY("ArtklBezeich")), "fehlt");
    EXPECT_EQ(docs().record(rest)->fStatus, FaktKind::auftrag);
    // Dropping lines from the copy must not reach the source, so the two need separate line
    // arrays.
    EXPECT_EQ(lines(src).size(), 2) << "the source keeps its lines";
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentStoreTest, AssigningACustomer)
{
    Array zahlarten = pers->zahlarten().data();
    Dict z{{KEY("Name"), Value("Skonto")}, {KEY("Link"), Value(901)}, {KEY("SkontoProz"), Value(200)}};
    zahlarten.append(Value(z));
    // Comes after the append, which changed the data array without going through the table.
    pers->zahlarten().reset();
    Array texts = docs().zusatztextArray();
    RichText lower;
    lower.append(QStringLiteral("Vielen Dank"), Dict());
    texts.append(Value(Dict{{KEY("Link"), Value(4)}, {KEY("ZusatztextText"), Value(lower)}}));
    prefSetObject(KEY("UnserZeichen"), Value("AB"));

    Dict p = addPerson("Muster<Anna");
    dicSetString(p, KEY("Nr"), "10042");
    // Hundredths of a percent: 250 arrives in the document as 2.5 and switches the discount flag
    // on.
    dicSetLong(p, KEY("RabattProz"), 250);
    dicSetLong(p, KEY("ZahlartLink"), 901);
    dicSetLong(p, KEY("FormatLink"), 8);
    dicSetLong(p, KEY("ZZusatztextLink"), 4);
    persAdrSetString(p, 0, KEY("IhrZeichen"), "Ihr Z.");
    p.set(KEY("GroupIdxSet"), Value(IndexSet{1, 9}));

    const int i = addDoc(FaktKind::angebot);
    // The kind given here replaces the quote's own. The last argument says whether the document
    // keeps the discount it already has.
    setFakturKunde(docs(), i, p, FaktKind::rechnung, false);
    const FaktRecord& r = *docs().record(i);
    const Dict d = docs().dict(i);
    EXPECT_EQ(r.fPersLink, dicLong(p, KEY("Link")));
    EXPECT_EQ(dicLong(d, KEY("FaktRechAdrLink")), 11);
    EXPECT_EQ(dicLong(d, KEY("FaktLieferIdx")), 12);
    EXPECT_EQ(dicString(d, KEY("Name")), "Anna Muster");
    EXPECT_EQ(dicString(d, KEY("FaktKundenNr")), "10042");
    EXPECT_DOUBLE_EQ(dicDouble(d, KEY("RabProz")), 2.5);
    EXPECT_TRUE(r.has(FaktBit::rabatt));
    EXPECT_EQ(r.fZahlartLink, 901);
    // Follows from the payment term, whose SkontoProz is above zero, and not from the person.
    EXPECT_TRUE(r.has(FaktBit::skonto));
    EXPECT_FALSE(r.has(FaktBit::netto));
    EXPECT_EQ(dicLong(d, KEY("FormatLink")), 8);
    EXPECT_EQ(dicAttributedString(d, KEY("FaktZusatzText")).text(), "Vielen Dank");
    EXPECT_EQ(dicString(d, KEY("FaktIhrZeichen")), "Ihr Z.");
    // Our own reference comes from the preferences, theirs from the person's address.
    EXPECT_EQ(dicString(d, KEY("FaktUnsZeichen")), "AB");
    EXPECT_EQ(d.value(KEY("GroupIdxSet")).toIndexSet(), (IndexSet{1, 9}));
    EXPECT_EQ(r.fStatus, FaktKind::rechnung);

    // The next customer has no discount: the flag goes with the old customer's.
    Dict q = addPerson("Ohne Rabatt");
    dicSetBool(q, KEY("NoMwst"), true);
    setFakturKunde(docs(), i, q, -1, false);
    // Flag and percentage have to go together; a flag left alone would announce a discount without
    // a rate.
    EXPECT_FALSE(docs().record(i)->has(FaktBit::rabatt));
    EXPECT_FALSE(docs().dict(i).contains(KEY("RabProz")));
    EXPECT_TRUE(docs().record(i)->has(FaktBit::netto)) << "a customer without VAT sees net prices";

    // Keeping the discount keeps both.
    setFakturKunde(docs(), i, p, -1, false);
    // The line before brought back 2.5 from the first person. The second has no discount of its
    // own, so finding 2.5 afterwards proves that it was kept.
    setFakturKunde(docs(), i, q, -1, true);
    EXPECT_TRUE(docs().record(i)->has(FaktBit::rabatt));
    EXPECT_DOUBLE_EQ(dicDouble(docs().dict(i), KEY("RabProz")), 2.5);
}

TEST_F(DocumentStoreTest, ASupplierOnlyPersonMakesAPurchaseOrderUnlessTheKindWasSetByHand)
{
    struct Case {
        IndexSet groups;
        int kind;
        bool handSet;
        int expected;
    };
    // Kind -1 leaves the choice to the function: group 2 without group 1 gives a purchase order,
    // and the other sets fall back to StartStatus. A given kind wins over the groups, and a kind
    // set by hand stays as it was.
    const Case cases[] = {
        {IndexSet{2}, -1, false, FaktKind::bestellung},
        {IndexSet{1, 2}, -1, false, FaktKind::rechnung},  // customer and supplier
        {IndexSet{2}, FaktKind::angebot, false, FaktKind::angebot},
        {IndexSet{2}, -1, true, FaktKind::gutschrift},
        {IndexSet{}, -1, false, FaktKind::rechnung},
    };
    prefSetLong(KEY("StartStatus"), FaktKind::rechnung);
    for (const Case& c : cases) {
        // Starts as a credit note, which no other row expects, so an untouched kind is easy to
        // tell from a chosen one.
        const int i = addDoc(FaktKind::gutschrift);
        docs().record(i)->set2(FaktBit2::artChanged, c.handSet);
        Dict p = addPerson("Lieferant");
        p.set(KEY("GroupIdxSet"), Value(c.groups));
        setFakturKunde(docs(), i, p, c.kind, false);
        EXPECT_EQ(docs().record(i)->fStatus, c.expected) << "kind " << c.kind << " hand " << c.handSet;
        // Must also be cleared: the second case expects 0 right after the first has set a
        // supplier.
        EXPECT_EQ(arts->context().supplierFilter, c.expected == FaktKind::bestellung ? linkOf(p) : 0)
            << "the article list shows the supplier's articles";
    }
}

TEST_F(DocumentStoreTest, DefaultingPayersAndBlockedPersonsAreReported)
{
    struct Case {
        int64_t status, warn;
        bool message, blocked;
    };
    // With WarnMahnung at 3, status 7 warns and 6 does not; with 1, status 5 already does. 0 turns
    // these warnings off, but status 8 is reported and blocks with 0 as well as with 3.
    const Case cases[] = {{7, 3, true, false}, {6, 3, false, false}, {7, 0, false, false},
                          {8, 0, true, true},  {8, 3, true, true},   {5, 1, true, false}};
    for (const Case& c : cases) {
        Dict p = addPerson("Zahler");
        dicSetLong(p, KEY("RechStatus"), c.status);
        prefSetLong(KEY("WarnMahnung"), c.warn);
        if (c.message) prompts.expectMessage();
        // The result says whether the person is blocked, not whether a message appeared: status 7
        // warns and still returns false.
        EXPECT_EQ(warnMahnStatus(docs(), p), c.blocked);
        EXPECT_TRUE(prompts.done()) << c.status << "/" << c.warn;
    }
    EXPECT_EQ(prompts.shown.at(0).text, boxText("|Zahler||ist ein säumiger Zahler mit Status: Letzte Mahnung"));
}

TEST_F(DocumentStoreTest, LookupsThatFindNothingAnswerMinusOne)
{
    EXPECT_EQ(findFakturByLink(docs(), 12345), -1);
    const int a = addDoc(FaktKind::rechnung, {{4, day(2024, 5, 1)}}, 100, 50);
    const int b = addDoc(FaktKind::rechnung, {{4, day(2025, 5, 1)}}, 100, 50);
    const int c = addDoc(FaktKind::gutschrift, {{9, day(2025, 6, 1)}}, 101, 51);
    EXPECT_EQ(findFakturByLink(docs(), docs().store().linkAt(b)), b);

    // The fourth argument is the index to search backwards from, with -1 for the end of the table.
    // The last is the year, with 0 for any.
    EXPECT_EQ(searchFaktNr(docs(), 100, false, -1, 0), b) << "the last one of any year";
    EXPECT_EQ(searchFaktNr(docs(), 100, false, -1, 2024), a);
    // Starting at b leaves b itself out, so the same number is found again further up.
    EXPECT_EQ(searchFaktNr(docs(), 100, false, b, 0), a);
    EXPECT_EQ(searchFaktNr(docs(), 100, false, -1, 2023), -1);
    prompts.expectMessage();
    EXPECT_EQ(searchFaktNr(docs(), 100, true, -1, 2023), -1);
    EXPECT_EQ(prompts.shown.back().text, "Faktur Nr. 100 aus dem Jahr 2023 ist nicht in der Liste");

    EXPECT_EQ(checkRechNr(docs(), 50, -1, 2025), b);
    // The third argument is a document to leave out, so that a document does not clash with its
    // own number. The other 50 is dated 2024 and does not count for 2025.
    EXPECT_EQ(checkRechNr(docs(), 50, b, 2025), -1);
    EXPECT_EQ(checkRechNr(docs(), 51, -1, 2025), c) << "the credit-note date counts";

    // Deleted documents never match; a renumbered one is found by its new number.
    docs().record(b)->bit |= recordDeleted;
    markFakturChanged(docs(), b);
    EXPECT_EQ(searchFaktNr(docs(), 100, false, -1, 0), a);
    EXPECT_EQ(checkRechNr(docs(), 50, -1, 2025), -1);
    docs().record(a)->fFakt_nr = 200;
    markFakturChanged(docs(), a);
    // The old number must be forgotten too, not just the new one added.
    EXPECT_EQ(searchFaktNr(docs(), 100, false, -1, 0), -1);
    EXPECT_EQ(searchFaktNr(docs(), 200, false, -1, 0), a);

    // Redated: found in its new year only. Undated: counts for the current year.
    docs().record(a)->dateOld[4] = day(2022, 3, 1);
    markFakturChanged(docs(), a);
    EXPECT_EQ(searchFaktNr(docs(), 200, false, -1, 2024), -1);
    EXPECT_EQ(searchFaktNr(docs(), 200, false, -1, 2022), a);
    // Has no dates at all, so the year it counts for moves along with today's date.
    const int undated = addDoc(FaktKind::angebot, {}, 300);
    const int thisYear = yearOfDayNumber(todayDayNumber());
    EXPECT_EQ(searchFaktNr(docs(), 300, false, -1, thisYear), undated);
    EXPECT_EQ(searchFaktNr(docs(), 300, false, -1, thisYear - 1), -1);
    const int dated = addDoc(FaktKind::angebot, {{0, todayDayNumber()}}, 300);
    EXPECT_EQ(searchFaktNr(docs(), 300, false, -1, thisYear), dated) << "the last one, dated or not";
    EXPECT_EQ(searchFaktNr(docs(), 300, false, dated, thisYear), undated);
    EXPECT_EQ(searchFaktNr(docs(), 300, false, dated, 0), undated);
    // The last record of the table, so removing it shifts no other index.
    docs().store().removeAt(dated);

    // After a record before them left the table, the others are found at their new places.
    deleteFaktRecord(docs(), a, false);
    // Four records less one. The document marked as deleted still takes up a place, and since the
    // removed one was at 0, the rest move down by one.
    ASSERT_EQ(docs().count(), 3);
    EXPECT_EQ(checkRechNr(docs(), 51, -1, 2025), c - 1);
    EXPECT_EQ(searchFaktNr(docs(), 300, false, -1, 0), undated - 1);
}

TEST_F(DocumentStoreTest, TheEmployeeMenuListsThePersonsOfTheEmployeeGroup)
{
    int position = 5;
    pers = std::make_unique<Persons>();
    // The assignment before replaced the fixture's persons, so the new object has to be registered
    // before the menu looks for them.
    setPersons(pers.get());
    EXPECT_TRUE(fillMitarbeiterMenu(0, &position).empty());
    // Position started at 5, so -1 shows that it was really written.
    EXPECT_EQ(position, -1) << "no persons";

    Array groups = pers->groups().data();
    // Membership goes by the group's link: persons with 30 in their set are listed, and the one
    // without it is left out.
    groups.append(Value(Dict{{KEY("Name"), Value("mitarbeiter")}, {KEY("Link"), Value(30)}}));
    pers->groups().reset();
    Dict a = addPerson("Klein<Eva");
    a.set(KEY("GroupIdxSet"), Value(IndexSet{30}));
    addPerson("Kunde");
    Dict b = addPerson("Groß<Max");
    b.set(KEY("GroupIdxSet"), Value(IndexSet{30}));
    const std::vector<RecordMenuItem> items = fillMitarbeiterMenu(dicLong(b, KEY("Link")), &position);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].title, "Eva Klein");
    EXPECT_EQ(items[1].title, "Max Groß");
    EXPECT_TRUE(items[1].marked);
    // Place 0 belongs to the entry for none, so the second person, items[1], is at position 2.
    EXPECT_EQ(position, 2);
    fillMitarbeiterMenu(0, &position);
    EXPECT_EQ(position, 0) << "none is the first item";
}
