/*
 * Finds the first person in list order whose reminder is due and remembers which reminders were
 * shown. The caller reports a shown person through markShown; until then dueIndex keeps answering
 * the same one.
 */
#include "contacts/store/PersonReminder.h"

#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"

bool PersonReminder::isDateWithoutTime(const Date& remind)
{
    const QTime t = dateTimeOfDate(remind).time();
    // 0:00 and 1:00 count as no time given; 0:30 and 2:00 are real times.
    return t.hour() < 2 && t.minute() == 0;
}

int PersonReminder::dueIndex(const DictStore& persons, const Date& now, int64_t showSetting, int64_t station) const
{
    const Key remindKey = KEY("RemindTime");
    const Array& records = persons.data();
    for (int i = 0; i < persons.count(); ++i) {
        // Read through the node: taking every record would write its count, and
        // while a save's forked copy runs each such write copies the page it is on.
        const DictNode* node = records.ptrAt(i)->dictNode();
        const Value* r = node ? Dict::find(*node, remindKey) : nullptr;
        if (!r || !r->isDate() || !(r->toDate() < now)) continue;
        const Dict d = persons.dict(i);
        if (dicBool(d, KEY("Deleted"))) continue;
        // Unless showSetting is 1, a reminder tied to another station is passed over; one without
        // RemindClientNo appears everywhere.
        if (showSetting != 1 && d.contains(KEY("RemindClientNo")) && dicLong(d, KEY("RemindClientNo")) != station)
            continue;
        if (isDateWithoutTime(r->toDate())) continue;
        if (dicBool(d, KEY("WasRemind")) || wasShown(d)) continue;
        return i;
    }
    return -1;
}

void PersonReminder::markShown(const Dict& person)
{
    // The entry keeps the person as well, so its node stays alive and the address used as key
    // cannot pass to another record.
    shown_.insert(person.node(), Shown{person, dicDate(person, KEY("RemindTime")).secondsSince2001});
}

bool PersonReminder::wasShown(const Dict& person) const
{
    auto it = shown_.constFind(person.node());
    // The time must match too, so a reminder moved to a new time is shown again.
    return it != shown_.constEnd() && it->at == dicDate(person, KEY("RemindTime")).secondsSince2001;
}
