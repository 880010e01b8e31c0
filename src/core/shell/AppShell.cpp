/*
 * Hands out the current shell through a pointer that is never null.
 */
#include "core/shell/AppShell.h"

namespace {
InertAppShell inert;
AppShell* current = &inert;
} // namespace

AppShell& appShell() { return *current; }
void setAppShell(AppShell* s) { current = s ? s : &inert; }
