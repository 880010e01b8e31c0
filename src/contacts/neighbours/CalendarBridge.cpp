/*
 * Callers get the bridge set last, or the inert one; the caller keeps ownership.
 */
#include "contacts/neighbours/CalendarBridge.h"

namespace {
InertCalendarBridge inert;
CalendarBridge* current = &inert;
} // namespace

CalendarBridge& calendarBridge() { return *current; }
void setCalendarBridge(CalendarBridge* bridge) { current = bridge ? bridge : &inert; }
