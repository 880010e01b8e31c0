#include "bookkeeping/recurring/RegelPosting.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/afa/AfaBookings.h"
#include "bookkeeping/recurring/RegelDates.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodChoice.h"

#include <algorithm>
#include <map>

namespace {
std::map<int, std::function<void()>>& redisplays()
{
    static std::map<int, std::function<void()>> hooks;
    return hooks;
}

// The year the period dialog offered last in this run of the program (0: not yet).
int64_t& chosenYear()
{
    static int64_t year = 0;
    return year;
}

void finishRun(Books& books)
{
    regelRedisplay();
    books.totals().calcKontoSummen(true);
}
} // namespace

int addRegelRedisplay(std::function<void()> redisplay)
{
    static int next = 0;
    redisplays()[++next] = std::move(redisplay);
    return next;
}

void removeRegelRedisplay(int token) { redisplays().erase(token); }

void regelRedisplay()
{
    // A copy: a redisplay may add or remove one.
    const std::map<int, std::function<void()>> hooks = redisplays();
    for (const auto& [token, hook] : hooks) hook();
}

int postRegelBuchung(Books& books, int ruleIndex, uint16_t day, std::optional<int64_t> amount)
{
    BookingStore& rules = books.rules();
    BookingStore& journal = books.bookings();
    const BuchRecord* rule = rules.record(ruleIndex);
    if (!rule || day == 0) return -1;
    const BuchRecord tpl = *rule;
    const Dict ruleDict = rules.dict(ruleIndex);
    const int i = journal.newBuchRecord(&tpl, &ruleDict, true);
    if (i < 0) return -1;
    // The copy is a booking of its own: not marked, not deleted, none of the rule's working keys.
    BuchRecord* r = journal.record(i);
    r->bit = uint16_t(r->bit & ~(recordMark | recordDeleted));
    Dict d = journal.dict(i);
    for (Key k : {KEY("Deleted"), KEY("Mark"), KEY("StructIdx")}) d.remove(k);
    if (amount) r->wert_brutto = *amount;
    journal.setDate(i, day);
    journal.setBuchNr(i, journal.nextFreeBuchNr(civilOfDayNumber(day).year));
    journal.markBuchChanged(i);
    const int at = journal.sortInBuchRecord(i);
    // The rule's index did not move: only the journal was sorted.
    Dict rd = rules.dict(ruleIndex);
    dicSetLong(rd, KEY("RegelLastBuchDate"), day);
    rules.markBuchChanged(ruleIndex);
    return at;
}

int postDueRegelnIn(Books& books, uint16_t start, uint16_t end)
{
    BookingStore& rules = books.rules();
    const CivilDay first = civilOfDayNumber(start);
    int result = 0;
    for (int ri = 0; ri < rules.count() && result == 0; ++ri) {
        if (rules.record(ri)->bit & recordDeleted) continue;
        for (int mi = monthIndex(first.year, first.month);; ++mi) {
            const int y = mi / 12, m = mi % 12 + 1;
            if (mi != monthIndex(first.year, first.month)) {
                const uint16_t firstDay = dayNumberOfCivil(y, m, 1);
                if (firstDay == 0 || firstDay >= end) break;
            }
            const BuchRecord rule = *rules.record(ri);
            if (!regelDueInMonth(rule, m, y)) continue;
            const uint16_t posting = regelPostingDay(rule, m, y);
            if (posting == 0) break;
            const Dict d = rules.dict(ri);
            const QString name = dicString(d, KEY("Name"));
            const int64_t last = dicLong(d, KEY("RegelLastBuchDate"));
            const bool inPeriod = posting >= start && posting <= end;
            bool skip = false;
            // A day outside the period is not posted anyway: no question about it.
            if (inPeriod && last != 0 && last >= posting) {
                const BoxAnswer a = askBox(fmt(QStringLiteral("|%@ (%@)||wurde schon bis zum %@ gebucht"), name,
                                               dayNumberText(posting, 2), dayNumberText(last, 2)),
                                           QStringLiteral("Abbrechen"), QStringLiteral("Nochmal"),
                                           QStringLiteral("Überspringen"), BoxAnswer::Last);
                if (a == BoxAnswer::First) {
                    result = -1;
                    break;
                }
                skip = a == BoxAnswer::Last;
            }
            const CivilDay endDay = civilOfDayNumber(rule.date);
            const int finalMonth = monthIndex(endDay.year, endDay.month);
            bool remove = false;
            // A rule without a final day (day 0) never comes to its end.
            if (rule.date != 0 && finalMonth <= mi) {
                // Keeping the rule is the safe answer; deleting it is soft and reaches the other machines.
                remove = askBox(fmt(QStringLiteral("%@||ist %ld. %ld fertig abgeschrieben"), name,
                                    int64_t(endDay.month), int64_t(endDay.year)),
                                QStringLiteral("Nicht löschen"), QString(), QStringLiteral("Löschen"),
                                BoxAnswer::First)
                      == BoxAnswer::Last;
                // After its last month a kept rule posts no more: it would book past its end
                // (a depreciation below zero).
                if (finalMonth < mi) skip = true;
            }
            std::optional<int64_t> amount;
            if (rule.date != 0 && finalMonth == mi) amount = afaFinalMonthAmount(rule, d);
            if (!skip && inPeriod) postRegelBuchung(books, ri, posting, amount);
            if (remove) {
                rules.deleteBuchRecord(ri, true);
                regelRedisplay();
                break;
            }
        }
    }
    finishRun(books);
    return result;
}

int postDueRegeln(Books& books)
{
    PeriodValues v;
    v.start = prefLong(KEY("TimeStart"), 0);
    v.end = prefLong(KEY("TimeEnd"), 0);
    v.code = prefLong(KEY("Zeitraum"), 0);
    v.year = chosenYear() != 0 ? chosenYear() : prefLong(KEY("AktJahr"), 0);
    if (!chooseZeitraum(&v, false, false, false)) return 0;
    chosenYear() = v.year;
    // The chosen period becomes the current one.
    prefSetLong(KEY("TimeStart"), v.start);
    prefSetLong(KEY("TimeEnd"), v.end);
    prefSetLong(KEY("Zeitraum"), v.code);
    periodServices().periodChanged();
    const uint16_t start = uint16_t(std::clamp<int64_t>(v.start, 0, maxDayNumber));
    const uint16_t end = uint16_t(std::clamp<int64_t>(v.end, 0, maxDayNumber));
    return postDueRegelnIn(books, start, end);
}

void forgetRegelRunYear() { chosenYear() = 0; }

void postRegelnNow(Books& books, const std::vector<int>& ruleIndices, uint16_t day)
{
    for (int i : ruleIndices) postRegelBuchung(books, i, day);
    finishRun(books);
}
