/*
 * Decides which bookings the list shows and computes the sums and texts around it. A pass in
 * calcDisp() sets the period in the shared context, lets readAccounts() turn the chart into flags,
 * and then sends the records through test() and the word search into the display list.
 * passesFilter() makes the same preparations for a single booking, because test() relies on both.
 * What a pass showed is kept together with the conditions it was made under, so that the next one
 * can start from it.
 */
#include "bookkeeping/list/BookingList.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/list/BookingFilters.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Clock.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"
#include "core/units/Vat.h"
#include "framework/list/WordMatcher.h"

#include <algorithm>

BookingList::BookingList(Books& books, ListState& state) : books_(books), state_(state) {}

// Rebuilds the flags that test() indexes with the results of accountOf(), so it has to run before
// test() whenever accounts may have been added, hidden or marked.
void BookingList::readAccounts() const
{
    const AccountStore& konten = books_.konten();
    accounts_.assign(size_t(konten.count()), AccountFlags());
    for (int k = 0; k < konten.count(); ++k) {
        const KontoRecord* r = konten.record(k);
        AccountFlags& f = accounts_[size_t(k)];
        f.money = (r->b & kontoGeldkto) != 0;
        f.visible = !(r->bit & recordDeleted) && konten.kontoVisible(*r, false);
        f.marked = (r->bit & recordMark) != 0;
    }
    const int64_t filter = state_.aktFilter();
    // A filter of 20 stands for the account with Link 12 (20 - 8). Other filters leave -1, and
    // test() shows nothing for an account filter whose Link is not found.
    filterAccount_ = filter >= BuchFilter::FirstAccount
        ? konten.lookup().find(Link(uint32_t(filter - BuchFilter::FirstAccount)))
        : -1;
}

int BookingList::accountOf(int32_t link) const { return books_.konten().lookup().find(Link(uint32_t(link))); }

// The order of the checks matters: the sync filter is answered before the deleted check and so
// also shows deleted bookings, while Changed comes after it and leaves them out. Filters that get
// past Changed need both accounts to exist and be visible.
bool BookingList::test(int index, const BuchRecord& r, int64_t filter, int64_t now) const
{
    using namespace BuchFilter;
    const BookingStore& journal = books_.bookings();
    const bool deleted = r.bit & recordDeleted;
    if (filter == Deleted) return deleted;
    if (filter == NotSynchronised) {
        const Dict d = journal.dict(index);
        return d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"));
    }
    if (deleted || filter == Nothing) return false;
    if (filter == Changed) return dicBool(journal.dict(index), KEY("Changed"));
    const BuchContext& ctx = books_.ctx();
    // Both end days belong to the period.
    if (filter != Reminders && (r.date < ctx.zeitraumStart || r.date > ctx.zeitraumEnd)) return false;
    const int g = accountOf(r.geldLinkNew), c = accountOf(r.gegenLinkNew);
    if (g < 0 || c < 0) return false;
    const AccountFlags& fg = accounts_[size_t(g)];
    const AccountFlags& fc = accounts_[size_t(c)];
    if (!fg.visible || !fc.visible) return false;
    switch (filter) {
    case Period: return true;
    case MarkedAccount: return fg.marked || fc.marked;
    case Reminders: {
        const Value* t = journal.dict(index).find(KEY("RemindTime"));
        // Only a time strictly before now counts; a missing entry or one that is not a date does
        // not.
        return t && t->isDate() && int64_t(t->toDate().secondsSince2001) < now;
    }
    case Transfers: return fc.money;
    default: return filter >= FirstAccount && filterAccount_ >= 0 && (g == filterAccount_ || c == filterAccount_);
    }
}

bool BookingList::passesFilter(int index) const
{
    if (!books_.bookings().contains(index)) return false;
    readAccounts();
    BuchContext& ctx = books_.ctx();
    // The clamp comes before the narrowing to 16 bits: a stored -5 becomes 0, where the bare cast
    // would give 65531.
    ctx.zeitraumStart = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeStart"), 0), 0, maxDayNumber));
    ctx.zeitraumEnd = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeEnd"), maxDayNumber), 0, maxDayNumber));
    return test(index, *books_.bookings().record(index), state_.aktFilter(),
                int64_t(dateOfDateTime(programClock().now()).secondsSince2001));
}

void BookingList::calcDisp()
{
    BookingStore& journal = books_.bookings();
    BuchContext& ctx = books_.ctx();
    ctx.zeitraumStart = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeStart"), 0), 0, maxDayNumber));
    ctx.zeitraumEnd = uint16_t(std::clamp<int64_t>(prefLong(KEY("TimeEnd"), maxDayNumber), 0, maxDayNumber));
    readAccounts();
    const int64_t filter = state_.aktFilter();
    const int64_t now = int64_t(dateOfDateTime(programClock().now()).secondsSince2001);

    state_.beginDisplay();  // finds changes made behind the store's back first
    const QStringList words = state_.searchWords().words();
    const WordMatcher matcher(words);
    // Filters that read only the records and the chart's own state narrow;
    // marks, reminders and sync keys change without a new generation.
    const bool narrowable = filter == BuchFilter::Period || filter == BuchFilter::Transfers
        || filter == BuchFilter::Deleted || filter >= BuchFilter::FirstAccount;
    // The last result can serve as the candidate list only if filter, period and both generations
    // are the same and the new words narrow the old ones. The remembered entries are journal
    // positions, hence the comparison of its generation.
    const bool narrowing = narrowable && shownValid_ && filter == shownFilter_
        && shownGeneration_ == journal.generation() && shownKontoGeneration_ == books_.konten().generation()
        && shownStart_ == ctx.zeitraumStart && shownEnd_ == ctx.zeitraumEnd
        && WordMatcher::narrows(shownWords_, words);
    std::vector<int> candidates;
    // Swapped out, since consider() refills shown_ while the candidates are still being read.
    if (narrowing) candidates.swap(shown_);
    shown_.clear();

    // The records lie in one block: read in place, not through the store's bounds checks.
    const int n = journal.count();
    const BuchRecord* recs = n > 0 ? journal.record(0) : nullptr;
    // Latin-1 words are looked for in the texts packed in one block, which reads memory in order.
    const PackedSearchTexts* packed = !matcher.isEmpty() && matcher.latin1() ? &journal.packedSearchTexts() : nullptr;
    // An empty search matches every booking; a text that was not packed is searched in its
    // prepared form.
    auto search = [&](int i) {
        if (matcher.isEmpty()) return true;
        if (packed && packed->packed(i)) return matcher.matches(packed->data(i), packed->length(i));
        return matcher.matches(journal.preparedSearchText(i));
    };
    auto consider = [&](int i) {
        // The filter runs first, so the text search is spent only on bookings it lets through.
        if (!test(i, recs[i], filter, now) || !search(i)) return;
        shown_.push_back(i);
        state_.appendToDisplay(i);
    };
    // Both loops go by ascending index, and shown_ was filled that way, so a narrowed display
    // keeps the journal's order.
    if (narrowing)
        for (int i : candidates) consider(i);
    else
        for (int i = 0; i < n; ++i) consider(i);
    state_.endDisplay();

    shownValid_ = true;
    shownFilter_ = filter;
    shownGeneration_ = journal.generation();
    shownKontoGeneration_ = books_.konten().generation();
    shownStart_ = ctx.zeitraumStart;
    shownEnd_ = ctx.zeitraumEnd;
    shownWords_ = words;
}

BookingList::Sums BookingList::sumsOf(const std::vector<int>& indices) const
{
    const BookingStore& journal = books_.bookings();
    Sums s;
    for (int i : indices) {
        const BuchRecord* r = journal.record(i);
        if (!r) continue;
        const int64_t full = journal.buchBetrag(*r);
        s.brutto += full;
        // The net is taken booking by booking, because each has its own VAT rate: at 19 % a gross
        // of 11900 cents adds 10000.
        s.netto += netFromGross(full, r->umst);
        ++s.count;
    }
    return s;
}

// The sums cover the bookings marked in state_, while the number after "Markiert" is the caller's
// selectedRows.
QString BookingList::infoText(int64_t selectedRows) const
{
    const Sums s = markedSums();
    const QString symbol = currencySymbol(tavo.euro != 0 ? 1 : 0);
    const BookingStore& journal = books_.bookings();
    QString debug;
    if (g.debug) {
        double anteile = 0;
        for (int i : state_.markedIndices()) anteile += dicDouble(journal.dict(i), KEY("Anteile"));
        debug = fmt(QStringLiteral("%ld %ld %g"), int64_t(journal.count()), int64_t(journal.dicts().size()), anteile);
    }
    return fmt(QStringLiteral("Summe: Brutto: %@ %@  Netto: %@ %@   Markiert: %ld    Angezeigt: %ld    Alle: %ld %@"),
               symbol, amountText(s.brutto, QString(), true), symbol, amountText(s.netto, QString(), true),
               selectedRows, int64_t(state_.disp().size()), int64_t(journal.liveCount()), debug);
}

QString BookingList::titleText() const
{
    const QString changed = books_.bookings().listChanged() ? QStringLiteral("* ") : QString();
    return fmt(QStringLiteral("%@%@ %@ / Buchungen  (%@)"), changed, g.progName, versionText(g.progVersion, g.betaBuild),
               periodText(0, 0, 0, 0).trimmed());
}
