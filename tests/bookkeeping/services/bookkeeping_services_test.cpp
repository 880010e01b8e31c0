/*
 * Checks in which months a recurring rule falls due, and how RealBookkeepingServices reads and
 * changes the books. The fixture wraps the same books that the tests also reach directly, so state
 * set through journal(), konten() or rules() can be read back through services(), and the other
 * way round. Bookings are followed by their Link, because the index of a record changes when the
 * journal is sorted.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/journal/RegelDue.h"
#include "bookkeeping/services/RealBookkeepingServices.h"

#include <gtest/gtest.h>

TEST(RegelDue, TheIntervalRepeatsFromTheMonthOfTheDate)
{
    auto rule = [](int interval, int month, int year = 2025) {
        BuchRecord r{};
        r.interval = uint16_t(interval);
        r.date = uint16_t(dayNumberOfQDate(QDate(year, month, 15)));
        return r;
    };
    auto dueMonths = [](const BuchRecord& r, int year = 2026) {
        std::vector<int> months;
        for (int m = 1; m <= 12; ++m)
            if (regelIsDue(r, m, year)) months.push_back(m);
        return months;
    };
    // Codes 0 to 4 stand for steps of 1, 2, 3, 6 and 12 months. The month of the date sets the
    // phase, and earlier months of the year count too: code 3 dated September gives 3 and 9.
    EXPECT_EQ(dueMonths(rule(0, 3)).size(), 12u);
    EXPECT_EQ(dueMonths(rule(1, 1)), (std::vector<int>{1, 3, 5, 7, 9, 11}));
    EXPECT_EQ(dueMonths(rule(2, 2)), (std::vector<int>{2, 5, 8, 11}));
    EXPECT_EQ(dueMonths(rule(3, 9)), (std::vector<int>{3, 9}));
    EXPECT_EQ(dueMonths(rule(4, 7)), (std::vector<int>{7}));
    // Once: only in the month and year of its date.
    EXPECT_EQ(dueMonths(rule(5, 4, 2026)), (std::vector<int>{4}));
    EXPECT_TRUE(dueMonths(rule(5, 4, 2025)).empty());
    // An interval code the program does not know is never due.
    EXPECT_TRUE(dueMonths(rule(6, 4)).empty());
    EXPECT_TRUE(dueMonths(rule(0xFFFF, 4)).empty());
}

class BookkeepingServicesTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        // Supplies the accounts with the Links 1, 11 and 25 that the tests book on.
        konten().createDefaultKonten();
        made = std::make_unique<RealBookkeepingServices>(books());
    }
    RealBookkeepingServices& services() { return *made; }
    std::unique_ptr<RealBookkeepingServices> made;
};

TEST_F(BookkeepingServicesTest, TheEarliestDayCountsOnlyLiveDatedBookings)
{
    EXPECT_EQ(services().earliestBookingDay(), 0);
    addBuchung(day(2024, 3, 1), 100, 1, 25);
    // Older than the live booking, so it would win if deleted records were counted.
    const int deleted = addBuchung(day(2020, 1, 1), 100, 1, 25);
    journal().deleteBuchRecord(deleted, true);
    // Day 0 means undated. A plain minimum over the dates would return it instead of 2024.
    addBuchung(0, 100, 1, 25);
    EXPECT_EQ(services().earliestBookingDay(), day(2024, 3, 1));
}

TEST_F(BookkeepingServicesTest, RecurringBookingsAsTheStartCountsThem)
{
    BuchRecord r{};
    r.date = day(2030, 5, 20);
    r.interval = 2;
    const int i = books().rules().newBuchRecord(&r, nullptr, true);
    Dict d = books().rules().dict(i);
    // The day of the last posting lives in the rule's dictionary, not in its record, so the rule
    // must exist first.
    dicSetLong(d, KEY("RegelLastBuchDate"), day(2026, 2, 20));
    EXPECT_EQ(services().regelCount(), 1);
    EXPECT_EQ(services().regelDay(0), day(2030, 5, 20));
    EXPECT_EQ(services().regelLastBuchDay(0), day(2026, 2, 20));
    // Code 2 from May gives 2, 5, 8 and 11. The rule is due in May 2026 although its date lies in
    // 2030: for a repeating interval the year is not compared.
    EXPECT_TRUE(services().regelIsDue(0, 5, 2026));
    EXPECT_FALSE(services().regelIsDue(0, 6, 2026));
    EXPECT_FALSE(services().isRegelDeleted(0));
    EXPECT_TRUE(services().isRegelDeleted(1));  // outside: nothing to post
    EXPECT_FALSE(services().regelIsDue(-1, 5, 2026));
    books().rules().deleteBuchRecord(0, true);
    EXPECT_TRUE(services().isRegelDeleted(0));
}

TEST_F(BookkeepingServicesTest, ADocumentsBookingIsNumberedSortedInAndCounted)
{
    addBuchung(day(2025, 3, 10), 100, 1, 25, 0, 1);
    addBuchung(day(2025, 3, 20), 100, 1, 25, 0, 2);
    journal().resortBuchList(0);
    BookkeepingServices::Booking b;
    b.faktLink = 0x55;
    b.date = day(2025, 3, 15);
    b.umst = 1900;
    b.wertBrutto = 11900;
    b.geldLink = services().kontoLinkByKind(0);
    b.gegenLink = services().kontoLinkByKind(2);
    b.name = QStringLiteral("Re. #17 Müller");
    // The numbers 1 and 2 are taken in 2025, so the new booking gets 3.
    EXPECT_EQ(services().nextFreeBuchNr(2025), 3);
    const int64_t link = services().addBooking(b);
    ASSERT_NE(link, 0);
    const int i = journal().indexOfLink(link);
    EXPECT_EQ(i, 1);  // between the two
    EXPECT_EQ(journal().record(i)->buch_nr, 3);
    EXPECT_EQ(journal().record(i)->b_faktLink, 0x55);
    EXPECT_EQ(services().booking(link).name, QStringLiteral("Re. #17 Müller"));
    // The booking sits at index 1 of 3 and is still the last one, so the place in the journal does
    // not decide this.
    EXPECT_EQ(services().lastBooking().link, link);
    EXPECT_EQ(services().lastBooking().name, QStringLiteral("Re. #17 Müller"));
    // The 200 are the two bookings of 100 made at the start.
    EXPECT_EQ(books().totals().profit().einnahmen, 11900 + 200);
    EXPECT_EQ(services().bookingsWithNumber(3), (std::vector<int64_t>{link}));
    EXPECT_TRUE(services().bookingsWithNumber(4).empty());

    // A correction keeps the Link and moves the booking with its new date.
    BookkeepingServices::Booking changed = services().booking(link);
    changed.wertBrutto = 11662;
    changed.date = day(2025, 3, 25);
    EXPECT_TRUE(services().updateBooking(changed));
    EXPECT_EQ(journal().indexOfLink(link), 2);
    // The old amount is replaced, not added to: income drops by 238.
    EXPECT_EQ(books().totals().profit().einnahmen, 11662 + 200);
    // No booking has this Link, so the update is refused.
    changed.link = 0x7777;
    EXPECT_FALSE(services().updateBooking(changed));
}

TEST_F(BookkeepingServicesTest, ABookingNotKeptIsRemovedAndAccountsTellTheirKind)
{
    EXPECT_EQ(services().kontoKind(1), 0);    // Geldkonto 01
    EXPECT_EQ(services().kontoKind(11), 1);   // an expense account
    EXPECT_EQ(services().kontoKind(25), 2);   // "Einnahme"
    EXPECT_EQ(services().kontoKind(0), -1);
    EXPECT_EQ(services().kontoKind(999), -1);
    // Deletion takes an index, hence the lookup by Link first.
    konten().deleteKontoEntry(konten().findKontoByLink(25, true), true);
    EXPECT_EQ(services().kontoKind(25), -1);  // deleted
    // The argument is not the code kontoKind() returns: 3 finds account 11, whose kind is 1.
    EXPECT_EQ(services().kontoLinkByKind(3), 11);

    BookkeepingServices::Booking b;
    b.date = day(2025, 3, 15);
    b.wertBrutto = 5000;
    b.geldLink = 1;
    b.gegenLink = 11;
    const int64_t link = services().addBooking(b);
    ASSERT_NE(link, 0);
    EXPECT_EQ(books().totals().profit().ausgaben, 5000);
    EXPECT_TRUE(services().removeBooking(link));
    EXPECT_EQ(journal().count(), 0);
    EXPECT_EQ(books().totals().profit().ausgaben, 0);
    EXPECT_EQ(services().nextFreeBuchNr(2025), 1);  // its number is free again
    // The Link is gone after the first removal, so a second one reports failure.
    EXPECT_FALSE(services().removeBooking(link));
}
