/*
 * Runs the booking list on small books built in each test and compares which bookings it shows,
 * what the marked ones add up to and what the commands on them change. SetUp fills the books, then
 * builds the list state on the journal and the list on both. shown() sets filter and search text,
 * recalculates and reads the rows back as Links. Bookings are compared by Link rather than by
 * index, and after a command the index is looked up again from the Link.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/list/BookingCommands.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/list/BookingList.h"
#include "core/units/AmountText.h"
#include "core/units/Clock.h"
#include "core/units/Vat.h"
#include "framework/list/ListState.h"

#include <gtest/gtest.h>

// Bank (1) and Kasse (2) are money accounts, Erlöse (11) an income and
// Material (12) an expense account; the period is March 2025.
class BookingListTest : public BooksFixture {
protected:
    void SetUp() override
    {
        // The books have to exist before groups, accounts and the period can go into them; state
        // and list come last because they are built on the journal and the books.
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(12, 0, "Material", 3400);
        prefSetLong(KEY("TimeStart"), day(2025, 3, 1));
        prefSetLong(KEY("TimeEnd"), day(2025, 3, 31));
        state = std::make_unique<ListState>(journal());
        list = std::make_unique<BookingList>(books(), *state);
    }
    void TearDown() override
    {
        // Taken down in reverse: the list was built on the state and the state on the journal, so
        // both go before the base fixture clears the books.
        list.reset();
        state.reset();
        BooksFixture::TearDown();
    }
    // The Links of the bookings shown, in display order.
    std::vector<int64_t> shown(int64_t filter, const QString& search = QString())
    {
        // calcDisp has to follow both setters, since the rows read below are its result. disp()
        // gives a journal index for each row, which linkAt turns into the Link.
        state->setAktFilter(filter);
        state->setSearchString(search);
        list->calcDisp();
        std::vector<int64_t> links;
        for (int row = 0; row < state->disp().size(); ++row) links.push_back(journal().linkAt(state->disp().indexAt(row)));
        return links;
    }
    int64_t linkOf(int index) { return journal().linkAt(index); }
    void setName(int index, const QString& name)
    {
        // The Dict is a handle on the booking's own data, so the new name needs no storing back.
        // The journal still has to be told, or a search could go on using the old text.
        Dict d = journal().dict(index);
        dicSetString(d, KEY("Name"), name);
        journal().markBuchChanged(index);
    }

    std::unique_ptr<ListState> state;
    std::unique_ptr<BookingList> list;
};

TEST_F(BookingListTest, EachFilterShowsItsBookings)
{
    // Amounts are in cents and VAT rates in hundredths of a percent: 119,00 gross on Bank (1)
    // against Erlöse (11) at 19 %.
    const int inPeriod = addBuchung(day(2025, 3, 10), 11900, 1, 11, 1900);
    const int afterEnd = addBuchung(day(2025, 4, 1), 5000, 1, 12);
    const int transfer = addBuchung(day(2025, 3, 12), 20000, 1, 2);
    const int deleted = addBuchung(day(2025, 3, 15), 700, 2, 12);
    // With true the record stays in the journal as a deleted one, which the Deleted filter below
    // has to find.
    journal().deleteBuchRecord(deleted, true);
    Dict reminded = journal().dict(afterEnd);
    // Due since yesterday by the program's clock. The booking itself lies after the period, so the
    // Reminders case also shows that this filter does not look at the period.
    reminded.set(KEY("RemindTime"), Value(dateOfDateTime(programClock().now().addDays(-1))));
    // "Changed" is what a new booking carries until it is sent; only the one after the period keeps it here.
    for (int i : {inPeriod, transfer}) journal().dict(i).remove(KEY("Changed"));
    // Kasse is the contra account of the transfer and the money account of the deleted booking;
    // the MarkedAccount filter is expected to give the transfer alone.
    konten().setMarked(konten().findKontoByLink(2, true), true);

    using namespace BuchFilter;
    // FirstAccount + n picks the account with Link n and keeps to the period. Material (12) comes
    // out empty because one of its two bookings is dated 1 April and the other is deleted.
    struct Case {
        int64_t filter;
        std::vector<int64_t> links;
    } cases[] = {
        {Period, {linkOf(inPeriod), linkOf(transfer)}},
        {MarkedAccount, {linkOf(transfer)}},
        {Reminders, {linkOf(afterEnd)}},
        {Changed, {linkOf(afterEnd)}},
        {Deleted, {linkOf(deleted)}},
        {Transfers, {linkOf(transfer)}},
        {Nothing, {}},
        {FirstAccount + 1, {linkOf(inPeriod), linkOf(transfer)}},
        {FirstAccount + 2, {linkOf(transfer)}},  // a transfer shows under its contra account too
        {FirstAccount + 11, {linkOf(inPeriod)}},
        {FirstAccount + 12, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.filter), c.links) << "filter " << c.filter;

    // A booking on a hidden account is left out of the period's list.
    konten().record(konten().findKontoByLink(11, true))->b |= kontoHide;
    EXPECT_EQ(shown(Period), std::vector<int64_t>{linkOf(transfer)});
}

TEST_F(BookingListTest, TheSearchFindsTextNumberAndAmountAndFollowsChanges)
{
    // The last argument is the booking number, 17 and 18 here, which the search has to find just
    // like the text and the amount (1.234,50 and 9,90).
    const int a = addBuchung(day(2025, 3, 3), 123450, 1, 11, 1900, 17);
    const int b = addBuchung(day(2025, 3, 4), 990, 1, 12, 0, 18);
    setName(a, QStringLiteral("Miete Büro"));
    setName(b, QStringLiteral("Porto"));
    // Upper and lower case are equal, and an amount matches with or without the thousands point.
    // Words are looked for separately and must all be in the same booking: "porto 18" finds b,
    // while "porto 17" finds nothing although a has the number 17. An empty search leaves the
    // period's list whole.
    struct Case {
        const char* search;
        std::vector<int64_t> links;
    } cases[] = {
        {"büro", {linkOf(a)}},        {"MIETE", {linkOf(a)}},     {"17", {linkOf(a)}},
        {"1234,50", {linkOf(a)}},     {"1.234,50", {linkOf(a)}},  {"9,90", {linkOf(b)}},
        {"porto 18", {linkOf(b)}},    {"porto 17", {}},           {"", {linkOf(a), linkOf(b)}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(BuchFilter::Period, QString::fromUtf8(c.search)), c.links) << c.search;

    // Typing on narrows; a changed text, number or amount is found by its new value.
    EXPECT_EQ(shown(BuchFilter::Period, QStringLiteral("o")), (std::vector<int64_t>{linkOf(a), linkOf(b)}));
    EXPECT_EQ(shown(BuchFilter::Period, QStringLiteral("po")), std::vector<int64_t>{linkOf(b)});
    // The same search runs again after the change. Rows kept from the last run would still give b
    // alone, so the change has to bring a back in.
    setName(a, QStringLiteral("Postfach"));
    EXPECT_EQ(shown(BuchFilter::Period, QStringLiteral("po")), (std::vector<int64_t>{linkOf(a), linkOf(b)}));
    // Written straight into the record, which the journal cannot notice by itself; markBuchChanged
    // makes the search see 47,11 instead of 9,90.
    journal().record(b)->wert_brutto = 4711;
    journal().markBuchChanged(b);
    EXPECT_EQ(shown(BuchFilter::Period, QStringLiteral("47,11")), std::vector<int64_t>{linkOf(b)});
    // Read before the swap, so that the check does not depend on the index staying the same. The
    // booking had number 17 and takes 18 from the other.
    const Link la = journal().linkAt(a);
    EXPECT_EQ(swapBookingNumbers(books(), {a, b}), SwapResult::Swapped);
    EXPECT_EQ(shown(BuchFilter::Period, QStringLiteral("18")), std::vector<int64_t>{int64_t(la)});
}

TEST_F(BookingListTest, TheSumsOfTheMarkedBookingsAreTheTotalsOfTheAccounts)
{
    // Amounts whose net parts round: per booking, as the totals count them.
    const int64_t amounts[] = {1001, 1999, 333, 11900, 7, -250};
    for (int64_t cents : amounts) addBuchung(day(2025, 3, 5), cents, 1, 11, 1900);
    addBuchung(day(2025, 3, 6), 1070, 2, 11, 700);
    const int household = addBuchung(day(2025, 3, 7), 999, 1, 11, 1900, -1, buchEuro | buchHaushalt);
    addBuchung(day(2025, 3, 8), 5000, 1, 12, 1900);
    addBuchung(day(2025, 2, 28), 4000, 1, 11, 1900);  // outside the period
    (void)household;
    // The household booking is among those summed, and list and totals have to agree whichever way
    // this view flag stands.
    for (bool hausBrutto : {false, true}) {
        books().view().hausBrutto = hausBrutto;
        shown(BuchFilter::FirstAccount + 11);
        // Marks are set by display row, so shown() must have filled the rows with account 11
        // first.
        for (int row = 0; row < state->disp().size(); ++row) state->markRow(row, true);
        const BookingList::Sums sums = list->markedSums();
        // The six amounts, the one at 7 % and the household booking. The expense on Material and
        // the booking of 28 February are not on show.
        EXPECT_EQ(sums.count, 8);
        // The reference stays while calcKontoSummen rewrites summe, as net or gross depending on
        // ShowKontoBrutto. Each comparison therefore has to come before the next recalculation.
        KontoRecord& erloese = *konten().record(konten().findKontoByLink(11, true));
        prefSetBool(KEY("ShowKontoBrutto"), false);
        books().totals().calcKontoSummen(true);
        EXPECT_EQ(sums.netto, erloese.summe) << hausBrutto;
        prefSetBool(KEY("ShowKontoBrutto"), true);
        books().totals().calcKontoSummen(true);
        EXPECT_EQ(sums.brutto, erloese.summe) << hausBrutto;
        EXPECT_EQ(sums.brutto - sums.netto, erloese.umst_betrag()) << hausBrutto;
        // Without this the second round would start with the marks of the first.
        journal().clearMarks();
    }
    // The marks are gone but the filter still stands on account 11, hence eight shown. All ten are
    // those eight, the one on Material and the one from February.
    const QString info = list->infoText(8);
    EXPECT_TRUE(info.startsWith(QStringLiteral("Summe: Brutto: "))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Angezeigt: 8"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Alle: 10"))) << info.toStdString();
}

TEST_F(BookingListTest, CommandsMarkWhatTheyChange)
{
    const int a = addBuchung(day(2025, 3, 3), 1000, 1, 11, 1900, 12);
    const int b = addBuchung(day(2025, 3, 4), 2000, 1, 12, 1900, 15);
    const int other = addBuchung(day(2024, 6, 4), 3000, 1, 12, 1900, 3);
    const Link la = journal().linkAt(a), lb = journal().linkAt(b), lo = journal().linkAt(other);
    // New bookings carry "Changed" already; it is removed so that finding it later proves the swap
    // has set it.
    for (int i = 0; i < journal().count(); ++i) journal().dict(i).remove(KEY("Changed"));

    // Swapping keeps both numbers in use and sends both bookings again.
    EXPECT_EQ(swapBookingNumbers(books(), {a, b}), SwapResult::Swapped);
    EXPECT_EQ(journal().record(journal().indexOfLink(la))->buch_nr, 15);
    EXPECT_EQ(journal().record(journal().indexOfLink(lb))->buch_nr, 12);
    EXPECT_TRUE(dicBool(journal().dict(journal().indexOfLink(la)), KEY("Changed")));
    EXPECT_TRUE(dicBool(journal().dict(journal().indexOfLink(lb)), KEY("Changed")));
    EXPECT_EQ(swapBookingNumbers(books(), {journal().indexOfLink(la)}), SwapResult::NotTwo);
    // Across years each number could land on one its new year holds already.
    EXPECT_EQ(swapBookingNumbers(books(), {journal().indexOfLink(la), journal().indexOfLink(lo)}),
              SwapResult::DifferentYears);

    // The contra account of several bookings; the totals follow.
    const std::vector<int> both = {journal().indexOfLink(la), journal().indexOfLink(lb)};
    // The result counts real changes: the first booking is on account 11 already, so only the
    // second one, moved over from Material, counts.
    EXPECT_EQ(setAccountOfBookings(books(), both, 11, false), 1);
    books().totals().calcKontoSummen(false);
    EXPECT_EQ(konten().record(konten().findKontoByLink(11, true))->summe, netFromGross(1000, 1900) + netFromGross(2000, 1900));
    EXPECT_EQ(setAccountOfBookings(books(), {}, 2, true), 0);

    // A duplicate: next free number of its year, the source's fields, "SourceLink".
    Dict src = journal().dict(journal().indexOfLink(la));
    // Calendar id and attachments are put on the source so that the checks below can show that a
    // duplicate does not take them over.
    src.set(KEY("IcalId"), Value(QStringLiteral("abc")));
    Array att;
    att.append(Value(Dict()));
    src.set(KEY("AnhangArray"), Value(att));
    const int dup = duplicateBooking(books(), journal().indexOfLink(la));
    ASSERT_GE(dup, 0);
    const BuchRecord& d = *journal().record(dup);
    // 2025 holds 12 and 15, so the copy gets 16: numbering goes on after the highest and does not
    // fill the gap at 13.
    EXPECT_EQ(d.buch_nr, 16);
    EXPECT_EQ(d.date, day(2025, 3, 3));
    EXPECT_EQ(d.wert_brutto, 1000);
    EXPECT_EQ(d.gegenLinkNew, 11);
    const Dict dd = journal().dict(dup);
    EXPECT_EQ(dicLong(dd, KEY("SourceLink")), int64_t(la));
    EXPECT_FALSE(dd.contains(KEY("IcalId")));
    EXPECT_FALSE(dd.contains(KEY("AnhangArray")));

    // Deleting is soft and the totals no longer count them.
    EXPECT_EQ(deleteBookings(books(), {journal().indexOfLink(la), dup}), 2);
    EXPECT_TRUE(journal().isDeleted(journal().indexOfLink(la)));
    // No recalculation is asked for here; deleteBookings has to bring the sum down itself, leaving
    // the second booking alone.
    EXPECT_EQ(konten().record(konten().findKontoByLink(11, true))->summe, netFromGross(2000, 1900));
}

TEST_F(BookingListTest, SortCodesOfTheColumns)
{
    // -1 is the answer for a column that has no sort code, as for Netto and MwstBetrag.
    const std::pair<const char*, int> cases[] = {{"Datum", 0}, {"Name", 3}, {"Brutto", 4}, {"Nr", 9}, {"Kurs", 17},
                                                 {"Netto", -1}, {"MwstBetrag", -1}};
    for (const auto& [ident, code] : cases) EXPECT_EQ(buchSortCodeOfColumn(QString::fromLatin1(ident)), code) << ident;
}

TEST_F(BookingListTest, TheAmountsOfTheSearchTextAreTheListsOwn)
{
    // The search text writes its amounts itself; they must read as the list shows them.
    const int64_t amounts[] = {0, 5, -5, 99, 100, 123450, -123450, 100000, 99999999, 123456789012, INT64_MIN + 1};
    for (int64_t cents : amounts) {
        const int i = addBuchung(day(2025, 3, 3), cents, 1, 11, 0, 40);
        const QString text = journal().searchText(journal().dict(i));
        // The text holds the amount in both spellings, each at the start of a line, and the one
        // asked for with true closes it. That is what lets a search find 1234,50 as well as
        // 1.234,50.
        EXPECT_TRUE(text.contains(QLatin1Char('\n') + amountText(cents, QString(), false))) << cents << " " << text.toStdString();
        EXPECT_TRUE(text.endsWith(QLatin1Char('\n') + amountText(cents, QString(), true))) << cents << " " << text.toStdString();
        // Removed before the next round, which gives the number 40 to its own booking again.
        journal().deleteBuchRecord(i, false);
    }
}
