/*
 * Ties the five bookkeeping stores to one root dictionary. attach() takes the root, creates arrays
 * that are absent, hands each store its array and then the root, and starts the period, the totals
 * and the set of reported accounts afresh. The constructor attaches an empty root, so the stores
 * have arrays from the start. reportMissingKonto writes a red line for a booking's absent account
 * and remembers it until the next attach().
 */
#include "bookkeeping/Books.h"

#include "bookkeeping/records/AfaRecord.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "framework/store/StoreDiagnostics.h"

#include <algorithm>

namespace {
Key arrayKey(ListKind kind)
{
    switch (kind) {
    case ListBuch: return KEY("BuchArray");
    case ListRegel: return KEY("RegelArray");
    case ListKonto: return KEY("KontoArray");
    case ListProfit: return KEY("ProfitArray");
    default: return KEY("AfaArray");
    }
}
} // namespace

Dict freshBuchRoot()
{
    Dict root;
    for (ListKind kind : {ListBuch, ListRegel, ListKonto, ListProfit, ListAfa}) root.set(arrayKey(kind), Value(Array()));
    return root;
}

Books::Books()
    : bookings_(*this, false), rules_(*this, true), konten_(*this), gruppen_(*this),
      afa_(*this),
      totals_(*this)
{
    for (RecordStore* s : std::initializer_list<RecordStore*>{&bookings_, &rules_, &konten_, &gruppen_, &afa_})
        s->setSetDeleteFlag(true);
    attach(freshBuchRoot());
}

void Books::attach(const Dict& root, BookingNumbers* numbers)
{
    root_ = root;
    auto arrayOf = [this](ListKind kind) {
        // An absent entry, or one that is no array, is replaced by an empty array in root_. find()
        // runs again because v was null or pointed to the replaced value.
        Value* v = root_.find(arrayKey(kind));
        if (!v || !v->isArray()) {
            root_.set(arrayKey(kind), Value(Array()));
            v = root_.find(arrayKey(kind));
        }
        return v->toArray();
    };
    bookings_.attach(arrayOf(ListBuch), numbers);
    rules_.attach(arrayOf(ListRegel));
    konten_.attach(arrayOf(ListKonto));
    gruppen_.attach(arrayOf(ListProfit));
    afa_.setDicts(arrayOf(ListAfa));
    for (RecordStore* s : std::initializer_list<RecordStore*>{&bookings_, &rules_, &konten_, &gruppen_, &afa_})
        s->setRoot(root_);
    ctx_ = BuchContext();
    // Clamped before the cast, since uint16_t would wrap: a stored 65537 would become 1.
    ctx_.zeitraumStart = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeStart"), 0), 0, maxDayNumber));
    ctx_.zeitraumEnd = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeEnd"), maxDayNumber), 0, maxDayNumber));
    totals_.reset();
    reportedMissing_.clear();
}

void Books::reportMissingKonto(const BookingStore& list, int index, bool geld) const
{
    const BuchRecord* r = list.record(index);
    if (!r || konten_.count() == 0) return;  // an empty chart has nothing a booking could name
    const int64_t missing = geld ? r->geldLinkNew : r->gegenLinkNew;
    // The key pairs the booking with twice the account link, plus 1 for the Geldkonto: link 7
    // gives 15 there and 14 as Gegenkonto, so the two are reported separately.
    if (reportedMissing_.contains({int64_t(r->b_link), missing * 2 + (geld ? 1 : 0)})) return;
    reportedMissing_.insert({int64_t(r->b_link), missing * 2 + (geld ? 1 : 0)});
    // The cast to uint32_t keeps a negative link to 32 bits, so -1 prints as FFFFFFFF.
    redLine(fmt(geld ? QStringLiteral("Kein Geldkonto für Buchung Nr. %ld/%ld vorhanden (Link=%lX)")
                     : QStringLiteral("Kein Gegenkonto für Buchung Nr. %ld/%ld vorhanden (Link=%lX)"),
                r->buch_nr, yearOfDayNumber(r->date), int64_t(uint32_t(missing))));
}
