/*
 * Holds a non-owning, never-null pointer through which dial requests go.
 */
#include "contacts/neighbours/Dialer.h"

namespace {
InertDialer inert;
Dialer* current = &inert;
} // namespace

Dialer& dialer() { return *current; }
void setDialer(Dialer* d) { current = d ? d : &inert; }
