#pragma once
#include "platform/CalendarStore.h"

// Calendars kept as a vdir: each calendar a folder under the root (with the
// files "displayname" and "color" where a sync tool wrote them), each event a
// file "<id>.ics" in it, as vdirsyncer and khal keep them. Files are replaced
// whole, through a temporary file.
class VdirCalendarStore : public CalendarStore {
public:
    explicit VdirCalendarStore(QString root);

    const QString& root() const { return root_; }
    bool available(QString* why) override;
    std::vector<CalendarInfo> calendars() override;
    std::optional<CalendarEvent> event(const QString& id) override;
    QString newEventId() override;
    bool saveEvent(const CalendarEvent& e, QString* error) override;
    bool removeEvent(const QString& id, QString* error) override;

    // Whether the text may name an event file (identifiers come from records
    // that other machines send, so they never reach outside their folder).
    static bool isSafeId(const QString& id);
    // The file of the event, empty when there is none.
    QString eventPath(const QString& id);

private:
    QString root_;
};
