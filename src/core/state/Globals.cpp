/*
 * Defines the shared variables, which start with their members' default values.
 */
#include "core/state/Globals.h"

Globals g;
TavoSettings tavo;
Dict prefs;
