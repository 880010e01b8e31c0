#pragma once
#include "core/values/Values.h"

#include <QString>

// The document kinds: the value of fStatus, an index into "FormArtArray" and
// into the kind dates of a record.
namespace FaktKind {
constexpr int angebot = 0;
constexpr int auftrag = 1;
constexpr int bestaetigung = 2;  // order confirmation
constexpr int lieferschein = 3;
constexpr int rechnung = 4;
constexpr int erinnerung = 5;
constexpr int mahnung = 6;
constexpr int letzteMahnung = 7;
constexpr int bestellung = 8;    // purchase order
constexpr int gutschrift = 9;    // credit note
constexpr int brief = 10;        // letter: has no lines
constexpr int kind12 = 11;       // spare kind with an invoice number
constexpr int preisanfrage = 12; // price inquiry
constexpr int kind14 = 13;
constexpr int count = 14;
// Kinds 0 to 12 have a date of their own that counts for the document's year.
constexpr int datedCount = 13;
}

// The list of kinds a documents file starts with: 14 dictionaries {"Name",
// "Link" = index + 1}.
Array defaultFormArtArray();
// The default name of a kind ("Angebot", ...); empty outside 0 to 13.
QString defaultKindName(int kind);
// The short code of a kind in short titles ("AG", "AU", ...; kinds 0 to 12).
QString kindShortCode(int kind);
// The name of a kind in a kinds list, its default name when the list lacks it.
QString kindName(const Array& formArtArray, int kind);

// The name of an order channel ("Device" 0 to 8: none, "Computer", "Mobil",
// ...); empty outside.
QString faktDeviceName(int64_t device);
