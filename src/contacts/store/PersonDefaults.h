#pragma once
#include "core/values/Values.h"

// The lists a company's persons start with when its file has none of them.

// The nine salutations ("Name" the title word, "Text" the letter salutation).
Array defaultAnreden();
// The nine payment methods, still without Links (their store gives them).
Array defaultZahlarten();
// The five groups: "Kunde" (Link 1) and "Lieferant" (Link 2), which may not be
// deleted, "Interessent", "Privat" and "Mitarbeiter" (Links 3 to 5).
Array defaultPersonGroups();
