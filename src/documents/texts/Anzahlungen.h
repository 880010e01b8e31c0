#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

class Documents;

// The down payments of a document ("AnzahlungArray"): dictionaries with the
// amount "Betrag" in hundredths and further columns stored as the text typed
// ("Datum", "Text"). The totals subtract their sum (sumAnzahlungen).

// The amount column: hundredths as "12,50", empty without an amount.
QString anzahlungBetragText(const Dict& entry);
// A typed amount in German form ("1.234,5", "12,5 €") as hundredths, rounded
// half away from zero; an empty text is 0. None when the text is no amount.
std::optional<int64_t> readAnzahlungBetrag(const QString& text);
// Stores a typed amount (0 removes "Betrag"); false, storing nothing, when
// the text is no amount.
bool setAnzahlungBetrag(Dict& entry, const QString& text);

// The document's down payments, created empty when missing.
Array anzahlungArray(Documents& docs, int index);
// After the list closed: an array left empty that was made only for the list
// goes again, so that opening and closing changes nothing. When the list
// changed, the document is marked changed. Answers whether it was.
bool finishAnzahlungen(Documents& docs, int index, bool hadArray, bool listChanged);
