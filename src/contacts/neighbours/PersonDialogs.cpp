/*
 * Requests for person dialogs go through one replaceable, non-owning pointer that is never null.
 */
#include "contacts/neighbours/PersonDialogs.h"

namespace {
InertPersonDialogs inert;
PersonDialogs* current = &inert;
} // namespace

PersonDialogs& personDialogs() { return *current; }
void setPersonDialogs(PersonDialogs* dialogs) { current = dialogs ? dialogs : &inert; }
