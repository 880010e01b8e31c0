/*
 * Supplies the list of recurring rules with its rows, cell texts, colours, title and info line,
 * and carries out its commands: sorting, deleting, duplicating, converting to Euro and creating.
 * regelDisplay walks the store, filters it and writes each rule's index into its dictionary as
 * "StructIdx". The cells receive only that dictionary and use the index to get back to the record.
 * Commands that sort or remove rules make such indices stale, so a rule is then found again by its
 * Link.
 */
#include "bookkeeping/recurring/RegelList.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/ExactRounding.h"
#include "framework/list/CellValues.h"
#include "framework/list/ListState.h"

#include <algorithm>
#include <cstring>

namespace {
const ColumnSlot<RegelColumn> regelColumns[] = {
    {"Name", RegelColumn::Name},         {"Datum", RegelColumn::Datum},
    {"Wert", RegelColumn::Wert},
    {"Haushalt", RegelColumn::Haushalt}, {"Von", RegelColumn::Von},
    {"Nach", RegelColumn::Nach},         {"Mwst", RegelColumn::Mwst},
    {"Interval", RegelColumn::Interval}, {"Ausgefuehrt", RegelColumn::Ausgefuehrt},
};

// The sort codes of the rules' columns.
struct SortEntry {
    const char* column;
    int code;
};
// The codes are what resortBuchList expects. "ChangeTime" can be sorted by although it is not
// among the columns above.
constexpr SortEntry sortCodes[] = {{"Datum", 0}, {"ChangeTime", 1}, {"Name", 3},  {"Wert", 4},
                                   {"Von", 5},   {"Haushalt", 6},   {"Nach", 7},  {"Mwst", 8},
                                   {"Interval", 10}, {"Ausgefuehrt", 13}};

// An account passes the accounts list's filter; a missing one does not hide the rule.
bool kontoShown(const Books& books, int konto)
{
    if (konto < 0) return true;
    const KontoRecord* k = books.konten().record(konto);
    return k && books.konten().kontoVisible(*k, true);
}

// A rule side without an account counts as not marked.
bool kontoMarked(const Books& books, int konto) { return konto >= 0 && books.konten().isMarked(konto); }

uint16_t lastPostedOf(const Dict& rule) { return uint16_t(dicLong(rule, KEY("RegelLastBuchDate"))); }
} // namespace

// The label's place is the interval code, 0 to 5. An unknown code shows "?", in line with the due
// check, which lets such a rule never wait.
QString regelIntervalLabel(uint16_t interval)
{
    static const char* const labels[] = {"1M", "2M", "3M", "6M", "1J", "1x"};
    return interval <= 5 ? QString::fromLatin1(labels[interval]) : QStringLiteral("?");
}

bool regelRowWaits(const Books& books, int index, uint16_t today)
{
    const BuchRecord* r = books.rules().record(index);
    return r && regelWaits(*r, lastPostedOf(books.rules().dict(index)), today);
}

// Name, number and gross amount are joined by spaces, so one search can hit any of them. The
// caller folds the case.
QString regelSearchText(const Books& books, int index)
{
    const BuchRecord* r = books.rules().record(index);
    if (!r) return QString();
    return dicString(books.rules().dict(index), KEY("Name")) + QLatin1Char(' ') + QString::number(r->buch_nr)
         + QLatin1Char(' ') + amountText(r->wert_brutto, QString(), false);
}

void regelDisplay(ListState& state, const Books& books, int64_t filter)
{
    const BookingStore& rules = books.rules();
    state.beginDisplay();
    const SearchWords& words = state.searchWords();
    for (int i = 0; i < rules.count(); ++i) {
        Dict d = rules.dict(i);
        // Written for hidden rules as well, before the filter decides, so every dictionary carries
        // its current place after this pass.
        dicSetLong(d, KEY("StructIdx"), i);
        const BuchRecord* r = rules.record(i);
        const bool deleted = (r->bit & recordDeleted) != 0;
        bool shows = false;
        switch (filter) {
        // Both filters need both accounts to be shown; markedKonto then also asks that at least
        // one of them is marked.
        case RegelFilter::all:
        case RegelFilter::markedKonto: {
            if (deleted) break;
            const int geld = rules.findGeldKonto(i), gegen = rules.findGegenKonto(i);
            shows = kontoShown(books, geld) && kontoShown(books, gegen);
            if (shows && filter == RegelFilter::markedKonto) shows = kontoMarked(books, geld) || kontoMarked(books, gegen);
            break;
        }
        case RegelFilter::changed: shows = !deleted && dicBool(d, KEY("Changed")); break;
        // Deleted rules are not left out here: a soft deletion is itself a change the other
        // machines have to receive.
        case RegelFilter::unsynced: shows = d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray")); break;
        case RegelFilter::deleted: shows = deleted; break;
        // An unknown filter value leaves the list empty.
        default: break;
        }
        // The search narrows what the filter let through, so the text is built only for those
        // rules and only when there are search words.
        if (shows && !words.isEmpty()) shows = words.matches(regelSearchText(books, i).toCaseFolded());
        if (shows) state.appendToDisplay(i);
    }
    state.endDisplay();
}

QString regelWindowTitle(bool unsaved)
{
    return fmt(QStringLiteral("%@%@ %@ / Regelmäßige Buchungen"), unsaved ? QStringLiteral("* ") : QString(),
               g.progName, versionText(g.progVersion, g.betaBuild));
}

// The sum covers only the marked rules that are shown, while the last count takes in the whole
// store. In debug mode the numbers of records and of dictionaries follow.
QString regelInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed)
{
    const BookingStore& rules = books.rules();
    int64_t sum = 0;
    for (int i : markedShown)
        if (const BuchRecord* r = rules.record(i)) sum += rules.buchBetrag(*r);
    const QString debug =
        g.debug ? fmt(QStringLiteral("%ld %ld"), int64_t(rules.count()), int64_t(rules.dicts().size())) : QString();
    return fmt(QStringLiteral("Summe: %@ %@  Markiert: %ld    Angezeigt: %ld    Alle: %ld %@"), currencySymbol(tavo.euro),
               amountText(sum, QString(), true), selectedRows, displayed, int64_t(rules.liveCount()), debug);
}

int regelSortCode(const QString& column)
{
    for (const SortEntry& e : sortCodes)
        if (column == QLatin1String(e.column)) return e.code;
    return -1;
}

bool sortRegeln(Books& books, const QString& column, bool ascending)
{
    const int code = regelSortCode(column);
    // An unknown column leaves before the saved sort settings are touched.
    if (code < 0) return false;
    Dict root = books.root();
    Dict base = dicDict(root, KEY("RegelBaseDic"));
    dicSetString(base, KEY("SortKey"), column);
    dicSetBool(base, KEY("SortReverse"), ascending);
    BookingStore& rules = books.rules();
    // Set before the sort, whose call passes only the column's code.
    rules.table()->sortDirection = ascending ? 0 : 1;
    rules.resortBuchList(code);
    return true;
}

void deleteRegeln(Books& books, std::vector<int> indices)
{
    std::sort(indices.begin(), indices.end());
    // From the highest index down, so a removal cannot shift an index still to come: with 2 and 5,
    // removing 2 first would move 5 to 4.
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) books.rules().deleteBuchRecord(*it, true);
}

int duplicateRegel(Books& books, int index)
{
    BookingStore& rules = books.rules();
    const BuchRecord* r = rules.record(index);
    if (!r) return -1;
    // Copied out by value, because adding a record to the same table may move the one r points to.
    const BuchRecord tpl = *r;
    const Dict d = rules.dict(index);
    const int at = rules.newBuchRecord(&tpl, &d, true);
    if (at < 0) return -1;
    BuchRecord* copy = rules.record(at);
    copy->bit = uint16_t(copy->bit & ~(recordMark | recordDeleted));
    Dict cd = rules.dict(at);
    // Without its last posting the copy counts as never posted, so regelWaits answers false until
    // it has been posted once.
    for (Key k : {KEY("Deleted"), KEY("Mark"), KEY("StructIdx"), KEY("RegelLastBuchDate")}) cd.remove(k);
    // The sort may move the copy, so its index is looked up again by this Link.
    const Link link = rules.linkAt(at);
    rules.sortInBuchRecord(at);
    return rules.indexOfLink(link);
}

int convertRegelnToEuro(Books& books, const std::vector<int>& indices)
{
    const double factor = euroFactor();
    // Without a usable factor nothing is converted and the answer is 0.
    if (factor <= 0) return 0;
    BookingStore& rules = books.rules();
    int n = 0;
    for (int i : indices) {
        BuchRecord* r = rules.record(i);
        // Rules already in Euro are passed over, so running this twice, or listing an index twice,
        // does not convert an amount again. The flag is therefore set together with the amount.
        if (!r || (r->b_bit & buchEuro)) continue;
        r->wert_brutto = toOtherCurrency(r->wert_brutto);
        r->b_bit = uint16_t(r->b_bit | buchEuro);
        rules.markBuchChanged(i);
        ++n;
    }
    return n;
}

int newRegel(Books& books, bool fromTemplate)
{
    BookingStore& rules = books.rules();
    const Dict root = books.root();
    if (fromTemplate) {
        const Value* rec = root.find(KEY("BuchStructDefault"));
        const Value* dic = root.find(KEY("BuchDefault"));
        // The stored template is raw record bytes; any other size is refused, since the copy below
        // fills exactly one BuchRecord.
        if (rec && rec->isData() && size_t(rec->toData().size()) == sizeof(BuchRecord)) {
            BuchRecord tpl;
            std::memcpy(&tpl, rec->toData().constData(), sizeof tpl);
            // The new rule starts without the template's deleted bit, mark and number.
            tpl.bit = 0;
            tpl.buch_nr = 0;
            const Dict d = dic && dic->isDict() ? dic->toDict() : Dict();
            return rules.newBuchRecord(&tpl, &d, true);
        }
    }
    // Also reached when a template was asked for but is absent or has the wrong size; the rule
    // then starts without one.
    return rules.newBuchRecord(nullptr, nullptr, true);
}

// ---- Cells

int RegelCells::columnSlot(const QString& ident) const { return columnSlotOf(regelColumns, ident); }

int RegelCells::indexOf(const Dict& rule) const
{
    const Value* v = rule.find(KEY("StructIdx"));
    const int i = v ? int(v->toInt64()) : -1;
    // The place is checked: a rule moved since the last display pass is looked up by its Link.
    const BookingStore& rules = books_->rules();
    if (rules.contains(i) && rules.dict(i).sameAs(rule)) return i;
    return rules.indexOfLink(dicLong(rule, KEY("Link")));
}

QString RegelCells::text(const ListColumn& column, const Dict& rule, int)
{
    const int i = indexOf(rule);
    const BookingStore& rules = books_->rules();
    const BuchRecord* r = rules.record(i);
    if (!r) return QString();
    switch (RegelColumn(column.slot)) {
    case RegelColumn::Name: return dicString(rule, KEY("Name"));
    case RegelColumn::Datum: return r->date ? dayNumberText(r->date, 1) : QString();
    case RegelColumn::Wert: {
        const int currency = (r->b_bit & buchEuro) ? 1 : 0;
        const QString amount = amountText(r->wert_brutto, QString(), true);
        // The currency symbol is put in front only when the rule's currency differs from the one
        // in use.
        return currency == tavo.euro ? amount : currencySymbol(currency) + QLatin1Char(' ') + amount;
    }
    case RegelColumn::Haushalt: return (r->b_bit & buchHaushalt) ? QStringLiteral("#") : QStringLiteral(" ");
    case RegelColumn::Von: {
        const int k = rules.findGeldKonto(i);
        return k >= 0 ? books_->konten().kontoLabel(k) : QString();
    }
    case RegelColumn::Nach: {
        const int k = rules.findGegenKonto(i);
        return k >= 0 ? books_->konten().kontoLabel(k) : QString();
    }
    // Stored in hundredths of a percent: 1900 is shown as 19.
    case RegelColumn::Mwst: return groupedNumberText(r->umst / 100.0);
    case RegelColumn::Interval: return regelIntervalLabel(r->interval);
    case RegelColumn::Ausgefuehrt: {
        const uint16_t last = lastPostedOf(rule);
        return last ? dayNumberText(last, 1) : QString();
    }
    }
    return QString();
}

QColor RegelCells::textColor(const ListColumn& column, const Dict& rule)
{
    const int i = indexOf(rule);
    // The red of a waiting rule covers the whole row and takes precedence over the account
    // colours. A today_ of 0 stands for the current day.
    if (regelRowWaits(*books_, i, today_ ? today_ : todayDayNumber())) return QColor(Qt::red);
    if (column.slot == int(RegelColumn::Von) || column.slot == int(RegelColumn::Nach)) {
        const BookingStore& rules = books_->rules();
        const int k = column.slot == int(RegelColumn::Von) ? rules.findGeldKonto(i) : rules.findGegenKonto(i);
        if (k >= 0) return recordTextColor(books_->konten().dict(k));
    }
    // An invalid colour, meaning that this cell has none of its own.
    return QColor();
}
