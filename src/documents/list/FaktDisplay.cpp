/*
 * Builds the document list's display: run() tests documents against the chosen filter, the period
 * and the search words and hands the passing indices to the ListState. The setters and requests
 * only record what is wanted and drop the last result; the searches for marked articles and
 * deliverable orders wait until run() meets their filter. The period in context_ must be set
 * before the article search, because inPeriod() reads it. shown_, words_ and signature_ keep the
 * last result, so that a longer search text can be tested on the rows already found instead of on
 * the whole table.
 */
#include "documents/list/FaktDisplay.h"

#include "contacts/functions/PersonDisplayNames.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/settings/SecData.h"
#include "core/shell/MessageWindow.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/list/FaktListFilter.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/stock/OpenOrders.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/list/GroupFilter.h"
#include "framework/list/ListState.h"
#include "framework/list/WordMatcher.h"

#include <optional>
#include <unordered_map>

namespace {
Array arrayOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isArray() ? v->toArray() : Array();
}

// The kind test of filters 1 to 12.
bool kindPasses(int64_t filter, int kind)
{
    // The two range cases rely on the kinds from rechnung to letzteMahnung being numbered in
    // rising order. A filter without a case matches no document.
    switch (filter) {
    case FaktFilter::angebot: return kind == FaktKind::angebot;
    case FaktFilter::auftrag: return kind == FaktKind::auftrag;
    case FaktFilter::bestaetigung: return kind == FaktKind::bestaetigung;
    case FaktFilter::lieferschein: return kind == FaktKind::lieferschein;
    case FaktFilter::rechnung: return kind == FaktKind::rechnung;
    case FaktFilter::mahnungen: return kind >= FaktKind::erinnerung && kind <= FaktKind::letzteMahnung;
    case FaktFilter::bestellung: return kind == FaktKind::bestellung;
    case FaktFilter::gutschrift: return kind == FaktKind::gutschrift;
    case FaktFilter::brief: return kind == FaktKind::brief;
    case FaktFilter::rechnungBisMahnung: return kind >= FaktKind::rechnung && kind <= FaktKind::letzteMahnung;
    case FaktFilter::kind12: return kind == FaktKind::kind12;
    case FaktFilter::preisanfrage: return kind == FaktKind::preisanfrage;
    default: return false;
    }
}

// Relies on the kind filters forming one run of numbers; a filter placed inside that run without a
// case in kindPasses() would show an empty list.
bool isKindFilter(int64_t f) { return f >= FaktFilter::angebot && f <= FaktFilter::preisanfrage; }

// The payment-method figures the filters read, looked up once per method and pass.
struct Zahlarten {
    struct Terms {
        int64_t zahlfrist = 0, mahnfrist = 0;
        bool lastschrift = false;
    };
    // A method that is not found is cached too, with its figures at 0, which the overdue test
    // takes as no limit. The returned reference stays valid while further methods are added,
    // because an unordered_map does not move its elements.
    const Terms& of(int32_t link)
    {
        auto it = cache.find(link);
        if (it != cache.end()) return it->second;
        Terms t;
        if (std::optional<Dict> z = zahlart4Link(persons(), Link(uint32_t(link)))) {
            t.zahlfrist = dicLong(*z, KEY("Zahlfrist"));
            t.mahnfrist = dicLong(*z, KEY("Mahnfrist"));
            t.lastschrift = dicBool(*z, KEY("Lastschrift"));
        }
        return cache.emplace(link, t).first->second;
    }
    std::unordered_map<int32_t, Terms> cache;
};
} // namespace

// Reads the whole number at the start of the text and ignores what follows it: "  -12a" gives -12,
// "abc" gives 0. To run() a result of 0 means that no number was typed.
int64_t faktSearchNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace()) ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int64_t n = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        // Tested before the multiplication: up to this limit n * 10 + 9 still fits into 64 bits.
        // Further digits are dropped, and the negation at the end cannot overflow either.
        if (n > (INT64_MAX - 9) / 10) break;  // as large as it gets
        n = n * 10 + (text.at(i).unicode() - '0');
    }
    return negative ? -n : n;
}

void FaktDisplay::setFaktFilterPersLink(Link link)
{
    persLink_ = link;
    valid_ = false;
}

void FaktDisplay::requestMarkedArticles()
{
    markedArticlesRequested_ = true;
    valid_ = false;
}

void FaktDisplay::requestOpenOrders()
{
    openOrdersRequested_ = true;
    valid_ = false;
}

// run() writes its "AufnaeherFound" counts into these rows.
void FaktDisplay::setAufnaeherArray(const Array& rows)
{
    aufnaeher_ = rows;
    valid_ = false;
}

bool FaktDisplay::inPeriod(const FaktRecord& r) const
{
    const uint16_t d = r.kindDate();
    // A document without a day for its kind belongs to every period, so choosing a period does not
    // hide it. Both ends of the period are included.
    return d == 0 || (d >= context_.timeStart && d <= context_.timeEnd);
}

void FaktDisplay::findMarkedArticles(Documents& docs)
{
    markedArticleDocs_.clear();
    for (int i = 0; i < docs.count(); ++i) {
        const FaktRecord* r = docs.record(i);
        if (!inPeriod(*r)) continue;
        Dict d = docs.dict(i);
        // The stock operation leaves its finding as "Aktiv" in this dictionary. An old mark has to
        // go first, or it would be taken for a find.
        d.remove(KEY("Aktiv"));
        if (!isFakturVisible(d)) continue;
        const Array lines = arrayOf(d, KEY("FormArtklArray"));
        if (lines.isEmpty()) continue;
        fakturLagerOpArray(docs, i, lines, 100, LagerOp::markedArticles, 0);
        // The Link is kept and not the index, because indices shift when a row is removed.
        if (dicBool(d, KEY("Aktiv"))) markedArticleDocs_.insert(int64_t(r->f_link));
        d.remove(KEY("Aktiv"));  // the scratch mark is not kept
    }
    markedArticlesRequested_ = false;
    // The version is part of the signature, so raising it keeps run() from narrowing rows that
    // were chosen with the old set.
    ++version_;
}

void FaktDisplay::findOpenOrders(Documents& docs)
{
    std::vector<int> completable;
    recalcAuftragBestellt(docs, false, &completable);
    openOrderDocs_.clear();
    for (int i : completable) openOrderDocs_.insert(int64_t(docs.record(i)->f_link));
    openOrdersRequested_ = false;
    // Read after the recalculation, so that changes it makes to the store do not ask for another
    // one at the next pass.
    openOrdersGeneration_ = docs.store().generation();
    ++version_;
}

void FaktDisplay::run(ListState& state, Documents& docs, const Input& in)
{
    DocumentStore& store = docs.store();
    state.beginDisplay();  // finds changes made behind the store's back first
    const int n = store.count();
    const FaktListFigures& figures = store.listFigures();

    // The period and check boxes as the settings have them now.
    context_.timeStart = uint16_t(std::clamp<int64_t>(prefLong(KEY("FaktTimeStart"), 0), 0, 65535));
    // Clamped before the cast, since a value such as 70000 would otherwise wrap to 4464 in 16
    // bits. When neither end is set the period runs from 0 to 65535 and holds every day number.
    context_.timeEnd = uint16_t(std::clamp<int64_t>(prefLong(KEY("FaktTimeEnd"), 65535), 0, 65535));
    const bool showDone = prefBool(KEY("ShowErledigteFaktur"), false);
    // Either the access data or the user's own setting is enough to restrict the list to one
    // employee's documents.
    const bool restricted = dicBool(secData, KEY("ShowOnlyMARecords")) || prefBool(KEY("ShowOnlyOwnFakt"), false);
    const int64_t employee = dicLong(secData, KEY("MitarbeiterLink"));

    // Both searches stand after the period, which the article search reads, and before the
    // signature, which takes in the version they raise.
    if (in.filter == FaktFilter::markierteArtikel && markedArticlesRequested_) findMarkedArticles(docs);
    if (in.filter == FaktFilter::lieferbar && (openOrdersRequested_ || openOrdersGeneration_ != store.generation()))
        findOpenOrders(docs);

    const QStringList words = state.searchWords().words();
    const WordMatcher matcher(words);
    const int64_t number = faktSearchNumber(state.searchString());
    // What the last result must share with this pass, apart from the words, before its rows can be
    // reused.
    const Signature sig{in.filter, store.generation(), context_.timeStart, context_.timeEnd, showDone, restricted,
                        employee, int64_t(persLink_), version_};
    // Filters that read the time, another list or write messages test every document each time.
    const bool outside = in.filter == FaktFilter::ueberfaellig || in.filter == FaktFilter::personen
        || in.filter == FaktFilter::aufnaeher;
    // The condition filter reads the root's choice, which its chooser changes between passes.
    const bool choice = in.filter == FaktFilter::gruppenFilter || in.filter >= FaktFilter::firstGroup;
    // If "mül" left 40 rows, "müll" needs to test only those 40. A typed number rules this out
    // because numbers are compared for equality: document 123 need not be among the rows for 12,
    // yet must appear for 123. The same words again lead to a full pass.
    const bool narrowing = valid_ && !outside && !choice && number == 0 && !words.isEmpty() && words != words_
        && sig == signature_ && WordMatcher::narrows(words_, words);
    std::vector<int> candidates;
    // Taken over here because shown_ is cleared before the new rows are collected.
    if (narrowing) candidates.swap(shown_);

    PersonDisplayNames names;
    std::unordered_map<int64_t, QString> employeeNames;  // folded, per pass
    auto employeeName = [&](int64_t link) -> const QString& {
        auto it = employeeNames.find(link);
        if (it == employeeNames.end()) it = employeeNames.emplace(link, names.displayName(Link(link)).toCaseFolded()).first;
        return it->second;
    };
    auto search = [&](int i, const FaktRecord& r) {
        if (matcher.isEmpty()) return true;
        // A hit on one number is enough and skips the text. The gross sum is compared in whole
        // units, so 119 finds sums from 11900 to 11999 cents.
        if (number != 0) {
            if (number == r.fFakt_nr || number == r.fRech_nr() || number == r.fBuch_nr || number == r.fSum_brutto / 100
                || number == figures.row(store, i).srcFaktNr)
                return true;
        }
        const QString& text = store.preparedSearchText(i);
        if (matcher.matches(text)) return true;
        const int64_t who = figures.row(store, i).mitarbeiter;
        // Without an employee there is no name that could supply the words missing from the text.
        if (who == 0) return false;
        const QString& name = employeeName(who);
        // The words may be spread over both places: one can stand in the document's text and
        // another in the employee's name, but each has to be found in one of them.
        for (const QString& w : words)
            if (!text.contains(w) && !name.contains(w)) return false;
        return true;
    };
    auto visible = [&](int i, const FaktRecord& r) {
        // A row counts as deleted when either the record or the store says so.
        if (r.isDeleted() || store.isDeleted(i)) return false;
        return !restricted || figures.row(store, i).mitarbeiter == employee;
    };

    const int64_t today = todayDayNumber();
    const double nowSeconds = dateOfDateTime(programClock().now()).secondsSince2001;
    const int64_t fristAngebot = prefLong(KEY("FristAngebot"), 14);
    Zahlarten zahlarten;
    // The overdue test on the record and the store's figures.
    auto overdue = [&](int i, const FaktRecord& r) {
        const FaktListFigures::Row& f = figures.row(store, i);
        // A reminder takes over entirely: where there is one, only its time counts, in the last
        // line, even for a settled document or a draft. Without one, settled documents and drafts
        // (number 0) are not overdue.
        if (!r.has(FaktBit::erledigt) && !f.hasRemind() && r.fFakt_nr != 0) {
            const int kind = r.fStatus;
            // With the default of 14 an offer of day 100 is overdue from day 115 on, as 114 < 114
            // is still false. A term of 0 turns the test off.
            if (kind == FaktKind::angebot && fristAngebot != 0 && r.dateOld[0] + fristAngebot < today) return true;
            if (kind == FaktKind::rechnung) {
                if (f.valutaDay >= 0 && today > f.valutaDay) return true;
                const int64_t frist = zahlarten.of(r.fZahlartLink).zahlfrist;
                if (frist != 0 && r.dateOld[FaktKind::rechnung] + frist < today) return true;
            }
            if (kind >= FaktKind::erinnerung && kind <= FaktKind::letzteMahnung) {
                const int64_t frist = zahlarten.of(r.fZahlartLink).mahnfrist;
                // Counts from the day of the present reminder level, not from the invoice's day,
                // so each level starts its term anew.
                if (frist != 0 && r.dateOld[kind] + frist < today) return true;
            }
            return false;
        }
        return f.hasRemind() && nowSeconds > f.remindTime;
    };

    // The condition filter and the groups.
    std::optional<GroupFilter> groupPass;
    // Stays at -1 when the filter's group is not found, and passes() then shows nothing.
    int64_t oneGroupLink = -1;
    int64_t kindOnly = -1;
    const int groupPos = state.groupPositionOfFilter(in.filter);
    auto noCondition = [](const Dict&, const Dict&) { return false; };  // documents meet no person condition
    if (in.filter == FaktFilter::gruppenFilter) {
        groupPass.emplace(docs.root(), state.groupArray(), noCondition);
    } else if (in.filter >= FaktFilter::firstGroup && groupPos >= 0) {
        const Dict group = state.groupArray().at(groupPos).toDict();
        // A combination needs the evaluation by GroupFilter; for a plain group it is enough to
        // look for its Link in each document's set.
        if (dicBool(group, KEY("Combination"))) groupPass.emplace(docs.root(), state.groupArray(), noCondition);
        else oneGroupLink = dicLong(group, KEY("Link"));
    }
    if (groupPass) {
        const int64_t k = prefLong(KEY("FaktGroupFiltFormular"), 0);
        // The setting is one higher than the kind so that 0 can mean all kinds: 3 selects kind 2.
        if (k > 0) kindOnly = k - 1;
    }

    // Filter 20: the rows found are counted anew.
    const bool patchPass = in.filter == FaktFilter::aufnaeher;
    if (patchPass)
        for (const Value& v : aufnaeher_.items())
            if (v.isDict()) {
                // row shares its contents with the entry in aufnaeher_, so this removal and the
                // counting in patchMatch() reach the rows that are read again at the end.
                Dict row = v.toDict();
                row.remove(KEY("AufnaeherFound"));
            }
    // Stops at the first line and row that fit together, so a document raises the count of one row
    // at most. It counts and reports differences as it goes, which is why passes() calls it last,
    // after the other tests have let the document through.
    auto patchMatch = [&](int i) {
        const Dict d = store.dict(i);
        const Array lines = arrayOf(d, KEY("FormArtklArray"));
        for (const Value& lv : lines.items()) {
            if (!lv.isDict()) continue;
            const Dict line = lv.toDict();
            const QString bemerk = dicString(line, KEY("FormArtklBemerk"));
            for (const Value& rv : aufnaeher_.items()) {
                if (!rv.isDict()) continue;
                Dict row = rv.toDict();
                const QString nummer = dicString(row, KEY("Nummer"));
                // An empty number has to be skipped, since every text contains the empty string.
                if (nummer.isEmpty() || !bemerk.contains(nummer, Qt::CaseInsensitive)) continue;
                dicAddLong(row, KEY("AufnaeherFound"), 1);
                const QString name = dicString(d, KEY("Name")), bezeich = dicString(line, KEY("ArtklBezeich"));
                // The line's quantity is in hundredths: 500 becomes 5 pieces, to be compared with
                // the row's whole number. A difference is only reported; the document still
                // matches.
                const int64_t anzahl = dicLong(line, KEY("ArtklAnzahl")) / 100;
                if (dicLong(row, KEY("Anzahl")) != anzahl)
                    errList(fmt(QStringLiteral("%@: %@: Anzahl Import = %ld  Anzahl Bestellung = %ld"), name, bezeich,
                                dicLong(row, KEY("Anzahl")), anzahl));
                const int64_t ek = dicMoney(line, KEY("FormArtklEkNetto"));
                if (dicMoney(row, KEY("Einzelpreis")) != ek)
                    errList(fmt(QStringLiteral("%@: %@: EK Import = $ %@  EK Bestellung = $ %@"), name, bezeich,
                                QString::number(double(dicMoney(row, KEY("Einzelpreis"))) / 100, 'g'),
                                QString::number(double(ek) / 100, 'g')));
                return true;
            }
        }
        return false;
    };

    auto passes = [&](int i) -> bool {
        const FaktRecord& r = *store.record(i);
        const int64_t f = in.filter;
        // Has to come before visible(), which refuses deleted rows.
        if (f == FaktFilter::geloescht) return (r.isDeleted() || store.isDeleted(i)) && search(i, r);
        if (f == FaktFilter::empty13 || f == FaktFilter::empty25) return false;
        if (!visible(i, r)) return false;
        const bool done = r.has(FaktBit::erledigt);
        const bool doneOk = showDone || !done;
        switch (f) {
        case FaktFilter::all: return inPeriod(r) && doneOk && search(i, r);
        case FaktFilter::entwuerfe: return r.fFakt_nr == 0 && search(i, r);
        case FaktFilter::ueberfaellig: return inPeriod(r) && overdue(i, r) && search(i, r);
        case FaktFilter::lieferbar:
            return (r.fStatus == FaktKind::auftrag || r.fStatus == FaktKind::bestaetigung) && !done
                && openOrderDocs_.count(int64_t(r.f_link)) != 0 && search(i, r);
        case FaktFilter::personen:
            // Without a set person the marked persons count, within the period. A set person shows
            // documents of any period, with settled ones only when the check box allows them.
            if (persLink_ == 0)
                return inPeriod(r) && in.markedPersons.contains(int64_t(r.fPersLink)) && search(i, r);
            return uint32_t(r.fPersLink) == uint32_t(persLink_) && doneOk && search(i, r);
        case FaktFilter::markierteArtikel:
            return inPeriod(r) && markedArticleDocs_.count(int64_t(r.f_link)) != 0 && search(i, r);
        case FaktFilter::lastschrift: return doneOk && zahlarten.of(r.fZahlartLink).lastschrift && search(i, r);
        case FaktFilter::aufnaeher: return !done && search(i, r) && patchMatch(i);
        case FaktFilter::geaendert: return dicBool(store.dict(i), KEY("Changed")) && search(i, r);
        case FaktFilter::nichtSynchron: {
            const Dict d = store.dict(i);
            return (d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"))) && search(i, r);
        }
        case FaktFilter::markiert: return store.isMarked(i) && search(i, r);
        default: break;
        }
        // The kind and group filters below share this test of period and settled state; the cases
        // above each make their own choice of the two.
        if (!inPeriod(r) || !doneOk) return false;
        if (isKindFilter(f)) return kindPasses(f, r.fStatus) && search(i, r);
        if (groupPass) {
            // The cheap comparison of the kind comes before the search and the group conditions.
            if (kindOnly >= 0 && r.fStatus != kindOnly) return false;
            return search(i, r) && groupPass->passes(store.dict(i));
        }
        if (oneGroupLink < 0 || !search(i, r)) return false;
        const Value* g = store.dict(i).find(KEY("GroupIdxSet"));
        return g && g->isIndexSet() && g->toIndexSet().contains(uint64_t(oneGroupLink));
    };

    shown_.clear();
    if (narrowing) {
        // The candidates are already in rising order, so both branches list the documents in table
        // order.
        for (int i : candidates)
            if (store.contains(i) && passes(i)) shown_.push_back(i);
    } else {
        shown_.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            if (passes(i)) shown_.push_back(i);
    }
    if (patchPass) {
        QString missing;
        // A row still without a count was met by no document that passed this filter, search words
        // included; its number goes into one common message.
        for (const Value& v : aufnaeher_.items())
            if (v.isDict() && dicLong(v.toDict(), KEY("AufnaeherFound")) == 0)
                missing += fmt(QStringLiteral(" %@,"), dicString(v.toDict(), KEY("Nummer")));
        if (!missing.isEmpty()) errList(QStringLiteral("Für folgende Nummern gibt es keine Aufträge:") + missing);
    }
    for (int i : shown_) state.appendToDisplay(i);
    state.endDisplay();
    valid_ = true;
    // Stored together with the rows they describe, so the next call can tell whether shown_ may be
    // narrowed.
    signature_ = sig;
    words_ = words;
}
