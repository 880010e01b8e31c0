/*
 * Turns the reminders of records into calendar events and keeps the event's id in the record under
 * the appointment's idKey. Each public call goes through checkCalendarAccess, which asks store for
 * the current store and shows a message when it cannot be reached. saveAppointment then looks up
 * the event by its stored id and removes, changes or creates it. Its result tells whether the
 * record itself was changed, that is, whether the id was set or removed, and not whether the
 * calendar was written.
 */
#include "contacts/calendar/CalendarEvents.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DayNumbers.h"
#include "platform/VdirCalendarStore.h"

#include <QStandardPaths>

namespace {
// Seconds are ignored: 00:00:59 still counts as midnight.
bool isMidnight(const QDateTime& t) { return t.time().hour() == 0 && t.time().minute() == 0; }

bool noCalendarChosen(const QString& title) { return title.isEmpty() || title == QLatin1String("Kein Eintrag"); }
} // namespace

bool isAllDayReminder(const Date& start, const std::optional<Date>& end)
{
    return isMidnight(dateTimeOfDate(start)) && (!end || isMidnight(dateTimeOfDate(*end)));
}

// own_ is declared before fixedStore_ and so is initialised first; the test has to look at own_,
// as store has been moved from by then.
CalendarEvents::CalendarEvents(std::unique_ptr<CalendarStore> store) : own_(std::move(store)), fixedStore_(own_ != nullptr) {}

CalendarEvents::~CalendarEvents() = default;

QString CalendarEvents::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/calendars");
}

CalendarStore* CalendarEvents::store()
{
    if (fixedStore_) return own_.get();
    // The default is this machine's and is not written into the company's settings.
    const QString folder = prefHas(KEY("IcalFolder")) ? prefString(KEY("IcalFolder")) : defaultFolder();
    // Null on the first call, when there is no store yet. A changed "IcalFolder" replaces the
    // store, which ends the life of any reference taken from an earlier call.
    auto* vdir = dynamic_cast<VdirCalendarStore*>(own_.get());
    if (!vdir || vdir->root() != folder) {
        own_ = std::make_unique<VdirCalendarStore>(folder);
        refusalShown_ = false;  // another folder is said again when it fails
    }
    return own_.get();
}

bool CalendarEvents::checkCalendarAccess(const QString& reason)
{
    QString why;
    // store() runs before refusalShown_ is looked at, because a change of folder clears that flag.
    if (store()->available(&why)) return true;
    if (!refusalShown_) {
        refusalShown_ = true;
        errBox(fmt(loc(QStringLiteral("%@ %@||Der Kalender ist nicht erreichbar: %@")), g.progName, reason, why));
    }
    return false;
}

std::optional<std::vector<CalendarInfo>> CalendarEvents::calendars(const QString& reason)
{
    if (!checkCalendarAccess(reason)) return std::nullopt;
    return store()->calendars();
}

bool CalendarEvents::saveAppointment(Dict& record, const Appointment& a)
{
    // Only the server or a single machine writes events, so a network makes each once.
    if (prefLong(KEY("ClientServer"), 0) > 1) return false;
    const QString id = dicString(record, a.idKey);
    // With no calendar chosen nothing is made or changed, but an event made
    // before still goes with its reminder, so that none is left behind.
    if (noCalendarChosen(a.calendar) && (a.start || id.isEmpty())) return false;
    // Neither a start nor an event made earlier: there is nothing to remove.
    if (!a.start && id.isEmpty()) return false;
    // Asked only after the cases above, so a reminder that needs no calendar work brings up no
    // message.
    if (!checkCalendarAccess(QStringLiteral("Termin speichern"))) return false;

    CalendarStore& cal = *store();
    std::optional<CalendarEvent> found;
    if (!id.isEmpty()) {
        found = cal.event(id);
        // The lookup failed, so from here the reminder is handled like one without an event.
        if (!found) errList(fmt(QStringLiteral("Kalender-ID %@ ist nicht mehr vorhanden"), id));
    }

    if (!a.start) {
        QString error;
        if (found && !cal.removeEvent(id, &error)) {
            // Kept, so that the next store tries again.
            errList(fmt(QStringLiteral("Kalender-Eintrag konnte nicht entfernt werden\n%@"), error));
            return false;
        }
        // Also reached when the event was already gone; the id then points to nothing and is
        // dropped all the same.
        record.remove(a.idKey);
        return true;
    }

    // Starting from the stored event keeps whatever fields are not set below.
    CalendarEvent e = found ? *found : CalendarEvent();
    bool calendarFound = false;
    // The first calendar with the title wins. If none matches, an existing event keeps the
    // calendarId it has.
    for (const CalendarInfo& c : cal.calendars())
        if (c.title == a.calendar) {
            e.calendarId = c.id;
            calendarFound = true;
            break;
        }
    if (!calendarFound) errList(fmt(QStringLiteral("Kalender \"%@\" für \"%@\" existiert nicht"), a.calendar, a.title));
    // An id whose event is gone. When no new event takes its place, dropStaleId removes it and
    // returns true, because the record has changed.
    const bool staleId = !id.isEmpty() && !found;
    auto dropStaleId = [&] {
        if (staleId) record.remove(a.idKey);
        return staleId;
    };
    // A new event needs a calendar to live in.
    if (!found && !calendarFound) return dropStaleId();

    e.title = a.title;
    e.allDay = a.allDay || isAllDayReminder(*a.start, a.end);
    e.start = dateTimeOfDate(*a.start);
    // Without an end the event ends at the moment it starts.
    e.end = dateTimeOfDate(a.end ? *a.end : *a.start);
    e.notes = a.notes;
    e.location = a.location;
    // 0 minutes means no alarm, not an alarm at the start.
    e.alarmMinutes = a.alarmMinutes ? std::optional<int64_t>(a.alarmMinutes) : std::nullopt;
    if (!found) e.id = cal.newEventId();

    QString error;
    if (!cal.saveEvent(e, &error)) {
        errList(fmt(QStringLiteral("Kalender-Eintrag konnte nicht erstellt oder geändert werden\n%@"), error));
        // An existing event keeps its id in the record, so a later save can find it again.
        return found ? false : dropStaleId();
    }
    // The record already holds this id, so it has not changed.
    if (found) return false;
    dicSetString(record, a.idKey, e.id);
    return true;
}
