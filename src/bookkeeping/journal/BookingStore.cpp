/*
 * Keeps a table of fixed-size booking records together with what is derived from it: the number
 * index, the cached sort parts and the packed search texts. A change to number, date or deleted
 * bit takes the booking out of the index, writes the record and counts it in again, while the
 * caches follow through the store's change events. Sorting builds keys from records and
 * dictionaries, then either moves one record or rearranges the whole table. For recurring bookings
 * the number index stays empty, so a lookup by number walks the table instead.
 */
#include "bookkeeping/journal/BookingStore.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/journal/BuchSortKeys.h"
#include "bookkeeping/journal/ParallelSort.h"
#include "bookkeeping/records/ListLinks.h"
#include "bookkeeping/records/TableEntries.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/SecData.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "framework/store/StampTime.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

BookingStore::BookingStore(Books& books, bool recurring)
    : TableStore(recurring ? QStringLiteral("Regel") : QStringLiteral("Buchung"),
                 &recordList(recurring ? ListRegel : ListBuch), offsetof(BuchRecord, dicIdx),
                 offsetof(BuchRecord, b_link)),
      books_(books), recurring_(recurring)
{
    addObserver(&cacheKeeper_);
}

BookingStore::~BookingStore()
{
    removeObserver(&cacheKeeper_);
    std::free(spare_);
}

void BookingStore::CacheKeeper::storeChanged(RecordStore& store, Change change, int index)
{
    // Cached sort parts are held by dictionary index, packed texts by record position. A reorder
    // therefore leaves the parts valid and only makes the packed texts stale, whereas a removal
    // can shift dictionary indexes and drops all parts.
    auto& list = static_cast<BookingStore&>(store);
    switch (change) {
    case Change::Record:
        if (const BuchRecord* r = list.record(index)) list.partCache_.forget(r->dicIdx);
        list.packed_.recordChanged(index);
        break;
    case Change::Appended: list.packed_.recordAppended(index); break;  // the dictionaries stayed where they were
    case Change::Reordered: list.packed_.markStale(); break;
    case Change::Removed:
        list.partCache_.clear();
        list.packed_.recordRemoved(index);
        break;
    default:
        list.partCache_.clear();
        list.packed_.markStale();
        break;
    }
}

const PackedSearchTexts& BookingStore::packedSearchTexts() const
{
    packed_.ensure(*this);
    return packed_;
}

const BuchRecord* BookingStore::record(int index) const
{
    return contains(index) ? table()->record<BuchRecord>(index) : nullptr;
}

BuchRecord* BookingStore::record(int index) { return contains(index) ? table()->record<BuchRecord>(index) : nullptr; }

void BookingStore::attach(const Array& dicts, BookingNumbers* counted)
{
    setDicts(dicts);
    // The counted numbers are moved from, so the caller's object is not to be used afterwards. For
    // recurring bookings they are ignored, and rebuildNumbers just leaves the index empty.
    if (counted && !recurring_) numbers_ = std::move(*counted);
    else rebuildNumbers();
}

// ---- Numbers

void BookingStore::rebuildNumbers()
{
    numbers_.clear();
    if (recurring_) return;
    for (int i = 0; i < count(); ++i) numbers_.add(*record(i));
}

void BookingStore::numberOut(int index)
{
    // Has to run before the record changes, with numberIn after it, because the index finds the
    // entry by the year and number the record holds at this moment.
    if (!recurring_ && record(index)) numbers_.remove(*record(index));
}

void BookingStore::numberIn(int index)
{
    if (!recurring_ && record(index)) numbers_.add(*record(index));
}

int32_t BookingStore::nextFreeBuchNr(int year) const
{
    return numbers_.nextFree(year, prefLong(KEY("NextBuchNr"), 0), prefBool(KEY("BuchNr1NewYear"), true));
}

void BookingStore::setBuchNr(int index, int32_t number)
{
    if (!record(index)) return;
    numberOut(index);
    record(index)->buch_nr = number;
    numberIn(index);
}

void BookingStore::setDate(int index, uint16_t day)
{
    if (!record(index)) return;
    numberOut(index);
    record(index)->date = day;
    numberIn(index);
}

void BookingStore::storeRecord(int index, const BuchRecord& r)
{
    BuchRecord* old = record(index);
    if (!old) return;
    numberOut(index);
    BuchRecord n = r;
    n.disp = old->disp;
    // The mark bit comes from the old record and every other bit from r. A deleted bit in r thus
    // takes effect, and numberIn then leaves the booking uncounted.
    n.bit = uint16_t((r.bit & ~recordMark) | (old->bit & recordMark));
    n.dicIdx = old->dicIdx;
    *old = n;
    numberIn(index);
}

// ---- New records

Link BookingStore::nextBuchLink()
{
    return recurring_ ? nextCounterLink(*this, QStringLiteral("Regelmäßige Buchungen-Zähler am Anschlag. Bitte Quenholt Software anrufen"),
                                        QStringLiteral("Regelmäßige Buchungen"))
                      : nextCounterLink(*this, QStringLiteral("Buchungs-Zähler am Anschlag. Bitte Quenholt Software anrufen"),
                                        QStringLiteral("Buchungen"));
}

int BookingStore::newBuchRecord(const BuchRecord* tplRec, const Dict* tplDic, bool newLink)
{
    syncServices().warnNotConnected(QStringLiteral("Buchungsnummern"));
    // The Link is drawn before anything is appended, so a used-up counter returns -1 with the
    // table untouched.
    const Link link = newLink ? nextBuchLink() : 0;
    if (newLink && link == 0) return -1;
    // Room in steps that grow with the journal, so that appending to a long one
    // does not copy the whole table every hundred bookings.
    table()->growth = std::max<int64_t>(listKindDefaults(kind()).growth, table()->size / 8);
    int at = -1;
    BuchRecord* r = appendEntry(*this, tplRec, tplDic, link, &BuchRecord::dicIdx, &BuchRecord::b_link,
                                recurring_ ? QStringLiteral("Die regelmäßige Buchung") : QStringLiteral("Die Buchung"),
                                &at);
    if (!r) return -1;
    if (!tplRec) {
        r->b_bit = tavo.euro ? buchEuro : 0;
        const int64_t today = todayDayNumber();
        const int64_t start = prefLong(KEY("TimeStart"), 0), end = prefLong(KEY("TimeEnd"), maxDayNumber);
        // Today counts only inside the period; otherwise the date falls back to its start. With a
        // period that ended yesterday, a new booking is dated on the period's first day, not its
        // last. The clamp keeps the preference within what the 16-bit date can hold.
        r->date = uint16_t(std::clamp<int64_t>(today >= start && today <= end ? today : start, 0, maxDayNumber));
        const AccountStore& konten = books_.konten();
        r->geldLinkNew = int32_t(konten.findKontoLinkByKind(0));
        r->gegenLinkNew = int32_t(konten.findKontoLinkByKind(1));
        // The accounts marked in the accounts window on screen come first.
        if (moduleWindows().isVisible(QStringLiteral("Konten"))) {
            bool geldTaken = false, gegenTaken = false;
            // The first marked account of each sort in table order wins, deleted ones are passed
            // over, and the walk ends once both are found. Where none is marked, the account found
            // by kind above stays.
            for (int k = 0; k < konten.count() && !(geldTaken && gegenTaken); ++k) {
                const KontoRecord* a = konten.record(k);
                if (!(a->bit & recordMark) || (a->bit & recordDeleted)) continue;
                const bool money = a->b & kontoGeldkto;
                if (money && !geldTaken) {
                    r->geldLinkNew = a->ktoLink;
                    geldTaken = true;
                } else if (!money && !gegenTaken) {
                    r->gegenLinkNew = a->ktoLink;
                    gegenTaken = true;
                }
            }
        }
        const KontoRecord* contra = konten.record(konten.lookup().find(r->gegenLinkNew));
        // The test against 7 bounds the index into tavo.mwst. It runs after the marked accounts
        // are applied, so the rate belongs to the contra account finally chosen.
        if (contra && contra->umst_satz < 7) r->umst = tavo.mwst[contra->umst_satz];
    }
    if (newLink) {
        r->buch_nr = 0;
        r->b_faktLink = 0;
        Dict stored = dict(at);
        stored.remove(KEY("IcalId"));
        stored.remove(KEY("AnhangArray"));
        stored.set(KEY("CreateTime"), stampNow());
        dicSetLong(stored, KEY("Mitarbeiter"), dicLong(secData, KEY("MitarbeiterLink")));
    }
    // Counted only now that date and number are settled. A booking with a new Link enters the
    // index under number 0, and the caller's later setBuchNr takes that 0 out again.
    numberIn(at);
    if (newLink) markBuchChanged(at);
    return at;
}

void BookingStore::markBuchChanged(int index)
{
    if (!contains(index)) return;
    setChanged(index);
    if (g.protocol || g.debug)
        logMessage(fmt(QStringLiteral("Buchung %lX geändert"), linkAt(index)));
}

void BookingStore::deleteBuchRecord(int index, bool soft)
{
    if (!record(index)) return;
    // Taken out while the record still exists, as a hard delete removes it. When deleteEntry
    // returns true, the record is offered to the index again, where one carrying the deleted bit
    // adds nothing.
    numberOut(index);
    if (deleteEntry(*this, index, soft, [this](int i) { markBuchChanged(i); })) numberIn(index);
}

// ---- Order

int BookingStore::compareBuch(int a, int b) const
{
    if (a == b) return 0;
    const RecordListHeader* h = table();
    BuchSortKeys keys(*this, h->sortCode);
    std::u16string ta, tb;
    const BuchSortKey ka = keys.key(a, ta), kb = keys.key(b, tb);
    int c = BuchSortKeys::compare(ka, ta.data(), kb, tb.data());
    // Descending order negates the whole result, tie-breaks included, just as the sorts below do;
    // all three must agree or a record sorted in singly would land elsewhere than in a full sort.
    return h->sortDirection ? -c : c;
}

int BookingStore::sortInBuchRecord(int index)
{
    BuchRecord* moved = record(index);
    if (!moved) return index;
    // Remembered even when the record turns out to be in place already, since new bookings take
    // accounts and date from it.
    books_.ctx().last = *moved;
    books_.ctx().hasLast = true;
    const RecordListHeader* h = table();
    const BuchSortKeys keys(*this, h->sortCode);
    const bool down = h->sortDirection;
    std::u16string movedText;
    const BuchSortKey k = keys.key(index, movedText);
    // Whether record i sorts before the moved one.
    auto before = [&](int i) {
        std::u16string t;
        const BuchSortKey o = keys.key(i, t);
        const int c = BuchSortKeys::compare(o, t.data(), k, movedText.data());
        return (down ? -c : c) < 0;
    };
    // Both searches rely on all other records being in order already. The neighbours decide the
    // direction, so a record that is in place costs only two comparisons.
    int target = index;
    if (index > 0 && !before(index - 1)) {
        int lo = 0, hi = index;  // the first of the earlier records that does not sort before it
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(mid)) lo = mid + 1;
            else hi = mid;
        }
        target = lo;
    } else if (index + 1 < count() && before(index + 1)) {
        int lo = index + 1, hi = count();
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(mid)) lo = mid + 1;
            else hi = mid;
        }
        // The moved record leaves a gap below the place found, hence one less. From index 2 with
        // records 3 to 5 sorting before it, lo ends at 6 and the target is 5, with three records
        // shifted down.
        target = lo - 1;
    }
    if (target == index) return index;
    // A copy is needed because moved points into the table, and the memmove overwrites that slot.
    const BuchRecord keep = *moved;
    BuchRecord* base = table()->record<BuchRecord>(0);
    if (target < index) std::memmove(base + target + 1, base + target, size_t(index - target) * sizeof(BuchRecord));
    else std::memmove(base + index, base + index + 1, size_t(target - index) * sizeof(BuchRecord));
    base[target] = keep;
    tableReordered();
    return target;
}

void BookingStore::resortBuchList(int sortCode)
{
    const int64_t start = msClock();
    RecordListHeader* h = table();
    h->sortCode = int16_t(sortCode);
    const int n = count();
    // Maps each new position to the record's old index, for recordsReordered. It stays empty for a
    // list of fewer than two records.
    std::vector<int> order;
    if (n > 1) {
        std::vector<BuchSortKey>& keys = sortKeys_;
        const BuchSortKeys make(*this, sortCode);
        make.all(keys, partCache_);
        const bool down = h->sortDirection;
        // The keys refer to text inside partCache_.folded, so the cache must not change until the
        // sort is done.
        const char16_t* texts = make.byText() ? partCache_.folded.data() : nullptr;
        parallelSort(
            keys,
            [&](const BuchSortKey& a, const BuchSortKey& b) {
                const int c = BuchSortKeys::compare(a, texts, b, texts);
                return (down ? -c : c) < 0;
            },
            mergeBuffer_);
        // The records in their new order into a second array of the same
        // size, which then takes the table's place; the old one is kept for
        // the next sort, so that its memory is not found anew every time.
        const size_t bytes = size_t(h->capacity) * sizeof(BuchRecord);
        // Sized by capacity, not by count, because this block becomes the table's own array. After
        // a failed malloc spareBytes_ is 0, so the next sort tries again.
        if (spareBytes_ != bytes) {
            std::free(spare_);
            spare_ = static_cast<BuchRecord*>(std::malloc(bytes));
            spareBytes_ = spare_ ? bytes : 0;
        }
        BuchRecord* base = h->record<BuchRecord>(0);
        order.resize(size_t(n));
        if (spare_) {
            // Bound by memory, which several threads fetch from faster than one.
            BuchRecord* to = spare_;
            // Each chunk writes only its own positions of order and to and merely reads keys and
            // base, so the threads need no lock.
            parallelChunks(size_t(n), [&](size_t from, size_t end) {
                for (size_t i = from; i < end; ++i) {
                    order[i] = keys[i].index;
                    to[i] = base[order[i]];
                }
            });
            // The unused rest is zeroed, as the spare still holds records from an earlier sort or
            // uninitialised memory.
            std::memset(spare_ + n, 0, bytes - size_t(n) * sizeof(BuchRecord));
            // From here on, record pointers fetched before the sort point into the spare array and
            // no longer into the table. As the former table array is later released with
            // std::free, it has to come from malloc as well.
            std::swap(*reinterpret_cast<BuchRecord**>(h->dataHolder), spare_);
        } else {
            // No memory for a second array: the records move through a copy of the table.
            const std::vector<BuchRecord> old(base, base + n);
            for (int i = 0; i < n; ++i) {
                order[size_t(i)] = keys[size_t(i)].index;
                base[i] = old[size_t(order[size_t(i)])];
            }
        }
    }
    recordsReordered(std::move(order));
    // Only the low seven bits of the code are compared, so 0 and 128 both qualify. The balances
    // are recomputed only if they were not yet computed in this order, which spares the work on
    // repeated sorts.
    if (!recurring_ && (sortCode & 127) == 0 && !h->sortDirection && !books_.ctx().saldoInOrder)
        books_.totals().calcGeldkontoStand(uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeEnd"), maxDayNumber), 0, maxDayNumber)));
    if (g.protocol || g.debug)
        logMessage(fmt(QStringLiteral("Sort %ld Buchungen %ld = %lld ms"), n, sortCode, msClock() - start));
}

void BookingStore::buchResortTick()
{
    const int64_t left = sortTimer();
    if (left < 1 || books_.ctx().dialogOpen) return;
    // With 600 ms left, the ticks leave 350, 100 and 0, and the third one sorts. While the dialog
    // is open the countdown stands still, so no record moves under it.
    setSortTimer(std::max<int64_t>(0, left - 250));
    if (left <= 250) resortBuchList(table()->sortCode);
}

// ---- Accounts and amounts

int BookingStore::findKonto(int index, bool geld) const
{
    const BuchRecord* r = record(index);
    if (!r) return -1;
    const int32_t link = geld ? r->geldLinkNew : r->gegenLinkNew;
    const int found = books_.konten().lookup().find(link);
    // A booking flagged buchNoGeldKto with money Link 0 has no money account on purpose and is not
    // reported; the caller still gets -1.
    if (found < 0 && !(geld && link == 0 && (r->b_bit & buchNoGeldKto))) books_.reportMissingKonto(*this, index, geld);
    return found;
}

int BookingStore::findGeldKonto(int index) const { return findKonto(index, true); }
int BookingStore::findGegenKonto(int index) const { return findKonto(index, false); }

int64_t BookingStore::buchBetrag(const BuchRecord& r) const
{
    int64_t v = r.wert_brutto;
    // Halving comes before the conversion and drops the odd cent toward zero: 1001 gives 500 and
    // -1001 gives -500.
    if ((r.b_bit & buchHaushalt) && books_.view().hausBrutto) v /= 2;
    return convertCurrency(v, (r.b_bit & buchEuro) ? 1 : 0, tavo.euro);
}

bool BookingStore::buchInZeitraum(int index) const
{
    const BuchRecord* r = record(index);
    return r && r->date >= books_.ctx().zeitraumStart && r->date <= books_.ctx().zeitraumEnd;
}

int BookingStore::findBuchungByNr(int32_t number, bool message, int skip, int year) const
{
    auto matches = [&](int i) {
        const BuchRecord* r = record(i);
        return r && !(r->bit & recordDeleted) && r->buch_nr == number && (year == 0 || bookingYear(*r) == year);
    };
    bool any = true;
    if (!recurring_) {
        // The index counts the skipped booking too, so it is subtracted if it matches. If number
        // 12 is held by that booking alone, 1 - 1 gives 0 and the walk is saved.
        const int held = numbers_.count(number, year) - (matches(skip) ? 1 : 0);
        any = held > 0;
    }
    if (any)
        for (int i = count() - 1; i >= 0; --i)
            if (i != skip && matches(i)) return i;
    if (message) errBox(fmt(QStringLiteral("Buchung Nr. %ld|ist nicht in der Liste"), number));
    return -1;
}

uint16_t BookingStore::earliestDay() const
{
    uint16_t first = 0;
    for (int i = 0; i < count(); ++i) {
        const BuchRecord* r = record(i);
        if ((r->bit & recordDeleted) || r->date == 0) continue;
        // Day 0 stands for "none yet" here, which works because undated bookings were passed over
        // above.
        if (first == 0 || r->date < first) first = r->date;
    }
    return first;
}

namespace {
// Cents as the list shows them, without and with thousands marks ("1234,50",
// "1.234,50"): written by hand, as a million bookings' texts are made at once.
void appendAmounts(QString& text, int64_t cents)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic also covers the lowest int64 value, whose positive
    // counterpart does not fit in int64_t.
    uint64_t v = cents < 0 ? uint64_t(0) - uint64_t(cents) : uint64_t(cents);
    do {
        digits[n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0 || n < 3);
    auto write = [&](bool grouped) {
        text += QLatin1Char('\n');
        if (cents < 0) text += QLatin1Char('-');
        for (int i = n - 1; i >= 2; --i) {
            text += QLatin1Char(digits[i]);
            // For 123450 cents the leading 1 sits at i = 5, and (5 - 2) % 3 is 0, so a point
            // follows it: "1.234,50".
            if (grouped && i > 2 && (i - 2) % 3 == 0) text += QLatin1Char('.');
        }
        text += QLatin1Char(',');
        text += QLatin1Char(digits[1]);
        text += QLatin1Char(digits[0]);
    };
    write(false);
    // Up to 999,99 both forms are the same, so the grouped one is written only from six digits on.
    if (n > 5) write(true);
}
} // namespace

QString BookingStore::searchText(const Dict& record) const
{
    QString text = dicString(record, KEY("Name"));
    // The record is found by the Link stored in the dictionary, independent of the current sort
    // order. If no record has that Link, the text is the name alone.
    const BuchRecord* r = this->record(indexOfLink(Link(uint32_t(dicLong(record, KEY("Link"))))));
    if (!r) return text;
    text.reserve(text.size() + 40);
    text += QLatin1Char('\n') + QString::number(r->buch_nr);
    appendAmounts(text, r->wert_brutto);
    return text;
}
