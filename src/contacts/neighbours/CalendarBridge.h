#pragma once
#include "core/values/Values.h"
#include "platform/CalendarStore.h"

#include <QString>
#include <optional>
#include <vector>

// The calendar events of reminders (contacts/calendar/CalendarEvents); the
// inert one makes no event and changes no record.
class CalendarBridge {
public:
    virtual ~CalendarBridge() = default;
    struct Appointment {
        QString title;
        std::optional<Date> start;  // none: the event is removed
        std::optional<Date> end;
        QString calendar;
        QString notes;
        Key idKey;  // where the record keeps its event's identifier
        QString location;
        bool allDay = false;
        int64_t alarmMinutes = 0;
        bool commit = true;
    };
    // Creates, updates or removes the record's event; answers whether the record changed.
    virtual bool saveAppointment(Dict& record, const Appointment& a) = 0;
    // The calendars to choose from; none without access (then said once, with the reason).
    virtual std::optional<std::vector<CalendarInfo>> calendars(const QString&) { return std::nullopt; }
};

CalendarBridge& calendarBridge();
void setCalendarBridge(CalendarBridge* bridge);  // nullptr restores the inert one

class InertCalendarBridge : public CalendarBridge {
public:
    bool saveAppointment(Dict&, const Appointment&) override { return false; }
};
