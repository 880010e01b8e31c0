/*
 * Tests the set of booking numbers first by itself and then as the journal uses it, with the
 * numbers counted separately for each year. The set has to answer three questions: the highest
 * number, the first free one from a start, and how often a number is held. The journal tests
 * change bookings by number, date, deletion and whole-record storing and expect the set to follow.
 * Two tests compare against a plain recount after random changes from a fixed seed.
 */
#include "bookkeeping/journal/NumberSet.h"
#include "bookkeeping/BooksFixture.h"

#include <gtest/gtest.h>
#include <map>
#include <random>

TEST(NumberSet, RunsAnswerTheHighestAndTheFirstFreeNumber)
{
    NumberSet s;
    EXPECT_EQ(s.highest(), 0);
    EXPECT_EQ(s.firstFreeFrom(1), 1);
    for (int n : {1, 2, 3, 5, 6, 9}) s.add(n);
    // Held are the runs 1 to 3, 5 to 6 and the single 9. A start inside a run gives the number
    // after its end (5 gives 7), a free start gives itself (4, 7, 10), and a start below 1 counts
    // as 1.
    struct Case {
        int64_t from, free;
    } cases[] = {{0, 4}, {1, 4}, {3, 4}, {4, 4}, {5, 7}, {7, 7}, {9, 10}, {10, 10}, {-5, 4}};
    for (const Case& c : cases) EXPECT_EQ(s.firstFreeFrom(c.from), c.free) << c.from;
    EXPECT_EQ(s.highest(), 9);
    s.add(4);  // joins two runs
    EXPECT_EQ(s.firstFreeFrom(1), 7);
    s.remove(5);  // splits one
    EXPECT_EQ(s.firstFreeFrom(1), 5);
    EXPECT_EQ(s.firstFreeFrom(6), 7);
    s.remove(9);
    EXPECT_EQ(s.highest(), 6);
    s.add(0);
    s.add(-3);  // never handed out, not kept
    EXPECT_EQ(s.count(0), 0);
}

TEST(NumberSet, ADuplicateStaysUntilItsLastOccurrenceGoes)
{
    NumberSet s;
    s.add(7);
    s.add(7);
    // Occurrences are counted because several bookings may carry the same number; freeing it with
    // the first removal would hand it out while it is still in use.
    EXPECT_EQ(s.count(7), 2);
    s.remove(7);
    EXPECT_EQ(s.count(7), 1);
    EXPECT_EQ(s.firstFreeFrom(7), 8);
    s.remove(7);
    EXPECT_EQ(s.count(7), 0);
    EXPECT_TRUE(s.isEmpty());
    s.remove(7);  // not held: ignored
    EXPECT_TRUE(s.isEmpty());
}

TEST(NumberSet, AgreesWithCountingOverRandomChanges)
{
    std::mt19937 rng(7);
    NumberSet s;
    std::map<int, int> held;
    for (int step = 0; step < 4000; ++step) {
        const int n = int(rng() % 60) + 1;
        // A removal drawn for a number that is not held turns into an add, so this test removes
        // held numbers only.
        if (rng() % 3 == 0 && held[n] > 0) {
            s.remove(n);
            --held[n];
        } else {
            s.add(n);
            ++held[n];
        }
        if (step % 50) continue;
        // The map runs in ascending order, so the last number with a count above zero is the
        // highest. Entries whose count fell to zero stay in the map and have to be skipped.
        int highest = 0;
        for (auto [k, c] : held)
            if (c > 0) highest = k;
        ASSERT_EQ(s.highest(), highest);
        const int from = int(rng() % 70);
        // The start is raised to 1 as firstFreeFrom does, since from can be 0 here.
        int64_t free = std::max(from, 1);
        while (held.count(int(free)) && held[int(free)] > 0) ++free;
        ASSERT_EQ(s.firstFreeFrom(from), free) << from;
        ASSERT_EQ(s.count(n), held[n]);
    }
}

class BookingNumberTest : public BooksFixture {};

TEST_F(BookingNumberTest, NumbersStartAgainInEveryYear)
{
    EXPECT_EQ(journal().nextFreeBuchNr(2024), 1);
    addBuchung(day(2024, 12, 30), 100, 1, 11, 0, 250);
    // Without a start number the answer is the year's highest plus one, not the first gap: 1 to
    // 249 are free, yet 251 follows 250.
    EXPECT_EQ(journal().nextFreeBuchNr(2024), 251);
    EXPECT_EQ(journal().nextFreeBuchNr(2025), 1);
    // No number is passed, so the booking takes the next one of its own year, which is 1 although
    // 2024 already reached 250.
    const int first = addBuchung(day(2025, 1, 2), 100, 1, 11);
    EXPECT_EQ(journal().record(first)->buch_nr, 1);

    // Without "BuchNr1NewYear" the numbers run on over the years.
    prefSetBool(KEY("BuchNr1NewYear"), false);
    EXPECT_EQ(journal().nextFreeBuchNr(2025), 251);
}

TEST_F(BookingNumberTest, AStartNumberGivesTheFirstFreeFromIt)
{
    // A start number switches from "highest plus one" to the first gap. With 100 and 101 held and
    // 102 softly deleted, the answer is 102, and it stays 102 after 103 is booked.
    prefSetLong(KEY("NextBuchNr"), 100);
    const uint16_t d = day(2025, 3, 1);
    addBuchung(d, 100, 1, 11, 0, 100);
    addBuchung(d, 100, 1, 11, 0, 101);
    const int deleted = addBuchung(d, 100, 1, 11, 0, 102);
    journal().deleteBuchRecord(deleted, true);
    EXPECT_EQ(journal().nextFreeBuchNr(2025), 102);
    addBuchung(d, 100, 1, 11, 0, 103);
    EXPECT_EQ(journal().nextFreeBuchNr(2025), 102);
    EXPECT_EQ(journal().nextFreeBuchNr(2024), 100);
}

TEST_F(BookingNumberTest, TheNumbersFollowEveryChangeOfNumberDateAndDeletion)
{
    // A shadow of the journal counted by hand after random changes.
    std::mt19937 rng(3);
    // One day in each of three years, so that a change of date moves a number from one year's
    // count to another's.
    const uint16_t years[] = {day(2023, 6, 1), day(2024, 6, 1), day(2025, 6, 1)};
    for (int i = 0; i < 40; ++i) addBuchung(years[rng() % 3], 100, 1, 11, 0, int32_t(rng() % 30 + 1));
    for (int step = 0; step < 300; ++step) {
        const int i = int(rng() % uint32_t(journal().count()));
        switch (rng() % 6) {
        case 0: journal().setBuchNr(i, int32_t(rng() % 30 + 1)); break;
        case 1: journal().setDate(i, years[rng() % 3]); break;
        case 2: journal().deleteBuchRecord(i, true); break;
        case 3:
            if (journal().count() > 5) journal().deleteBuchRecord(i, false);
            break;
        case 4: {
            BuchRecord r = *journal().record(i);
            r.buch_nr = int32_t(rng() % 30 + 1);
            // Flipping the bit deletes a live booking or revives a deleted one, in the same store
            // that also changes its number.
            r.bit ^= recordDeleted;
            journal().storeRecord(i, r);
            break;
        }
        default: addBuchung(years[rng() % 3], 100, 1, 11); break;
        }
        for (int year : {2023, 2024, 2025}) {
            int highest = 0;
            std::map<int, int> held;
            for (int k = 0; k < journal().count(); ++k) {
                const BuchRecord* r = journal().record(k);
                if ((r->bit & recordDeleted) || yearOfDayNumber(r->date) != year) continue;
                highest = std::max(highest, r->buch_nr);
                ++held[r->buch_nr];
            }
            ASSERT_EQ(journal().nextFreeBuchNr(year), highest + 1) << "step " << step;
            // Numbers given out automatically can pass 30; those are covered by the check of the
            // highest number above.
            for (int n = 1; n <= 30; ++n) ASSERT_EQ(journal().numbers().count(n, year), held[n]);
        }
    }
}

TEST_F(BookingNumberTest, FindingByNumberLooksOnlyWhereTheNumberIsHeld)
{
    const int a = addBuchung(day(2024, 5, 1), 100, 1, 11, 0, 7);
    const int b = addBuchung(day(2025, 5, 1), 100, 1, 11, 0, 7);
    // The search runs backwards. A start of -1 means from the end, a given start index is itself
    // left out, and year 0 accepts any year.
    EXPECT_EQ(journal().findBuchungByNr(7, false, -1, 0), b);  // from the end
    EXPECT_EQ(journal().findBuchungByNr(7, false, -1, 2024), a);
    EXPECT_EQ(journal().findBuchungByNr(7, false, b, 2025), -1);
    EXPECT_EQ(journal().findBuchungByNr(7, false, b, 0), a);
    journal().deleteBuchRecord(a, true);
    EXPECT_EQ(journal().findBuchungByNr(7, false, -1, 2024), -1);
    // The message appears only because the second argument asks for it; the failed search above
    // stays silent.
    prompts.expectMessage();
    EXPECT_EQ(journal().findBuchungByNr(8, true, -1, 0), -1);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Buchung Nr. 8\nist nicht in der Liste"));
}
