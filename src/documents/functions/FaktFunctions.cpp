/*
 * Answers what other document code asks about a single document: its year, due day, down payments
 * and VAT amounts, whether the user may see it and whether it is overdue. Data comes in two
 * shapes, a FaktRecord with the kind, numbers and one date per kind, and a Dict with the named
 * fields; the due-day and overdue checks need both. Dates are compared as day numbers, so a term
 * in days is simply added. The calendar function reports a first stored event through
 * markFakturChanged.
 */
#include "documents/functions/FaktFunctions.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <algorithm>

void markFakturChanged(Documents& docs, Dict& document)
{
    docs.store().setChanged(document);
    if (g.protocol) logMessage(fmt(QStringLiteral("Faktur %lX geändert"), dicLong(document, KEY("Link"))));
}

// An index the store does not hold is ignored, so callers need not check it first.
void markFakturChanged(Documents& docs, int index)
{
    if (!docs.store().contains(index)) return;
    Dict d = docs.dict(index);
    markFakturChanged(docs, d);
}

uint16_t earliestFaktDate(const FaktRecord& rec)
{
    // The start value is the largest 16-bit number, so the first real date replaces it. A zero
    // means no date and is skipped: 0, 20010 and 20005 give 20005.
    uint16_t earliest = noFaktDate;
    for (int k = 0; k < FaktKind::datedCount; ++k)
        if (rec.dateOld[k] != 0) earliest = std::min(earliest, rec.dateOld[k]);
    return earliest;
}

int faktYear(const FaktRecord& rec)
{
    const uint16_t d = earliestFaktDate(rec);
    return yearOfDayNumber(d == noFaktDate ? todayDayNumber() : d);
}

std::optional<int64_t> faelligDate(const Dict& document, const FaktRecord& rec, bool withSkonto)
{
    // This comes before the test of the kind, so even a kind without a payment term gets a due day
    // from its ValutaDate.
    if (document.contains(KEY("ValutaDate"))) return dayNumberOfDate(dicDate(document, KEY("ValutaDate")));
    const int kind = rec.fStatus;
    if (kind < FaktKind::rechnung || kind > FaktKind::gutschrift) return std::nullopt;
    // Kinds 4 to 7 share the invoice date, so the date of a reminder does not move the due day.
    int64_t base = rec.dateOld[kind == FaktKind::bestellung    ? FaktKind::bestellung
                               : kind == FaktKind::gutschrift ? FaktKind::gutschrift
                                                              : FaktKind::rechnung];
    // Only an invoice without its date counts from today; a purchase order or
    // credit note counts from its own date as it stands.
    if (base == 0 && kind < FaktKind::bestellung) base = todayDayNumber();
    int64_t days = 0;
    if (std::optional<Dict> z = zahlart4Link(persons(), rec.fZahlartLink)) {
        days = dicLong(*z, KEY("Zahlfrist"));
        // A Skontofrist of 0 leaves the full term in force. With base 20000, Zahlfrist 30 and
        // Skontofrist 10 the result is 20010 with withSkonto and 20030 without.
        if (withSkonto && dicLong(*z, KEY("Skontofrist")) != 0) days = dicLong(*z, KEY("Skontofrist"));
    }
    return base + days;
}

int64_t sumAnzahlungen(const Dict& document)
{
    const Value* v = document.find(KEY("AnzahlungArray"));
    if (!v || !v->isArray()) return 0;
    int64_t sum = 0;
    for (const Value& a : v->toArray().items())
        if (a.isDict()) sum += dicMoney(a.toDict(), KEY("Betrag"));
    return sum;
}

void faktAppointment(Documents& docs, Dict& document, int index)
{
    const FaktRecord* rec = docs.record(index);
    CalendarBridge::Appointment a;
    a.title = fmt(QStringLiteral("F-Nr.%ld %@"), rec ? int64_t(rec->fFakt_nr) : 0, dicString(document, KEY("Name")));
    if (document.contains(KEY("RemindTime"))) a.start = dicDate(document, KEY("RemindTime"));
    QString calendar = dicString(document, KEY("calendarName"));
    // An empty name and "Standard" both stand for the calendar set in the preferences.
    if (calendar.isEmpty() || calendar == QLatin1String("Standard")) calendar = prefString(KEY("IcalCalendar"));
    a.calendar = calendar;
    a.notes = dicString(document, KEY("Remark"));
    a.idKey = KEY("IcalId");
    a.commit = true;
    // Must be read before saveAppointment, which may put IcalId into the document; afterwards a
    // new event could not be told from a moved one.
    const bool hadEvent = document.contains(KEY("IcalId"));
    const bool changed = calendarBridge().saveAppointment(document, a);
    if (changed && !hadEvent && document.contains(KEY("IcalId"))) markFakturChanged(docs, document);
}

int64_t mwstBrutto(const Dict& document, int slot)
{
    const Value* v = document.find(KEY("MwstArray"));
    if (!v || !v->isArray()) return 0;
    const Value s = v->toArray().at(slot);
    return s.isDict() ? dicMoney(s.toDict(), KEY("MwstBrutto")) : 0;
}

void setMwstBrutto(Dict& document, int slot, int64_t amount)
{
    if (slot < 0 || slot > 6) return;
    // The array is filled up to seven slots first, so that ptrAt finds an entry for slots 0 to 6.
    Array vat = dicArray(document, KEY("MwstArray"));
    while (vat.size() < 7) vat.append(Value(Dict()));
    Value* s = vat.ptrAt(slot);
    if (!s->isDict()) *s = Value(Dict());
    // d is not put back into the slot, so the write relies on a Dict copy sharing its contents
    // with the stored one.
    Dict d = s->toDict();
    dicSetMoney(d, KEY("MwstBrutto"), amount);
}

bool isFakturVisible(const Dict& document)
{
    if (dicBool(document, KEY("Deleted"))) return false;
    // Either switch alone is enough to restrict the list; only when both are off is the owner
    // ignored.
    if (!dicBool(secData, KEY("ShowOnlyMARecords")) && !prefBool(KEY("ShowOnlyOwnFakt"), false)) return true;
    return dicLong(document, KEY("Mitarbeiter")) == dicLong(secData, KEY("MitarbeiterLink"));
}

bool isFakturUeberfaellig(Documents& docs, int index)
{
    const FaktRecord* rec = docs.record(index);
    if (!rec) return false;
    const Dict d = docs.dict(index);
    const int64_t today = todayDayNumber();
    // The terms by kind count only for a numbered document that is not done and has no reminder
    // time. This branch ends with its own return; in the other cases the reminder time alone
    // decides.
    if (!rec->has(FaktBit::erledigt) && !d.contains(KEY("RemindTime")) && rec->fFakt_nr != 0) {
        const int kind = rec->fStatus;
        if (kind == FaktKind::angebot) {
            const int64_t frist = prefLong(KEY("FristAngebot"), 14);
            // The comparison is strict, so the last day of the term is not yet overdue: an offer
            // of day 20000 with 14 days is overdue from 20015 on. A term of 0 switches the check
            // off.
            if (frist != 0 && rec->dateOld[0] + frist < today) return true;
        }
        // Both terms stay 0 without a payment method, which turns off the checks that use them.
        int64_t zahlfrist = 0, mahnfrist = 0;
        if (std::optional<Dict> z = zahlart4Link(persons(), rec->fZahlartLink)) {
            zahlfrist = dicLong(*z, KEY("Zahlfrist"));
            mahnfrist = dicLong(*z, KEY("Mahnfrist"));
        }
        if (kind == FaktKind::rechnung) {
            if (d.contains(KEY("ValutaDate")) && today > dayNumberOfDate(dicDate(d, KEY("ValutaDate")))) return true;
            if (zahlfrist != 0 && rec->dateOld[FaktKind::rechnung] + zahlfrist < today) return true;
        }
        // A reminder counts from the date of its own kind, not from the invoice date.
        if (kind >= FaktKind::erinnerung && kind <= FaktKind::letzteMahnung && mahnfrist != 0
            && rec->dateOld[kind] + mahnfrist < today)
            return true;
        return false;
    }
    return d.contains(KEY("RemindTime")) && dicDate(d, KEY("RemindTime")) < dateOfDateTime(programClock().now());
}
