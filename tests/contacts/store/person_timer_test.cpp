/*
 * Drives personTimer by hand with a manual clock and checks its two jobs: showing due reminders
 * and carrying out a delayed sort. Reminder scans depend on the time that has passed, so tests
 * move the clock before calling the timer. An expected message has to be queued before the call
 * that shows it; afterwards WasRemind on the record and the state of the prompts tell what
 * happened.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/store/PersonChanges.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

class PersonTimer : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        setClock(&clock);
    }
    void TearDown() override
    {
        // The global clock points at a member of this fixture, so it has to be released before the
        // fixture is destroyed.
        setClock(nullptr);
        ContactsFixture::TearDown();
    }
    // The next scan may run: ten seconds later.
    void tick()
    {
        clock.advanceMs(10'000);
        personTimer(*pers);
    }
    Dict remindAt(const QTime& t, const QString& name = "R")
    {
        Dict p = add(name);
        p.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(clock.now().date(), t))));
        return p;
    }
    ManualClock clock;  // 2026-12-19 10:00
};

TEST_F(PersonTimer, ATimeOfDayIsNeeded)
{
    // Exactly 0:00 and exactly 1:00 count as having no time of day, while 0:30 and 1:01 do remind.
    // The clock gains ten seconds per case, so it stays well short of 10:30 and that reminder
    // remains in the future.
    struct Case {
        QTime at;
        bool reminds;
    } cases[] = {{QTime(0, 0), false}, {QTime(1, 0), false}, {QTime(1, 1), true}, {QTime(0, 30), true},
                 {QTime(9, 59), true}, {QTime(10, 30), false}};
    for (const Case& c : cases) {
        freshPersons();
        Dict p = remindAt(c.at);
        if (c.reminds) prompts.expectMessage();
        tick();
        EXPECT_EQ(dicBool(p, KEY("WasRemind")), c.reminds) << c.at.toString().toStdString();
        EXPECT_TRUE(prompts.done());
    }
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, "\nErinnerungs-Zeit!") << "the first bar of a message is dropped";
}

TEST_F(PersonTimer, OnlyTheMachineItIsMeantFor)
{
    // Setting 2 shows reminders meant for this station and those without a RemindClientNo, 1 shows
    // them whatever the station, and 0 shows none even on the matching station.
    struct Case {
        int64_t setting, station;
        std::optional<int64_t> clientNo;
        bool reminds;
    } cases[] = {
        {2, 3, 3, true}, {2, 1, 3, false}, {2, 1, std::nullopt, true}, {1, 1, 3, true}, {0, 3, 3, false},
    };
    for (const Case& c : cases) {
        freshPersons();
        prefSetLong(KEY("ShowPersRemind"), c.setting);
        setStation(c.station);
        Dict p = remindAt(QTime(8, 15));
        if (c.clientNo) dicSetLong(p, KEY("RemindClientNo"), *c.clientNo);
        if (c.reminds) prompts.expectMessage();
        tick();
        EXPECT_EQ(dicBool(p, KEY("WasRemind")), c.reminds) << c.setting << "/" << c.station;
    }
}

TEST_F(PersonTimer, AClosedReminderComesBackOnlyWhenMoved)
{
    Dict p = remindAt(QTime(8, 15));
    Dict deleted = remindAt(QTime(7, 0), "gelöscht");
    // This reminder is due as well, but a deleted person must not remind. Only one message is
    // queued, for the other person.
    dicSetBool(deleted, KEY("Deleted"), true);
    prompts.expectMessage();
    tick();
    EXPECT_TRUE(dicBool(p, KEY("WasRemind")));
    EXPECT_FALSE(dicBool(deleted, KEY("WasRemind")));
    p.remove(KEY("WasRemind"));  // the dialog was closed, the reminder left as it was
    // Each tick is long enough for a new scan and WasRemind is gone, so only a memory of the time
    // already shown can keep the message away.
    for (int i = 0; i < 5; ++i) tick();
    EXPECT_TRUE(prompts.done()) << "not shown again in this run";
    p.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(clock.now().date(), QTime(9, 0)))));
    prompts.expectMessage();
    tick();
    EXPECT_TRUE(dicBool(p, KEY("WasRemind"))) << "moved: shown again";
    // The scan runs at most every ten seconds.
    p.remove(KEY("WasRemind"));
    p.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(clock.now().date(), QTime(9, 30)))));
    // The call after nine seconds must neither scan nor restart the interval. If it did restart
    // it, the call one second later would come too early as well.
    clock.advanceMs(9'000);
    personTimer(*pers);
    EXPECT_FALSE(dicBool(p, KEY("WasRemind")));
    prompts.expectMessage();
    clock.advanceMs(1'000);
    personTimer(*pers);
    EXPECT_TRUE(dicBool(p, KEY("WasRemind")));
}

TEST_F(PersonTimer, DeferredResortAfterASecond)
{
    add("Zeta");
    add("Alpha");
    add("Mitte");
    dicSetString(pers->personenDic(), KEY("SortKey"), "Name1");
    dicSetBool(pers->personenDic(), KEY("SortReverse"), true);  // the ascending flag
    // The clock stands still in this test, so the countdown goes by calls: after three of them
    // part of the 1000 is left, and the fourth uses it up and sorts.
    pers->store().setSortTimer(1000);
    auto firstName = [this] { return persAdrName1(pers->store().dict(0), 0); };
    for (int i = 0; i < 3; ++i) {
        personTimer(*pers);
        EXPECT_EQ(firstName(), "Zeta") << i;
    }
    personTimer(*pers);
    EXPECT_EQ(firstName(), "Alpha");
    EXPECT_EQ(persAdrName1(pers->store().dict(2), 0), "Zeta");
    EXPECT_LE(pers->store().sortTimer(), 0);
}
