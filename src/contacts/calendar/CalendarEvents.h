#pragma once
#include "contacts/neighbours/CalendarBridge.h"

#include <memory>

// The reminders of records as events of the user's calendars (a vdir folder,
// set by "IcalFolder"). The store is made on first use and lives for the run;
// a folder that cannot be reached is said once per run, and each later call
// looks again, so a folder set up meanwhile is used without a restart.
class CalendarEvents : public CalendarBridge {
public:
    // Over a store of the caller's (tests); without one the vdir of the setting.
    explicit CalendarEvents(std::unique_ptr<CalendarStore> store = nullptr);
    ~CalendarEvents() override;

    bool saveAppointment(Dict& record, const Appointment& a) override;
    std::optional<std::vector<CalendarInfo>> calendars(const QString& reason) override;
    bool checkCalendarAccess(const QString& reason);

    // The vdir root used when "IcalFolder" is not set.
    static QString defaultFolder();

private:
    CalendarStore* store();
    std::unique_ptr<CalendarStore> own_;
    bool fixedStore_ = false;
    bool refusalShown_ = false;
};

// Whether an event from start to end (none: 00:00) is all-day: both at 00:00 local time.
bool isAllDayReminder(const Date& start, const std::optional<Date>& end);
