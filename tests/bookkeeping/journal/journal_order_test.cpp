/*
 * Checks the order of the journal: the comparator for each sort code, full sorts in both
 * directions, sorting in a single record, and the resort that waits for a timer. The comparator
 * reads code and direction from the journal's table and ends every tie at the Link, so two
 * different bookings are never equal. Since a sort moves records, the tests also check that Links,
 * dictionaries and prepared texts still belong to their record afterwards. Indexes are therefore
 * good only until the next sort or deletion, while Links stay valid.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/journal/ParallelSort.h"
#include "framework/store/StoreSideData.h"

#include <gtest/gtest.h>
#include <random>

class JournalOrderTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addKonto(1, kontoGeldkto, "Bank");
        addKonto(2, kontoGeldkto, "Kasse");
        addKonto(11, 0, "Miete");
        addKonto(12, kontoEinnahme, "Erlöse");
    }
    void sortBy(int code, bool descending)
    {
        // The direction goes into the table before the call, because resortBuchList is given only
        // the code.
        journal().table()->sortDirection = descending;
        journal().resortBuchList(code);
    }
    std::vector<int32_t> numbers() const
    {
        std::vector<int32_t> n;
        for (int i = 0; i < module->books().bookings().count(); ++i) n.push_back(module->books().bookings().record(i)->buch_nr);
        return n;
    }
    // Bookings with few distinct values, so that every code meets ties.
    void randomJournal(int n, uint32_t seed)
    {
        std::mt19937 rng(seed);
        const int32_t money[] = {1, 2, 77}, contra[] = {11, 12, 2};
        for (int i = 0; i < n; ++i) {
            // Tests built on this journal should check relations between records and not expect
            // particular ones: the draws stand in one argument list, and C++ leaves open in which
            // order they are evaluated.
            const int b = addBuchung(day(2025, 1, 1 + int(rng() % 3)), int64_t(rng() % 4) * 100, money[rng() % 3],
                                     contra[rng() % 3], int16_t(rng() % 2 ? 1900 : 700), int32_t(rng() % 5 + 1),
                                     uint16_t(buchEuro | (rng() % 2 ? buchHaushalt : 0) | (rng() % 2 ? buchNoGeldKto : 0)));
            BuchRecord* r = journal().record(b);
            r->interval = uint16_t(rng() % 3);
            r->saldo = int64_t(rng() % 3);
            Dict d = journal().dict(b);
            // Some texts differ only in case, one is empty, and the long ones share their start:
            // "Zeitschriften Abo 2024" and "zeitschriften abo 2025" part only at the 22nd
            // character. A comparison that stopped early would take them for equal.
            const QString names[] = {"miete", "Miete", "Büro", "büro", "", "Miete März",
                                     "Zeitschriften Abo 2024", "zeitschriften abo 2025", "ZEITSCHRIFTEN ABO 2024 März"};
            dicSetString(d, KEY("Name"), names[rng() % 9]);
            dicSetString(d, KEY("Remark"), names[rng() % 9]);
            if (i % 7 == 3) d.remove(KEY("Name"));  // without the text it sorts as an empty one
            if (rng() % 2) dicSetDouble(d, KEY("Anteile"), double(rng() % 3) * 1e-8);  // below the step: all equal
            // The optional keys are set on only some of the bookings, so that the comparator also
            // meets a missing value against a present one.
            if (rng() % 2) dicSetDouble(d, KEY("Kurs"), double(rng() % 3));
            if (rng() % 2) d.set(KEY("RemindTime"), Value(dateOfDayNumber(day(2025, 2, 1 + int(rng() % 2)))));
            if (rng() % 2) dicSetLong(d, KEY("RegelLastBuchDate"), rng() % 2);
            if (rng() % 3 == 0) d.set(KEY("ChangeSet"), Value(IndexSet()));
            d.set(KEY("ChangeTime"), Value(Date{double(rng() % 2)}));
            d.set(KEY("CreateTime"), Value(Date{double(rng() % 2)}));
        }
    }
};

TEST_F(JournalOrderTest, OneDayIsInNumberOrderAndDescendingReversesBoth)
{
    addBuchung(day(2025, 5, 2), 100, 1, 11, 0, 3);
    addBuchung(day(2025, 5, 1), 100, 1, 11, 0, 2);
    addBuchung(day(2025, 5, 2), 100, 1, 11, 0, 1);
    addBuchung(day(2025, 5, 1), 100, 1, 11, 0, 4);
    // Code 0 sorts by date and then by number. The direction turns both around, so the descending
    // list is the exact mirror of this one.
    sortBy(0, false);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{2, 4, 1, 3}));
    sortBy(0, true);
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 1, 4, 2}));
}

TEST_F(JournalOrderTest, EqualValuesFallBackToDateNumberAndLastTheLink)
{
    // Same amount, day and number: only the Links tell them apart.
    const int a = addBuchung(day(2025, 5, 1), 500, 1, 11, 0, 1);
    const int b = addBuchung(day(2025, 5, 1), 500, 1, 11, 0, 1);
    addBuchung(day(2025, 4, 1), 500, 1, 11, 0, 9);
    // Code 4 sorts by the amount, which is 500 in all three bookings, so the order comes entirely
    // from the fallbacks: date, then number, then Link.
    sortBy(4, false);
    EXPECT_EQ(journal().record(0)->buch_nr, 9);  // the earlier date first
    EXPECT_EQ(journal().record(1)->b_link, 1);
    EXPECT_EQ(journal().record(2)->b_link, 2);
    // The indexes 1 and 2 now mean the rows after the sort, holding Links 1 and 2. Only a record
    // compared with itself gives 0.
    EXPECT_EQ(journal().compareBuch(1, 2), -1);
    EXPECT_EQ(journal().compareBuch(2, 1), 1);
    EXPECT_EQ(journal().compareBuch(a, a), 0);
    (void)b;
}

TEST_F(JournalOrderTest, TextsCompareWithoutCaseAndLongerTextsAfterTheirStart)
{
    const QString names[] = {"miete märz", "Büro", "Miete", "MIETE MÄRZ 2", "büro", "Telefonrechnung 03/2024 Büro",
                             "telefonrechnung 03/2024", "TELEFONRECHNUNG 02/2024 Lager", "Telefonrechnung 03/2024 büro"};
    for (const QString& n : names) {
        const int i = addBuchung(day(2025, 5, 1), 100, 1, 11);
        Dict d = journal().dict(i);
        dicSetString(d, KEY("Name"), n);
    }
    // Code 3 sorts by "Name". Names equal but for case, such as "Büro" and "büro", fall back to
    // the date and then to the number, so the one booked earlier stands first.
    sortBy(3, false);
    QStringList order;
    for (int i = 0; i < journal().count(); ++i) order << dicString(journal().dict(i), KEY("Name"));
    EXPECT_EQ(order, (QStringList{"Büro", "büro", "Miete", "miete märz", "MIETE MÄRZ 2", "TELEFONRECHNUNG 02/2024 Lager",
                                  "telefonrechnung 03/2024", "Telefonrechnung 03/2024 Büro",
                                  "Telefonrechnung 03/2024 büro"}));
    // A single record sorted in compares the same way.
    const int i = addBuchung(day(2025, 5, 1), 100, 1, 11);
    Dict d = journal().dict(i);
    dicSetString(d, KEY("Name"), "Telefonrechnung 03/2024 A");
    // The new text belongs after "telefonrechnung 03/2024" at index 6, which is its start, and
    // before "Telefonrechnung 03/2024 Büro", because "a" comes before "b".
    EXPECT_EQ(journal().sortInBuchRecord(i), 7);
}

TEST_F(JournalOrderTest, TheComparatorIsAStrictWeakOrderForEveryCode)
{
    randomJournal(36, 11);
    const int n = journal().count();
    for (int code = 0; code <= 18; ++code) {
        for (bool descending : {false, true}) {
            // Code and direction are set without sorting, so the records stay where they are and
            // only the comparator is tested.
            journal().table()->sortCode = int16_t(code);
            journal().table()->sortDirection = descending;
            std::vector<int> cmp(static_cast<size_t>(n * n));
            // The results for all pairs are kept in an n by n table, with pair (a, b) at a * n +
            // b. The triple loop below then reads the table and does not call the comparator again
            // for each of its 36 * 36 * 36 combinations.
            auto c = [&](int a, int b) -> int& { return cmp[size_t(a * n + b)]; };
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < n; ++b) c(a, b) = journal().compareBuch(a, b);
            for (int a = 0; a < n; ++a) {
                ASSERT_EQ(c(a, a), 0);
                for (int b = 0; b < n; ++b) {
                    // Swapping the two records must swap the sign, and "less" must carry over from
                    // a to b to x. Standard sort algorithms require both; a comparator that breaks
                    // them gives no dependable order.
                    ASSERT_EQ(c(a, b), -c(b, a)) << "code " << code;
                    if (a != b) { ASSERT_NE(c(a, b), 0) << "code " << code; }  // the Links differ
                    for (int x = 0; x < n; ++x)
                        if (c(a, b) < 0 && c(b, x) < 0) { ASSERT_LT(c(a, x), 0) << "code " << code << " not transitive"; }
                }
            }
        }
    }
}

TEST_F(JournalOrderTest, ASortAgreesWithTheComparatorAndDescendingIsItsReverse)
{
    randomJournal(200, 5);
    for (int code : {0, 1, 3, 4, 5, 7, 9, 12, 15, 16}) {
        sortBy(code, false);
        // Comparing neighbours is enough, because the order is transitive, as the test before this
        // one checks.
        for (int i = 0; i + 1 < journal().count(); ++i) ASSERT_LT(journal().compareBuch(i, i + 1), 0) << code;
        std::vector<int32_t> up;
        for (int i = 0; i < journal().count(); ++i) up.push_back(journal().record(i)->b_link);
        sortBy(code, true);
        std::vector<int32_t> down;
        // Read from the end, the descending list must repeat the ascending one Link by Link. This
        // holds for ties too, since the direction also turns the fallbacks around.
        for (int i = journal().count() - 1; i >= 0; --i) down.push_back(journal().record(i)->b_link);
        ASSERT_EQ(up, down) << code;
        // The Links and dictionaries moved with the records.
        for (int i = 0; i < journal().count(); ++i) {
            ASSERT_EQ(journal().indexOfLink(journal().record(i)->b_link), i);
            ASSERT_EQ(dicLong(journal().dict(i), KEY("Link")), journal().record(i)->b_link);
        }
    }
}

TEST_F(JournalOrderTest, SortingInMovesOneRecordToItsPlace)
{
    for (int d : {3, 5, 7, 9}) addBuchung(day(2025, 5, d), 100, 1, 11);
    sortBy(0, false);
    // The sorted days are 3, 5, 7 and 9. A new booking is sorted in from the end: day 1 goes to
    // the front, day 6 between 5 and 7 at index 2, and day 30 stays last at index 4.
    struct Case {
        uint16_t date;
        int expected;
    } cases[] = {{day(2025, 5, 1), 0}, {day(2025, 5, 6), 2}, {day(2025, 5, 30), 4}};
    for (const Case& c : cases) {
        const int i = addBuchung(c.date, 100, 1, 11);
        EXPECT_EQ(journal().sortInBuchRecord(i), c.expected);
        for (int k = 0; k + 1 < journal().count(); ++k) ASSERT_LT(journal().compareBuch(k, k + 1), 0);
        // The booking is found by its Link, because the index returned by addBuchung no longer
        // fits after the move.
        EXPECT_EQ(journal().indexOfLink(books().ctx().last.b_link), c.expected);
        // Removing the booking for good restores the four starting days for the next case.
        journal().deleteBuchRecord(c.expected, false);
    }
    // A record moved later in an ascending list walks towards the end.
    journal().setDate(0, day(2025, 5, 8));
    // Day 3 has become day 8. Without it the others are 5, 7 and 9, so it belongs at index 2, just
    // before day 9.
    EXPECT_EQ(journal().sortInBuchRecord(0), 2);
}

TEST_F(JournalOrderTest, TheDeferredResortWaitsForItsTimeAndForTheDialog)
{
    addBuchung(day(2025, 5, 9), 100, 1, 11);
    addBuchung(day(2025, 5, 1), 100, 1, 11);
    journal().setSortTimer(1000);
    books().ctx().dialogOpen = true;
    // While a dialog is open the ticks do not sort, however many arrive.
    for (int t = 0; t < 8; ++t) journal().buchResortTick();
    EXPECT_EQ(journal().record(0)->date, day(2025, 5, 9));
    books().ctx().dialogOpen = false;
    // After the dialog closes, three ticks still leave the list alone and the fourth sorts it. A
    // timer of 0 then means that no resort is pending.
    for (int t = 0; t < 3; ++t) journal().buchResortTick();
    EXPECT_EQ(journal().record(0)->date, day(2025, 5, 9));
    journal().buchResortTick();
    EXPECT_EQ(journal().record(0)->date, day(2025, 5, 1));
    EXPECT_EQ(journal().sortTimer(), 0);
}

TEST_F(JournalOrderTest, ASecondSortSeesTheTextsChangedSinceTheFirst)
{
    for (const char* n : {"Berta", "Anton", "Cäsar"}) {
        const int i = addBuchung(day(2025, 5, 1), 100, 1, 11);
        Dict d = journal().dict(i);
        dicSetString(d, KEY("Name"), n);
    }
    sortBy(3, false);
    auto names = [&] {
        QStringList l;
        for (int i = 0; i < journal().count(); ++i) l << dicString(journal().dict(i), KEY("Name"));
        return l;
    };
    EXPECT_EQ(names(), (QStringList{"Anton", "Berta", "Cäsar"}));
    Dict first = journal().dict(0);
    dicSetString(first, KEY("Name"), "Dora");
    // The text was written straight into the dictionary, so the journal is told of the change
    // before the next sort.
    journal().markBuchChanged(0);
    sortBy(3, false);
    EXPECT_EQ(names(), (QStringList{"Berta", "Cäsar", "Dora"}));
    const int added = addBuchung(day(2025, 5, 1), 100, 1, 11);
    Dict d = journal().dict(added);
    dicSetString(d, KEY("Name"), "Aaron");
    // The row is looked up by Link, since the sorts have moved it. The new name is set before this
    // step because the index in "added" need not fit after the deletion.
    journal().deleteBuchRecord(journal().indexOfLink(1), false);  // Berta, for good: the dictionaries move
    sortBy(3, false);
    EXPECT_EQ(names(), (QStringList{"Aaron", "Cäsar", "Dora"}));
}

// Large enough that the keys, the records and the store's arrays are moved
// on several threads (from the small counts set here): everything must still
// travel with its record.
TEST_F(JournalOrderTest, ALargeJournalSortsLikeASmallOne)
{
    const Sizes<ParallelSortSizes>::Scope sortApart({.sortApart = 2'000, .chunk = 1'000});
    const Sizes<StoreSideDataSizes>::Scope permuteApart({.permuteApart = 2'000});
    // The count has to stay above the two limits of 2'000 set above, or the sort would take the
    // path for small journals and this test would repeat the others.
    constexpr int n = 2'100;
    std::mt19937 rng(3);
    const QString names[] = {"Miete", "miete", "Büro", "Zeitschriften Abo 2024 März", "zeitschriften abo 2024", ""};
    for (int i = 0; i < n; ++i) {
        const int b = addBuchung(day(2025, 1, 1 + int(rng() % 28)), int64_t(rng() % 50) * 100, 1, 11, 0,
                                 int32_t(rng() % 1000 + 1));
        Dict d = journal().dict(b);
        dicSetString(d, KEY("Name"), names[rng() % 6]);
    }
    for (int code : {4, 3, 0}) {
        for (bool descending : {false, true}) {
            sortBy(code, descending);
            ASSERT_EQ(journal().count(), n);
            // The same check serves both directions, because compareBuch already takes the
            // direction into account.
            for (int i = 0; i + 1 < n; ++i) ASSERT_LT(journal().compareBuch(i, i + 1), 0) << code << " at " << i;
            for (int i = 0; i < n; ++i) {
                // The Link stands in the record and in the dictionary, and the index maps it both
                // ways. All of them have to name the same booking after each sort.
                const int32_t link = journal().record(i)->b_link;
                ASSERT_EQ(journal().indexOfLink(link), i) << code;
                ASSERT_EQ(journal().linkAt(i), link) << code;
                ASSERT_EQ(dicLong(journal().dict(i), KEY("Link")), link) << code;
                // Half the search texts are prepared (none before the first sort): a
                // prepared one moved with its record, as a fresh one would read.
                if (i % 2 == 0) {
                    ASSERT_EQ(journal().preparedSearchText(i), journal().searchText(journal().dict(i)).toCaseFolded())
                        << code;
                }
            }
        }
    }
}
