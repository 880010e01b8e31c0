/*
 * Brings loaded bookkeeping data up to date in place: values held in old record fields move into
 * the dictionary that belongs to the record, and an older dictionary key is renamed. Four steps
 * run in a set order, each guarded by a flag in the root dictionary that is set once the step has
 * run. Records come from the tables behind recordList, dictionaries from the arrays in the root,
 * joined by the index each record carries. That index must already be in range, so
 * checkTableDictionaries has to accept the data first.
 */
#include "bookkeeping/file/BuchConversions.h"

#include "bookkeeping/accounts/AccountStore.h"
#include "bookkeeping/file/BuchTables.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/access/RecordAccess.h"
#include "core/modules/ChangeFlags.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/units/DayNumbers.h"

#include <QtEndian>

namespace {
Key flagRemind() { return KEY("Conv11_1_5_2"); }
Key flagDeleted() { return KEY("Conv11_5"); }
Key flagNames() { return KEY("Conv11_7_6_7"); }
Key flagInputVat() { return KEY("ConvVorsteuerKonto"); }

const BuchTable& table(ListKind kind)
{
    for (const BuchTable& t : buchTables())
        if (t.kind == kind) return t;
    // A reference needs a target, so an unlisted kind would get the bookings table; the kinds
    // asked for in this file all have an entry.
    return buchTables().front();
}

Dict dictOf(Dict& root, const BuchTable& t, int64_t i)
{
    // Callers set keys on the returned Dict without storing it back, so they rely on it sharing
    // its contents with the entry in the array.
    return tableArray(root, t).at(recordDicIdx(recordList(t.kind).recordAt(i), t.dicIdxOffset)).toDict();
}

// Old reminder days become "RemindTime" (bookings) and the last posting "RegelLastBuchDate" (rules).
void convertReminders(Dict& root)
{
    const BuchTable& b = table(ListBuch);
    for (int64_t i = 0; i < recordList(ListBuch).size; ++i) {
        BuchRecord* r = recordList(ListBuch).record<BuchRecord>(i);
        // Both the bit and a day are needed: a day without the bit was no active reminder and is
        // dropped below without leaving a "RemindTime".
        if ((r->bit & buchRemindOld) && r->remind_date_old != 0) {
            Dict d = dictOf(root, b, i);
            d.set(KEY("RemindTime"), Value(dateOfDayNumber(r->remind_date_old)));
        }
        r->bit &= uint16_t(~buchRemindOld);
        r->remind_date_old = 0;
    }
    const BuchTable& rt = table(ListRegel);
    for (int64_t i = 0; i < recordList(ListRegel).size; ++i) {
        BuchRecord* r = recordList(ListRegel).record<BuchRecord>(i);
        // For a rule the same field holds the day of the last posting, so the bit is not asked;
        // the day number is stored as a number, not turned into a date as for bookings.
        if (r->remind_date_old == 0) continue;
        Dict d = dictOf(root, rt, i);
        dicSetLong(d, KEY("RegelLastBuchDate"), r->remind_date_old);
        r->bit &= uint16_t(~buchRemindOld);
    }
}

// The deleted bit and the Link of the record go into its dictionary.
void convertDeleted(Dict& root)
{
    for (const BuchTable& t : buchTables()) {
        RecordListHeader& h = recordList(t.kind);
        for (int64_t i = 0; i < h.size; ++i) {
            // The tables hold different record types, so the record is read as raw bytes through
            // the common head and the offsets in BuchTable.
            const uint8_t* rec = h.recordAt(i);
            Dict d = dictOf(root, t, i);
            // The key is written only for deleted records. On loading, removal has already run by
            // now and looks at this key alone, so records marked here stay in their tables for
            // this load.
            if (recordBits(rec) & recordDeleted) dicSetBool(d, KEY("Deleted"), true);
            const int32_t link = qFromLittleEndian<int32_t>(rec + t.linkOffset);
            // The detour over uint32_t keeps large links positive: a stored -1 becomes 4294967295
            // instead of a negative number.
            if (link != 0) dicSetLong(d, KEY("Link"), int64_t(uint32_t(link)));
        }
    }
}

// Scales 16-bit components to the range 0 to 1, so 65535 gives 1.0 and 32768 about 0.5; the old
// form has no alpha, so the colour becomes opaque.
Color oldColor(const uint16_t* c) { return Color{c[0] / 65535.0f, c[1] / 65535.0f, c[2] / 65535.0f, 1}; }

// Creation times from the booking day, "BuchText" to "Name", old colours into "Color".
void convertNamesAndColors(Dict& root)
{
    for (ListKind kind : {ListBuch, ListRegel}) {
        const BuchTable& t = table(kind);
        for (int64_t i = 0; i < recordList(kind).size; ++i) {
            const BuchRecord* r = recordList(kind).record<BuchRecord>(i);
            Dict d = dictOf(root, t, i);
            // A creation time that is already there wins, and a booking day of 0 counts as no day.
            if (kind == ListBuch && !d.contains(KEY("CreateTime")) && r->date != 0)
                d.set(KEY("CreateTime"), Value(dateOfDayNumber(r->date)));
            if (const Value* text = d.find(KEY("BuchText"))) {
                d.set(KEY("Name"), *text);
                d.remove(KEY("BuchText"));
            }
        }
    }
    const BuchTable& kt = table(ListKonto);
    for (int64_t i = 0; i < recordList(ListKonto).size; ++i) {
        KontoRecord* k = recordList(ListKonto).record<KontoRecord>(i);
        // All three components at 0 mean that no colour was chosen, so an old pure black leaves no
        // "Color" key.
        if (k->color_old[0] || k->color_old[1] || k->color_old[2]) {
            Dict d = dictOf(root, kt, i);
            d.set(KEY("Color"), Value(oldColor(k->color_old)));
            k->color_old[0] = k->color_old[1] = k->color_old[2] = 0;
        }
        // The kontoPrivatGeld bit is kept only together with kontoGeldkto.
        if ((k->b & kontoPrivatGeld) && !(k->b & kontoGeldkto)) k->b &= uint16_t(~kontoPrivatGeld);
    }
    const BuchTable& pt = table(ListProfit);
    for (int64_t i = 0; i < recordList(ListProfit).size; ++i) {
        ProfitRecord* p = recordList(ListProfit).record<ProfitRecord>(i);
        if (!(p->color_old[0] || p->color_old[1] || p->color_old[2])) continue;
        Dict d = dictOf(root, pt, i);
        d.set(KEY("Color"), Value(oldColor(p->color_old)));
        p->color_old[0] = p->color_old[1] = p->color_old[2] = 0;
    }
}

// The pure input-VAT account was the one with Link 31 before the chart marked it.
bool markInputVatAccount(Dict& root)
{
    const BuchTable& kt = table(ListKonto);
    const RecordListHeader& h = recordList(ListKonto);
    // One account already marked, even a deleted one, ends the step, so no second account is
    // marked.
    for (int64_t i = 0; i < h.size; ++i)
        if (isVorsteuerKonto(dictOf(root, kt, i))) return false;
    for (int64_t i = 0; i < h.size; ++i) {
        const KontoRecord* k = h.record<KontoRecord>(i);
        if (k->ktoLink != 31 || (k->b & kontoGeldkto) || (k->bit & recordDeleted)) continue;
        Dict d = dictOf(root, kt, i);
        dicSetBool(d, KEY("VorsteuerKonto"), true);
        return true;
    }
    return false;
}
} // namespace

void setBuchConversionFlags(Dict& root)
{
    // With every flag set, runBuchConversions passes over a new data set without touching it.
    for (Key flag : {flagRemind(), flagDeleted(), flagNames(), flagInputVat()}) dicSetBool(root, flag, true);
}

bool runBuchConversions(Dict& root)
{
    // Set whenever a step has run, even if no record changed, because the new flag in the root
    // must itself be saved.
    bool bookings = false;
    if (!dicBool(root, flagRemind())) {
        convertReminders(root);
        dicSetBool(root, flagRemind(), true);
        bookings = true;
    }
    if (!dicBool(root, flagDeleted())) {
        convertDeleted(root);
        dicSetBool(root, flagDeleted(), true);
        bookings = true;
    }
    if (!dicBool(root, flagNames())) {
        convertNamesAndColors(root);
        dicSetBool(root, flagNames(), true);
        bookings = true;
    }
    bool accounts = false;
    if (!dicBool(root, flagInputVat())) {
        // True only if an account was really marked, so "Konto" is not reported as changed for the
        // flag alone.
        accounts = markInputVatAccount(root);
        dicSetBool(root, flagInputVat(), true);
        bookings = true;
    }
    if (bookings) changeFlags().setListChanged(QStringLiteral("Buchung"), true);
    if (accounts) changeFlags().setListChanged(QStringLiteral("Konto"), true);
    return bookings || accounts;
}
