#pragma once
#include "platform/CalendarStore.h"

#include <QByteArray>

// The iCalendar text of one event (RFC 5545), one VEVENT per file as vdir
// folders keep them. Writing keeps whatever another program added to the
// event in `previous` (its own properties and blocks) and replaces ours; what
// does not parse there (a block that never ends, a line that is no content
// line) is left out, so that the text written always reads back.
QByteArray icsEventText(const CalendarEvent& e, const QByteArray& previous, const QDateTime& stamp);
// The event of a file; none when it holds no VEVENT with a UID.
std::optional<CalendarEvent> parseIcsEvent(const QByteArray& text);

QString icsEscape(const QString& text);
QString icsUnescape(const QString& text);
