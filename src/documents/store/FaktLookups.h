#pragma once
#include "core/ui/RecordMenuItem.h"
#include "framework/store/Link.h"

#include <cstdint>
#include <vector>

class Documents;

// The document with the Link (one hash probe), or -1; with the switch
// "Master" or "Debug" a miss is reported.
int findFakturByLink(Documents& docs, Link link);

// The last document that is not deleted, is not `excluded` and has the
// document number (of the year, unless year is 0), or -1; with warn a miss is
// reported.
int searchFaktNr(Documents& docs, int64_t number, bool warn, int excluded, int year);

// The last document that is not deleted, is not `excluded`, has the invoice
// number and whose invoice or credit-note date lies in the year, or -1.
int checkRechNr(Documents& docs, int64_t number, int excluded, int year);

// The employees for the employee menu of a document: one item per person in
// the person group named "Mitarbeiter" (the last such group), titled with the
// display name, tag its Link, marked when it is `selected`. position receives
// the place of the marked item in the menu (after its first item, "none",
// which is marked for no selection), -1 when the person list is empty or
// there is no such group.
std::vector<RecordMenuItem> fillMitarbeiterMenu(Link selected, int* position);
