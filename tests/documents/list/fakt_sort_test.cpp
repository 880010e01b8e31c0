/*
 * Checks the order that sortFakturList gives the documents and what deleteFaktRecord leaves
 * behind. A test fills the store through addDoc, writes keys into the records and dictionaries,
 * sorts by a numeric code and compares the resulting sequence of document numbers. The direction
 * is no argument of the sort but part of the list's state, so ascending() has to come before the
 * call. Sorting and deleting both move positions, so a document is followed across them by its
 * Link.
 */
#include "documents/DocumentsFixture.h"

#include "documents/list/FaktDelete.h"
#include "documents/list/FaktSort.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>

namespace {
class FaktSortTest : public DocumentsFixture {
protected:
    // Reads the numbers in list order. Tests that compare with it give each document its own
    // number, so the vector stands for the order itself.
    std::vector<int32_t> numbers()
    {
        std::vector<int32_t> out;
        for (int i = 0; i < docs().count(); ++i) out.push_back(docs().record(i)->fFakt_nr);
        return out;
    }
    void ascending(bool on) { recordList(ListFaktur).sortDirection = on ? 1 : 0; }
};
} // namespace

TEST_F(FaktSortTest, ByAKeyThenByNumberInTheDirectionOfTheTable)
{
    // The numbers run against the order of creation. January gives number 1 the first place;
    // numbers 3 and 2 share 1 March, so the number has to settle it: 2 before 3.
    const int a = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 1)}}, 3);
    const int b = addDoc(FaktKind::rechnung, {{4, day(2025, 1, 1)}}, 1);
    const int c = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 1)}}, 2);
    addDoc(FaktKind::angebot, {}, 4);  // without a date of its kind: last when ascending
    for (int i : {a, b, c}) docs().dict(i).set(KEY("Name"), Value(QStringLiteral("n%1").arg(i)));
    ascending(true);
    sortFakturList(docs(), 0);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(currentFakturSortCode(), 0);
    // Descending turns the tie-break round as well as the key, so the document without a date now
    // comes first and 3 stands before 2.
    ascending(false);
    sortFakturList(docs(), 0);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 3, 2, 1}));
    // The Link index and the dictionaries follow the records.
    for (int i = 0; i < docs().count(); ++i) {
        // Sorting moves records, so the index from Link to position and the StructIdx in each
        // dictionary have to be brought up to the new positions; otherwise a lookup by Link would
        // end at another document.
        EXPECT_EQ(docs().store().indexOfLink(docs().store().linkAt(i)), i);
        EXPECT_EQ(dicLong(docs().dict(i), KEY("Link")), docs().store().linkAt(i));
        EXPECT_EQ(dicLong(docs().dict(i), KEY("StructIdx")), i);
    }
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
}

TEST_F(FaktSortTest, OpenAmountsOfCreditNotesAndPurchaseOrdersCountNegative)
{
    const int invoice = addDoc(FaktKind::rechnung, {}, 1);
    docs().record(invoice)->fSum_brutto = 3000;
    // 30.00 gross less a down payment of 20.00 leaves 10.00 open. The credit note below is stored
    // as a positive 50.00 and only the sort counts it as -50.00; without the sign the order would
    // be 1, 2.
    docs().dict(invoice).set(KEY("AnzahlungArray"), Value(Array{Value(Dict{{KEY("Betrag"), Value::int64(2000)}})}));
    const int credit = addDoc(FaktKind::gutschrift, {}, 2);
    docs().record(credit)->fSum_brutto = 5000;
    ascending(true);
    sortFakturList(docs(), 19);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1})) << "-50.00 before 10.00 open";
}

TEST_F(FaktSortTest, ManyEqualKeysKeepTheirOrderAndTextsIgnoreCase)
{
    // Kind and number are the same in all thousand documents, so neither the key of code 5 nor the
    // tie-break can decide, and only a stable sort leaves the first and last Link in place.
    for (int i = 0; i < 1000; ++i) addDoc(FaktKind::rechnung, {}, 7);
    ascending(true);
    const Link first = docs().store().linkAt(0), last = docs().store().linkAt(999);
    sortFakturList(docs(), 5);
    EXPECT_EQ(docs().store().linkAt(0), first);
    EXPECT_EQ(docs().store().linkAt(999), last);

    // A second SetUp() gives the text half an empty store, so docs().count() + 1 numbers the three
    // names 1, 2 and 3.
    SetUp();
    for (const char* name : {"beta", "Alpha", "gamma"}) {
        const int i = addDoc(FaktKind::rechnung, {}, docs().count() + 1);
        docs().dict(i).set(KEY("Name"), Value(name));
    }
    ascending(true);
    sortFakturList(docs(), 12);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1, 3}));
}

TEST_F(FaktSortTest, DeletingSoftlyKeepsTheDocumentHardRemovesIt)
{
    const int a = addDoc(FaktKind::rechnung, {}, 1);
    const int b = addDoc(FaktKind::rechnung, {}, 2);
    docs().store().setMarked(a, true);
    // With true as the last argument the record stays in the list: it gets the deleted bit, loses
    // its mark, and its dictionary is flagged as deleted and changed.
    EXPECT_TRUE(deleteFaktRecord(docs(), a, true));
    EXPECT_TRUE(docs().record(a)->isDeleted());
    EXPECT_FALSE(docs().store().isMarked(a));
    EXPECT_TRUE(dicBool(docs().dict(a), KEY("Deleted")));
    EXPECT_TRUE(dicBool(docs().dict(a), KEY("Changed")));
    // Taken before the removal, since b moves from position 1 to 0 and only its Link still
    // identifies it.
    const Link bLink = docs().store().linkAt(b);
    EXPECT_FALSE(deleteFaktRecord(docs(), a, true)) << "deleting a deleted document removes it";
    ASSERT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().faktArray().size(), 1);
    // The dictionary array shrinks together with the records, so the remaining record's dictionary
    // index has to drop from 1 to 0.
    EXPECT_EQ(docs().record(0)->fDicIdx(), 0);
    EXPECT_EQ(docs().store().indexOfLink(bLink), 0);
    // Position 5 is beyond the one document left; the call answers false.
    EXPECT_FALSE(deleteFaktRecord(docs(), 5, true));
}

TEST_F(FaktSortTest, EverySortCodeOrdersByItsOwnKeyBeforeTheNumber)
{
    auto at = [](int month) { return Value(dateOfDateTime(QDateTime(QDate(2025, month, 1), QTime(12, 0)))); };
    auto text = [](Key k) {
        // By plain character codes "Beta" (B is 66) would come before "alpha" (a is 97), so each
        // text code also shows that case is ignored.
        return [k](FaktRecord&, Dict& d, bool big) { dicSetString(d, k, big ? "Beta" : "alpha"); };
    };
    // The setter runs after this helper has returned, so it holds copies; a reference to the
    // parameter k would dangle.
    auto date = [&](Key k) { return [k, at](FaktRecord&, Dict& d, bool big) { d.set(k, at(big ? 2 : 1)); }; };
    auto number = [](Key k) { return [k](FaktRecord&, Dict& d, bool big) { dicSetLong(d, k, big ? 2 : 1); }; };
    using Setter = std::function<void(FaktRecord&, Dict&, bool)>;
    // Each setter touches what its code sorts by and keeps the rest equal: code 7 gives both
    // documents the same date so that the invoice number decides, and code 24 holds the net at
    // 100.00 while the gross goes from 110.00 to 130.00.
    const std::vector<std::pair<int, Setter>> codes = {
        {0, [&](FaktRecord& r, Dict&, bool big) { r.dateOld[4] = day(2025, big ? 2 : 1, 1); }},
        {1, date(KEY("ChangeTime"))},
        {2, [](FaktRecord&, Dict&, bool) {}},  // the first made has the smaller Link
        {3, text(KEY("Debug"))},
        {4, [](FaktRecord& r, Dict&, bool big) { r.set(FaktBit::erledigt, big); }},
        {5, [](FaktRecord& r, Dict&, bool big) { r.fStatus = big ? FaktKind::rechnung : FaktKind::angebot; }},
        {6, [&](FaktRecord& r, Dict&, bool big) { r.dateOld[4] = day(big ? 2025 : 2024, 5, 5); }},
        {7, [&](FaktRecord& r, Dict&, bool big) { r.dateOld[4] = day(2025, 5, 5); r.setFRech_nr(big ? 2 : 1); }},
        {8, [](FaktRecord& r, Dict&, bool big) { r.fSum_netto = big ? 20000 : 10000; }},
        {9, [](FaktRecord&, Dict& d, bool big) { dicSetMoney(d, KEY("Gewinn"), big ? 200 : 100); }},
        {10, [](FaktRecord& r, Dict&, bool big) { r.fZahlartLink = big ? 2 : 1; }},
        {11, text(KEY("FaktKundenNr"))},
        {12, text(KEY("Name"))},
        {13, text(KEY("Remark"))},
        {14, date(KEY("FaktBeginDate"))},
        {15, date(KEY("FaktEndeDate"))},
        {16, date(KEY("ValutaDate"))},
        {17, number(KEY("GroupSortWords"))},
        {18, date(KEY("RemindTime"))},
        {19, [](FaktRecord& r, Dict&, bool big) { r.fSum_brutto = big ? 20000 : 10000; }},
        {20, number(KEY("DataSize"))},
        {21, date(KEY("CreateTime"))},
        {22, number(KEY("Mitarbeiter"))},
        {23, text(KEY("Device"))},
        {24, [](FaktRecord& r, Dict&, bool big) { r.fSum_netto = 10000; r.fSum_brutto = big ? 13000 : 11000; }},
        {25, [](FaktRecord& r, Dict& d, bool big) { r.set(FaktBit::rabatt, true); dicSetDouble(d, KEY("RabProz"), big ? 5.5 : 3.5); }},
        {26, text(KEY("Campaign"))},
        {27, text(KEY("Term"))},
        {28, text(KEY("Content"))},
        {29, text(KEY("Source"))},
        {30, text(KEY("Medium"))},
    };
    bool first = true;
    for (const auto& [code, set] : codes) {
        // The test framework has already run SetUp() for the first code; each later code needs its
        // own empty store.
        if (!first) SetUp();
        first = false;
        // The smaller key goes with the higher number: only the key can put it first.
        const int small = addDoc(FaktKind::rechnung, {}, 2);
        const int big = addDoc(FaktKind::rechnung, {}, 1);
        for (auto [i, isBig] : {std::pair{small, false}, std::pair{big, true}}) {
            // Dict is a handle, so what the setter writes through d arrives in the document's own
            // dictionary.
            Dict d = docs().dict(i);
            set(*docs().record(i), d, isBig);
        }
        ascending(true);
        sortFakturList(docs(), code);
        EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1})) << "code " << code;
        // If the key were ignored, the number alone would give 2, 1 here, so this direction tests
        // the key too.
        ascending(false);
        sortFakturList(docs(), code);
        EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2})) << "code " << code << " descending";
    }
    // Above 30 the number alone.
    ascending(true);
    // The two documents of the last round are still there. Their Medium texts would give 2, 1; the
    // number gives 1, 2.
    sortFakturList(docs(), 31);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2}));
}

TEST_F(FaktSortTest, KeptSortTextsFollowChangesRemovalsAndOtherCodes)
{
    // The Remark is the last letter of the name, which gives r, r, t and c for the four documents
    // below. The change is reported through markFakturChanged() so that a sort text kept earlier
    // is not used again.
    auto named = [&](int32_t nr, const char* name) {
        const int i = addDoc(FaktKind::rechnung, {}, nr);
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), QString::fromUtf8(name));
        dicSetString(d, KEY("Remark"), QString::fromUtf8(name).right(1));
        markFakturChanged(docs(), d);
        return i;
    };
    named(1, "Zander");
    named(2, "ärger");
    named(3, "Berta Langername Über Acht");
    named(4, "Berta Langername Über Abc");
    ascending(true);
    sortFakturList(docs(), 12);
    // The two Bertas part only at "Abc" against "Acht", far behind the eighth character, and
    // "ärger" follows "Zander" because ä lies beyond z in Unicode.
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 3, 1, 2})) << "folded, beyond the first eight units";
    // A renamed document sorts by its new name, the others by what was kept.
    Dict d = docs().dict(docs().store().indexOfLink(docs().store().linkAt(2)));
    // Position 2 holds number 1, so Zander becomes Anton. Descending then gives ärger, the two
    // Bertas and Anton: 2, 3, 4, 1.
    dicSetString(d, KEY("Name"), QStringLiteral("Anton"));
    markFakturChanged(docs(), d);
    ascending(false);
    sortFakturList(docs(), 12);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 3, 4, 1}));
    // False as the last argument removes the record at once. The later positions move up by one,
    // and the kept texts have to move with them.
    deleteFaktRecord(docs(), 1, false);  // number 3 goes for good
    ascending(true);
    sortFakturList(docs(), 12);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 4, 2}));
    // Another text code does not take the names.
    sortFakturList(docs(), 13);
    // Numbers 1 and 2 share the remark r, so the number decides between them; by the names the
    // order would still be 1, 4, 2.
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 1, 2})) << "remarks c, r, r";
}
