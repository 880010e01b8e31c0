/*
 * Tests how recurring rules become journal bookings. A rule sits in its own store, and a run over
 * a period works out its due days, compares them with the rule's RegelLastBuchDate, then posts,
 * asks or stays silent. Posting moves that date on, so the outcome of one run decides what the
 * next run asks. Answers to the prompts are queued before the run, in the order its questions
 * come. The later tests cover the period dialog, posting on a given day, turning bookings into
 * rules, and saving and loading the module.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/recurring/RegelCopy.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "core/messages/MessageBoxes.h"
#include "core/units/PeriodChoice.h"

#include <gtest/gtest.h>

// Rules and bookings are both BuchRecords with a dictionary; only the store differs. In a rule,
// date is not a booking day but the final day, and its day and month also fix when the rule falls
// due.
class RegelPostingTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        konten().createDefaultKonten();
        // The year chosen in the period dialog is kept between runs. Without this reset the menu
        // test could be offered a year left by an earlier test instead of the 2024 it puts in
        // AktJahr.
        forgetRegelRunYear();
    }
    BookingStore& rules() { return books().rules(); }
    uint16_t lastPosted(int rule) { return uint16_t(dicLong(rules().dict(rule), KEY("RegelLastBuchDate"))); }
    // The journal as (date, number, name, cents) in its order.
    struct Row {
        QDate date;
        int32_t nr;
        QString name;
        int64_t cents;
        // Compares all four members, so EXPECT_EQ on two row lists checks their order as well as
        // their contents.
        bool operator==(const Row&) const = default;
    };
    std::vector<Row> journalRows()
    {
        std::vector<Row> rows;
        for (int i = 0; i < journal().count(); ++i) {
            const BuchRecord* r = journal().record(i);
            rows.push_back({qdateOfDayNumber(r->date), r->buch_nr, dicString(journal().dict(i), KEY("Name")),
                            r->wert_brutto});
        }
        return rows;
    }
    QStringList promptTexts() const
    {
        QStringList t;
        for (const auto& p : prompts.shown) t << p.text;
        return t;
    }
};

TEST_F(RegelPostingTest, APostingIsACopyOfTheRuleWithItsOwnLinkAndNumber)
{
    const int rule = addRegel(QStringLiteral("Miete"), day(2080, 1, 1), 0, 80000, day(2025, 12, 1));
    Dict rd = rules().dict(rule);
    dicSetString(rd, KEY("Bemerkung"), QStringLiteral("Büro"));
    // Marked on purpose, so that the check on the booking can tell a copied mark from one left
    // behind.
    rules().setMarked(rule, true);
    addBuchung(day(2026, 1, 5), 100, 1, 25);  // number 1 of 2026 is taken
    changeFlags().clearAll();

    // The result is the booking's index in the journal; a negative value means nothing was posted.
    const int at = postRegelBuchung(books(), rule, day(2026, 1, 1));
    ASSERT_GE(at, 0);
    const BuchRecord* b = journal().record(at);
    EXPECT_EQ(b->date, day(2026, 1, 1));
    EXPECT_EQ(b->buch_nr, 2);
    EXPECT_EQ(b->wert_brutto, 80000);
    EXPECT_EQ(b->umst, 1900);
    EXPECT_EQ(b->geldLinkNew, 1);
    EXPECT_EQ(b->gegenLinkNew, 25);
    EXPECT_NE(b->b_link, rules().record(rule)->b_link);
    EXPECT_FALSE(journal().isMarked(at)) << "the rule's mark stays with the rule";
    const Dict bd = journal().dict(at);
    EXPECT_EQ(dicString(bd, KEY("Name")), "Miete");
    EXPECT_EQ(dicString(bd, KEY("Bemerkung")), "Büro");
    // The dictionary is copied before the rule's date moves on: the booking keeps 1 December 2025
    // while the rule goes to 1 January 2026.
    EXPECT_EQ(dicLong(bd, KEY("RegelLastBuchDate")), day(2025, 12, 1)) << "as it stood before";
    EXPECT_TRUE(dicBool(bd, KEY("Changed")));
    EXPECT_EQ(lastPosted(rule), day(2026, 1, 1));
    EXPECT_TRUE(dicBool(rules().dict(rule), KEY("Changed")));
    // The link is held in the record and again in the dictionary, so both must differ from the
    // rule's. A plain copy of the dictionary would carry the old one over.
    EXPECT_NE(rd.value(KEY("Link")), bd.value(KEY("Link")));
}

// The rent was last posted in January; the program was not started until April.
TEST_F(RegelPostingTest, AMissedMonthIsPostedOnceAndASecondRunPostsNothing)
{
    setToday(QDate(2026, 4, 10));
    RealBookkeepingServices services(books());
    const int rent = addRegel(QStringLiteral("Miete"), day(2080, 1, 1), 0, 80000, day(2026, 1, 1));
    // Counts rules, not months: February, March and April are all open, yet the answer is 1.
    EXPECT_EQ(services.waitingRegelCount(todayDayNumber()), 1);

    // January was posted: Return skips it; February to April are posted once each.
    prompts.pressReturn();
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 4, 30)), 0);
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, boxText("|Miete (01.01.2026)||wurde schon bis zum 01.01.2026 gebucht"));
    // Neither Return nor Escape may post a day twice: the first skips the month, the second ends
    // the run. Only the third button posts again.
    EXPECT_EQ(prompts.shown[0].buttons, (QStringList{"Überspringen", "Abbrechen", "Nochmal"}));
    EXPECT_EQ(prompts.shown[0].defaultButton(), "Überspringen");
    EXPECT_EQ(prompts.shown[0].escapeButton(), "Abbrechen");
    const std::vector<Row> posted = {{{2026, 2, 1}, 1, "Miete", 80000},
                                     {{2026, 3, 1}, 2, "Miete", 80000},
                                     {{2026, 4, 1}, 3, "Miete", 80000}};
    EXPECT_EQ(journalRows(), posted);
    EXPECT_EQ(lastPosted(rent), day(2026, 4, 1));
    EXPECT_EQ(services.waitingRegelCount(todayDayNumber()), 0);

    // The same period again: every month asks, and Return posts none of them.
    for (int i = 0; i < 4; ++i) prompts.pressReturn();
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 4, 30)), 0);
    EXPECT_TRUE(prompts.done());
    // The list of shown prompts is never cleared here: 1 from the first run plus 4 from the
    // second. With the last posting now on 1 April, all four due days lie on or before it and ask.
    EXPECT_EQ(prompts.shown.size(), 5u);
    EXPECT_EQ(journalRows(), posted);
    EXPECT_EQ(lastPosted(rent), day(2026, 4, 1));
}

TEST_F(RegelPostingTest, AgainPostsOnceMoreAndCancelKeepsWhatWasPosted)
{
    // Last posted on 10 February, so the due days 10 January and 10 February ask and 10 March does
    // not.
    const int a = addRegel(QStringLiteral("A"), day(2080, 1, 10), 0, 100, day(2026, 2, 10));
    addRegel(QStringLiteral("B"), day(2080, 1, 20), 0, 200);
    prompts.answer(QStringLiteral("Überspringen"));  // A in January
    prompts.answer(QStringLiteral("Nochmal"));       // A in February
    // A in March is posted without a question; B, never posted, asks nothing.
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 3, 31)), 0);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(journalRows().size(), 5u) << "A in February and March, B in January to March";
    // The date has moved on to 10 March, which is why the next run already stops with a question
    // at A's January.
    EXPECT_EQ(lastPosted(a), day(2026, 3, 10));

    // Cancelled at A's first month: B is not posted, what came before stays.
    prompts.answer(QStringLiteral("Abbrechen"));
    // -1 tells a cancelled run from one that reached its end, which gives 0 even if months were
    // skipped.
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 3, 31)), -1);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(journalRows().size(), 5u);
}

TEST_F(RegelPostingTest, ARuleAtItsEndIsOfferedForDeletionAndPostsNoMonthAfterIt)
{
    // Monthly with its end on 20 March 2026: January, February and March are posted, later months
    // only bring up the offer to delete.
    const int ending = addRegel(QStringLiteral("Leasing"), day(2026, 3, 20), 0, 5000);
    // Interval 2 is quarterly, counted from the month of the final day: January gives 5 January,
    // April, July and October.
    const int next = addRegel(QStringLiteral("Strom"), day(2080, 1, 5), 2, 9000);
    prompts.answer(QStringLiteral("Nicht löschen"));  // March: the last month, posted
    prompts.answer(QStringLiteral("Nicht löschen"));  // April: kept, not posted
    prompts.answer(QStringLiteral("Löschen"));        // May: deleted, the run goes on with the next rule
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 12, 31)), 0);
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[0].text, boxText("Leasing||ist 3. 2026 fertig abgeschrieben"));
    EXPECT_EQ(prompts.shown[0].buttons, (QStringList{"Löschen", "Nicht löschen"}));
    EXPECT_EQ(prompts.shown[0].defaultButton(), "Nicht löschen") << "Return keeps the rule";
    EXPECT_TRUE(rules().isDeleted(ending));
    // A rule deleted in the run stays readable at its index. Its date still stands at the end day,
    // since April and May asked without posting.
    EXPECT_EQ(lastPosted(ending), day(2026, 3, 20));
    std::vector<QDate> dates;
    for (const Row& r : journalRows()) dates.push_back(r.date);
    // Sorted so that the check does not depend on how the bookings of the two rules follow each
    // other in the journal.
    std::sort(dates.begin(), dates.end());
    EXPECT_EQ(dates, (std::vector<QDate>{{2026, 1, 5}, {2026, 1, 20}, {2026, 2, 20}, {2026, 3, 20}, {2026, 4, 5},
                                         {2026, 7, 5}, {2026, 10, 5}}));
    EXPECT_EQ(lastPosted(next), day(2026, 10, 5));
}

TEST_F(RegelPostingTest, APostingDayBeforeThePeriodStartIsNotPosted)
{
    // Last posted on 1 January, so a January day taken into the period would bring up the
    // question. That no prompt is shown proves the day was left out altogether.
    addRegel(QStringLiteral("Miete"), day(2080, 1, 1), 0, 80000, day(2026, 1, 1));
    // January's day lies before the start: neither posted nor asked about.
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 15), day(2026, 3, 14)), 0);
    EXPECT_TRUE(prompts.shown.empty());
    std::vector<QDate> dates;
    for (const Row& r : journalRows()) dates.push_back(r.date);
    EXPECT_EQ(dates, (std::vector<QDate>{{2026, 2, 1}, {2026, 3, 1}}));
    // Deleted rules and a once-rule of another year post nothing.
    journal().deleteBuchRecord(0, false);
    // Index 0 again: with false the record leaves the store at once and the next one moves up.
    // With true, as for the rule below, it stays in the list as deleted.
    journal().deleteBuchRecord(0, false);
    rules().deleteBuchRecord(0, true);
    addRegel(QStringLiteral("Einmal"), day(2025, 2, 1), 5, 100);
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 12, 31)), 0);
    EXPECT_EQ(journal().count(), 0);
    // Without a final day a monthly rule posts on the first and is never offered for deletion.
    addRegel(QStringLiteral("ohne Ende"), 0, 0, 100);
    // The once-rule from 2025 is still in the store, so the two bookings counted below come from
    // the rule without an end alone.
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 1, 1), day(2026, 2, 28)), 0);
    EXPECT_TRUE(prompts.shown.empty());
    ASSERT_EQ(journal().count(), 2);
    EXPECT_EQ(journal().record(0)->date, day(2026, 1, 1));
}

TEST_F(RegelPostingTest, TheMenuCommandAsksThePeriodAndRemembersItsYear)
{
    struct Period : PeriodServices {
        // Stands in for the dialog: 0 means confirmed, 1 not confirmed with the values untouched.
        // The offered year is noted first, because the chosen values then overwrite it.
        int openPeriodDialog(PeriodValues& v, bool, bool) override
        {
            offeredYears.push_back(v.year);
            if (!confirm) return 1;
            v = chosen;
            return 0;
        }
        void periodChanged() override { ++changed; }
        PeriodValues chosen;
        bool confirm = true;
        std::vector<int64_t> offeredYears;
        int changed = 0;
    } period;
    setPeriodServices(&period);
    prefSetLong(KEY("AktJahr"), 2024);
    addRegel(QStringLiteral("Miete"), day(2080, 1, 1), 0, 80000);
    period.chosen = {day(2026, 1, 1), day(2026, 2, 28), 3, 2026};
    EXPECT_EQ(postDueRegeln(books()), 0);
    EXPECT_EQ(journal().count(), 2);
    EXPECT_EQ(prefLong(KEY("TimeStart"), 0), day(2026, 1, 1)) << "the chosen period is the current one";
    EXPECT_EQ(prefLong(KEY("TimeEnd"), 0), day(2026, 2, 28));
    // The chosen year is remembered apart from this setting: AktJahr stays 2024, yet the second
    // dialog is offered 2026.
    EXPECT_EQ(prefLong(KEY("AktJahr"), 0), 2024);
    // Not confirmed: nothing is posted; the year offered is the one chosen before.
    period.confirm = false;
    // Declining the dialog also gives 0, so the result alone does not show whether anything was
    // posted.
    EXPECT_EQ(postDueRegeln(books()), 0);
    EXPECT_EQ(journal().count(), 2);
    EXPECT_EQ(period.offeredYears, (std::vector<int64_t>{2024, 2026}));
    // The services are a local object, so the global pointer has to be cleared before the test
    // returns. An ASSERT_ placed above would leave early and skip this.
    setPeriodServices(nullptr);
}

TEST_F(RegelPostingTest, JetztBuchenPostsEachRuleOnTheDay)
{
    const int a = addRegel(QStringLiteral("A"), day(2080, 1, 10), 4, 100);
    const int b = addRegel(QStringLiteral("B"), day(2080, 6, 10), 1, 200);
    // Neither rule falls due on a 3rd; the given day replaces the rule's own schedule and becomes
    // its last posting day.
    postRegelnNow(books(), {a, b}, day(2026, 3, 3));
    ASSERT_EQ(journal().count(), 2);
    EXPECT_EQ(journal().record(0)->date, day(2026, 3, 3));
    EXPECT_EQ(journal().record(1)->date, day(2026, 3, 3));
    EXPECT_EQ(lastPosted(a), day(2026, 3, 3));
    EXPECT_EQ(lastPosted(b), day(2026, 3, 3));
}

TEST_F(RegelPostingTest, CopyToRulesMakesRulesEndingIn2080)
{
    const int first = addBuchung(day(2025, 5, 14), 11900, 1, 25, 1900);
    const int second = addBuchung(day(2024, 2, 29), 500, 1, 26, 700);
    Dict d = journal().dict(first);
    dicSetString(d, KEY("Name"), QStringLiteral("Wartung"));
    journal().setMarked(first, true);
    const Link bookingLink = journal().linkAt(first);

    const std::vector<int> made = copy2Regel(books(), {first, second});
    ASSERT_EQ(made.size(), 2u);
    ASSERT_EQ(rules().count(), 2);
    // The returned indexes do not follow the order passed in: made[1] is the rule from first,
    // made[0] the one from second.
    const BuchRecord* r = rules().record(made[1]);
    EXPECT_EQ(qdateOfDayNumber(r->date), QDate(2080, 5, 14));
    EXPECT_EQ(r->interval, 0) << "monthly";
    // A rule takes no number of its own; a booking gets one when the rule is posted.
    EXPECT_EQ(r->buch_nr, 0);
    EXPECT_EQ(r->wert_brutto, 11900);
    EXPECT_FALSE(rules().isMarked(made[1]));
    const Dict rd = rules().dict(made[1]);
    EXPECT_EQ(dicString(rd, KEY("Name")), "Wartung");
    // The booking itself counts as the rule's latest posting, so a run does not post 14 May 2025
    // again without asking.
    EXPECT_EQ(dicLong(rd, KEY("RegelLastBuchDate")), day(2025, 5, 14));
    EXPECT_NE(rules().linkAt(made[1]), bookingLink);
    EXPECT_TRUE(dicBool(rd, KEY("Changed")));
    // 29 February stays the 29th: 2080 is a leap year.
    EXPECT_EQ(qdateOfDayNumber(rules().record(made[0])->date), QDate(2080, 2, 29));
    EXPECT_EQ(journal().count(), 2) << "the bookings stay";
}

// The booking and the rule's last posting live in the one bookkeeping file:
// a crash before the next save loses both, after it keeps both.
TEST_F(RegelPostingTest, ACrashNeverLeavesABookingWithoutItsRulesPostingDay)
{
    setToday(QDate(2026, 3, 10));
    const QString path = dataFolder() + QStringLiteral("Buchungen");
    addRegel(QStringLiteral("Miete"), day(2080, 1, 1), 0, 80000, day(2026, 2, 1));
    ASSERT_TRUE(module->writeFile(path, false).ok());
    auto reload = [&] {
        // The old module is destroyed before the new one is built, so only what the file holds can
        // come back. References taken from the books earlier are dead afterwards; the checks fetch
        // the stores anew.
        module.reset();
        module = std::make_unique<BuchModule>();
        module->setUp();
        module->setFilepath(path);
        changeFlags().clearAll();
        ASSERT_TRUE(module->load().ok());
    };

    // Posted, then the program ends before its next save: neither is in the file.
    ASSERT_GE(postRegelBuchung(books(), 0, day(2026, 3, 1)), 0);
    reload();
    EXPECT_EQ(journal().count(), 0);
    EXPECT_EQ(lastPosted(0), day(2026, 2, 1));
    EXPECT_EQ(countWaitingRegeln(rules(), todayDayNumber()), 1) << "still waiting: it is posted at the next run";

    // Posted and saved: both are there, and the next run does not post that day again.
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 3, 1), day(2026, 3, 31)), 0);
    ASSERT_TRUE(module->writeFile(path, false).ok());
    reload();
    ASSERT_EQ(journal().count(), 1);
    EXPECT_EQ(journal().record(0)->date, day(2026, 3, 1));
    EXPECT_EQ(lastPosted(0), day(2026, 3, 1));
    EXPECT_EQ(countWaitingRegeln(rules(), todayDayNumber()), 0);
    // The date loaded from the file equals the due day 1 March, so the run asks instead of
    // posting, and Return skips.
    prompts.pressReturn();
    EXPECT_EQ(postDueRegelnIn(books(), day(2026, 3, 1), day(2026, 3, 31)), 0);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(journal().count(), 1);
}

TEST_F(RegelPostingTest, TheStartCountsTheRulesThatWait)
{
    setToday(QDate(2026, 2, 10));
    RealBookkeepingServices services(books());
    addRegel(QStringLiteral("wartet"), day(2080, 1, 31), 0, 100, day(2026, 1, 31));
    addRegel(QStringLiteral("gebucht"), day(2080, 1, 5), 0, 100, day(2026, 2, 5));
    addRegel(QStringLiteral("nie gebucht"), day(2080, 1, 5), 0, 100);
    const int deleted = addRegel(QStringLiteral("gelöscht"), day(2080, 1, 5), 0, 100, day(2025, 1, 5));
    rules().deleteBuchRecord(deleted, true);
    // Its next day after 1 December 2024 was 1 December 2025, so the missed posting lies in the
    // year before today's.
    addRegel(QStringLiteral("jährlich, im Dezember versäumt"), day(2080, 12, 1), 4, 100, day(2024, 12, 1));
    EXPECT_EQ(services.waitingRegelCount(todayDayNumber()), 2);
}
