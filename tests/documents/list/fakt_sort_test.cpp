#include "documents/DocumentsFixture.h"

#include "documents/list/FaktDelete.h"
#include "documents/list/FaktSort.h"

#include <gtest/gtest.h>

namespace {
class FaktSortTest : public DocumentsFixture {
protected:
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
    const int a = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 1)}}, 3);
    const int b = addDoc(FaktKind::rechnung, {{4, day(2025, 1, 1)}}, 1);
    const int c = addDoc(FaktKind::rechnung, {{4, day(2025, 3, 1)}}, 2);
    addDoc(FaktKind::angebot, {}, 4);  // without a date of its kind: last when ascending
    for (int i : {a, b, c}) docs().dict(i).set(KEY("Name"), Value(QStringLiteral("n%1").arg(i)));
    ascending(true);
    sortFakturList(docs(), 0);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(currentFakturSortCode(), 0);
    ascending(false);
    sortFakturList(docs(), 0);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 3, 2, 1}));
    // The Link index and the dictionaries follow the records.
    for (int i = 0; i < docs().count(); ++i) {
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
    docs().dict(invoice).set(KEY("AnzahlungArray"), Value(Array{Value(Dict{{KEY("Betrag"), Value::int64(2000)}})}));
    const int credit = addDoc(FaktKind::gutschrift, {}, 2);
    docs().record(credit)->fSum_brutto = 5000;
    ascending(true);
    sortFakturList(docs(), 19);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 1})) << "-50.00 before 10.00 open";
}

TEST_F(FaktSortTest, ManyEqualKeysKeepTheirOrderAndTextsIgnoreCase)
{
    for (int i = 0; i < 1000; ++i) addDoc(FaktKind::rechnung, {}, 7);
    ascending(true);
    const Link first = docs().store().linkAt(0), last = docs().store().linkAt(999);
    sortFakturList(docs(), 5);
    EXPECT_EQ(docs().store().linkAt(0), first);
    EXPECT_EQ(docs().store().linkAt(999), last);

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
    EXPECT_TRUE(deleteFaktRecord(docs(), a, true));
    EXPECT_TRUE(docs().record(a)->isDeleted());
    EXPECT_FALSE(docs().store().isMarked(a));
    EXPECT_TRUE(dicBool(docs().dict(a), KEY("Deleted")));
    EXPECT_TRUE(dicBool(docs().dict(a), KEY("Changed")));
    const Link bLink = docs().store().linkAt(b);
    EXPECT_FALSE(deleteFaktRecord(docs(), a, true)) << "deleting a deleted document removes it";
    ASSERT_EQ(docs().count(), 1);
    EXPECT_EQ(docs().faktArray().size(), 1);
    EXPECT_EQ(docs().record(0)->fDicIdx(), 0);
    EXPECT_EQ(docs().store().indexOfLink(bLink), 0);
    EXPECT_FALSE(deleteFaktRecord(docs(), 5, true));
}

TEST_F(FaktSortTest, KeptSortTextsFollowChangesRemovalsAndOtherCodes)
{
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
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 3, 1, 2})) << "folded, beyond the first eight units";
    // A renamed document sorts by its new name, the others by what was kept.
    Dict d = docs().dict(docs().store().indexOfLink(docs().store().linkAt(2)));
    dicSetString(d, KEY("Name"), QStringLiteral("Anton"));
    markFakturChanged(docs(), d);
    ascending(false);
    sortFakturList(docs(), 12);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 3, 4, 1}));
    deleteFaktRecord(docs(), 1, false);  // number 3 goes for good
    ascending(true);
    sortFakturList(docs(), 12);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 4, 2}));
    // Another text code does not take the names.
    sortFakturList(docs(), 13);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{4, 1, 2})) << "remarks c, r, r";
}
