/*
 * Defines the program-wide state objects declared for all their users elsewhere.
 */
#include "core/app/Globals.h"

Globals g;
TavoSettings tavo;
Dict prefs;
