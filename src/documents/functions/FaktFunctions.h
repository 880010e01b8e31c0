#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <optional>

class Documents;
struct FaktRecord;

// The small functions every part of the documents calls. They take the
// company's documents (documents()) first where they need the store.

// A document changed: "Changed", "ChangeTime", the sync queue, the list's flag.
void markFakturChanged(Documents& docs, Dict& document);
void markFakturChanged(Documents& docs, int index);

// The smallest kind date among kinds 0 to 12; noFaktDate when none is set.
// Its year is the document's year.
constexpr uint16_t noFaktDate = 65535;
uint16_t earliestFaktDate(const FaktRecord& rec);
// The document's year: that of its earliest kind date, of today when it has none.
int faktYear(const FaktRecord& rec);

// The due day of a document: its "ValutaDate" when it has one; for kinds 4 to
// 9 the base day (purchase-order date, credit-note date or invoice date; only
// the invoice date counts as today when it is not set) plus the payment method's "Zahlfrist", or with
// withSkonto its "Skontofrist" when that is set. None for other kinds.
std::optional<int64_t> faelligDate(const Dict& document, const FaktRecord& rec, bool withSkonto);

// The sum of "Betrag" of the down payments, hundredths.
int64_t sumAnzahlungen(const Dict& document);

// The calendar event of the document's reminder ("RemindTime"): made, moved or
// removed; a new event marks the document changed.
void faktAppointment(Documents& docs, Dict& document, int index);

// The gross amount of VAT slot 0 to 6 ("MwstBrutto" of "MwstArray").
int64_t mwstBrutto(const Dict& document, int slot);
void setMwstBrutto(Dict& document, int slot, int64_t amount);

// Whether the user may see the document: never when deleted; while documents
// are restricted to their owner ("ShowOnlyOwnFakt", or the secret
// "ShowOnlyMARecords") only the current employee's.
bool isFakturVisible(const Dict& document);
// The document is overdue: an offer past "FristAngebot", an invoice past its
// due date, a reminder past "Mahnfrist", or its reminder time reached.
bool isFakturUeberfaellig(Documents& docs, int index);
