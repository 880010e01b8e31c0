#include "framework/list/DueReminders.h"
#include "framework/StoreFixture.h"
#include "framework/store/DictStore.h"

#include <gtest/gtest.h>

using DueRemindersTest = StoreFixture;

namespace {
const Date today{800000000.0};

Dict withReminder(int64_t link, double secondsBeforeToday, bool deleted = false)
{
    Dict d = linkedRecord(link);
    d.set(KEY("RemindTime"), Value(Date{today.secondsSince2001 - secondsBeforeToday}));
    if (deleted) d.set(KEY("Deleted"), Value(true));
    return d;
}
} // namespace

// Only a reminder before today of a record that is not deleted is due; a
// reminder that is no date counts as none.
TEST_F(DueRemindersTest, onlyAnEarlierReminderOfALiveRecordIsDue)
{
    const struct {
        const char* name;
        std::vector<Dict> records;
        bool due;
    } cases[] = {
        {"empty list", {}, false},
        {"no reminders", {linkedRecord(1), linkedRecord(2)}, false},
        {"yesterday", {linkedRecord(1), withReminder(2, 86400)}, true},
        {"now is not before now", {withReminder(1, 0)}, false},
        {"tomorrow", {withReminder(1, -86400)}, false},
        {"deleted record", {withReminder(1, 86400, true)}, false},
        {"one of several", {withReminder(1, -86400), withReminder(2, 86400, true), withReminder(3, 1)}, true},
    };
    for (const auto& c : cases) {
        Array a;
        for (const Dict& d : c.records) a.append(Value(d));
        Dict text = linkedRecord(9);
        text.set(KEY("RemindTime"), Value(QStringLiteral("gestern")));
        a.append(Value(text));
        DictStore store(QStringLiteral("Person"), a);
        EXPECT_EQ(hasDueReminder(store, today), c.due) << c.name;
    }
}
