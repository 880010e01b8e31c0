#pragma once
#include <QColor>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// A calendar of the user's as the program sees it.
struct CalendarInfo {
    QString id;     // stable within the store (the folder of a vdir)
    QString title;  // what the settings choose it by
    QColor color;   // invalid: none given
};

// One event. All-day events use the local dates of start and end (end
// inclusive); timed ones their moments.
struct CalendarEvent {
    QString id;
    QString calendarId;
    QString title;
    QDateTime start, end;
    bool allDay = false;
    QString notes, location;
    std::optional<int64_t> alarmMinutes;  // one alarm this many minutes before the start
};

// The user's calendars, which the reminders of records are mirrored into.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;
    // Whether the calendars can be reached; otherwise why not (German).
    virtual bool available(QString* why) = 0;
    virtual std::vector<CalendarInfo> calendars() = 0;
    virtual std::optional<CalendarEvent> event(const QString& id) = 0;
    virtual QString newEventId() = 0;
    // Writes the event into its calendar (moving it there when it lived in
    // another one); false with the reason when that failed.
    virtual bool saveEvent(const CalendarEvent& e, QString* error) = 0;
    virtual bool removeEvent(const QString& id, QString* error) = 0;
};
