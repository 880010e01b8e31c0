#pragma once
#include "core/values/Values.h"

#include <QHash>
#include <cstdint>
#include <optional>

class DictStore;

// The reminders of persons ("RemindTime"): which person is due now, and which
// were shown in this run. A reminder the user closes without moving it is not
// shown again in the same run; one moved to another time is.
class PersonReminder {
public:
    // Whether the reminder time counts as a date without a time of day
    // (00:00 to 01:59 at full minutes of hour 0 or 1: exactly hh:00 with hh < 2).
    static bool isDateWithoutTime(const Date& remind);
    // The first person, in list order, that is due: not deleted, reminder before
    // now, meant for this machine (setting "ShowPersRemind": 1 every machine,
    // other values only where "RemindClientNo" is missing or this station),
    // with a time of day, and not shown yet. Its index, or -1.
    int dueIndex(const DictStore& persons, const Date& now, int64_t showSetting, int64_t station) const;
    // The person's present reminder was shown.
    void markShown(const Dict& person);
    bool wasShown(const Dict& person) const;

    // When the next scan may run (monotonic milliseconds).
    int64_t lastScan_ms = -1'000'000'000;

private:
    struct Shown {
        Dict person;  // held, so that its identity is not given to another record
        double at;    // the reminder time shown
    };
    QHash<const void*, Shown> shown_;
};
