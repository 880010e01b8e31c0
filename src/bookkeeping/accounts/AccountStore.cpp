/*
 * Keeps the chart of accounts: creating, marking, moving, sorting and finding account records,
 * each of which has a dictionary for its texts and rarer values. Sorting first turns every account
 * into a comparable key, orders indices by these keys and then rearranges the table; comparing two
 * single accounts uses the same keys and tie-breaks, so both agree. Lookups by Link go through an
 * index that is rebuilt on demand when the table's generation has moved, while the other searches
 * walk the records. Deleted records stay in the table until removed, so each search decides for
 * itself whether to skip them.
 */
#include "bookkeeping/accounts/AccountStore.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/journal/BuchSortKeys.h"
#include "bookkeeping/records/ListLinks.h"
#include "bookkeeping/records/TableEntries.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "framework/store/StampTime.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// What compareKonto orders an account by under one sort code.
struct KontoKey {
    // 128 bits wide because codes 10 and 11 multiply a 64-bit sum by up to 10000. Fields a sort
    // code does not fill keep their defaults and compare equal.
    __int128 number = 0;
    int64_t secondary = 0;
    QString text;  // for the text codes, compared case-folded
};

int sign128(__int128 a, __int128 b) { return (a > b) - (a < b); }

// A time as an integer sort key; a missing entry or one that is not a date counts as 0.0 seconds.
int64_t moment(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return orderedBits(v && v->isDate() ? v->toDate().secondsSince2001 : 0.0);
}
} // namespace

bool isVorsteuerKonto(const Dict& d) { return dicBool(d, KEY("VorsteuerKonto")); }

AccountStore::AccountStore(Books& books)
    : TableStore(QStringLiteral("Konto"), &recordList(ListKonto), offsetof(KontoRecord, kDicIdx),
                 offsetof(KontoRecord, ktoLink)),
      books_(books)
{
}

const KontoRecord* AccountStore::record(int index) const
{
    return contains(index) ? table()->record<KontoRecord>(index) : nullptr;
}

KontoRecord* AccountStore::record(int index) { return contains(index) ? table()->record<KontoRecord>(index) : nullptr; }

const LinkLookup& AccountStore::lookup() const
{
    // Filled lazily, even from const callers. Only a new generation causes a rebuild, so a Link
    // changed in a record without one would not be found. Records go in by ascending index,
    // deleted ones included, and the first holder of a duplicate Link wins.
    if (!lookup_.isFor(generation())) {
        lookup_.clear(generation());
        for (int i = 0; i < count(); ++i) lookup_.add(record(i)->ktoLink, i);
    }
    return lookup_;
}

// ---- Store operations

Link AccountStore::nextKontoLink()
{
    return nextCounterLink(*this, QStringLiteral("Konto-Zähler am Anschlag. Bitte Quenholt Software anrufen"),
                           QStringLiteral("Konten"));
}

int AccountStore::newKontoEntry(const KontoRecord* tplRec, const Dict* tplDic, bool withLink)
{
    syncServices().warnNotConnected(QStringLiteral("Kontonummern"));
    const Link link = withLink ? nextKontoLink() : 0;
    // A Link of 0 means the counter gave none; the call ends before anything is appended.
    if (withLink && link == 0) return -1;
    int at = -1;
    KontoRecord* r = appendEntry(*this, tplRec, tplDic, link, &KontoRecord::kDicIdx, &KontoRecord::ktoLink,
                                 QStringLiteral("Das Konto"), &at);
    if (!r) return -1;
    if (!tplRec) {
        // The user's order counts from 1, so an account appended at index 0 gets position 1; the
        // cap keeps the value within 16 bits. With a template, its own position and currency flag
        // stay.
        r->listPosition = int16_t(std::min(at + 1, 0x7FFF));
        if (tavo.euro) r->b |= kontoAnfEuro;
    }
    // Without a new Link there is neither a creation time nor a change mark, so such a caller has
    // to set both itself, as createDefaultKonten does.
    if (withLink) {
        dict(at).set(KEY("CreateTime"), stampNow());
        markKontoChanged(at);
    }
    return at;
}

void AccountStore::markKontoChanged(int index)
{
    if (!contains(index)) return;
    setChanged(index);
    if (g.protocol || g.debug)
        logMessage(fmt(QStringLiteral("Konto %lX geändert"), int64_t(uint32_t(record(index)->ktoLink))));
}

void AccountStore::deleteKontoEntry(int index, bool soft)
{
    deleteEntry(*this, index, soft, [this](int i) { markKontoChanged(i); });
}

void AccountStore::moveKontoEntry(int from, int to)
{
    // A refused move returns here, so the list is not marked changed for nothing.
    if (!moveEntry(*this, from, to, &KontoRecord::listPosition)) return;
    tableReordered();
    setListChanged(true);
}

namespace {
KontoKey kontoKey(const AccountStore& s, const Books& books, int index, int code)
{
    KontoKey k;
    const KontoRecord* r = s.record(index);
    const Dict d = s.dict(index);
    auto text = [&](Key key) { k.text = dicString(d, key); };
    // Cut to whole hundredths before comparing: 1.231 and 1.239 both become 123 and count as
    // equal, leaving the order to the tie-breaks.
    auto hundredths = [&](Key key) { k.number = __int128(int64_t(dicDouble(d, key) * 100)); };
    switch (code) {
    case 0: k.number = r->listPosition; break;
    case 1:
        k.number = moment(d, KEY("ChangeTime"));
        // Breaks ties between equal change times: 3 with both entries, 2 with "ChangeSet" alone, 1
        // with "SyncArray" alone, 0 with neither.
        k.secondary = (d.contains(KEY("ChangeSet")) ? 2 : 0) + (d.contains(KEY("SyncArray")) ? 1 : 0);
        break;
    case 2: k.number = r->datev_nr; break;
    case 4: text(KEY("Name")); break;
    case 5: text(KEY("Abk")); break;
    case 6: {
        const ProfitRecord* g = books.gruppen().record(books.gruppen().findGruppeByLink(r->gruppeLink, 0));
        // Accounts whose group is not found sort as if the group number were 0.
        k.number = g ? g->nr : 0;
        break;
    }
    case 7: k.number = r->stand; break;
    case 8: k.number = s.kontoAnfang(index); break;
    case 9: k.number = r->summe; break;
    // The business part, with priv_proz in hundredths of a percent. The division by 10000 is left
    // out because it would not alter the order and would lose digits: a sum of 5000 with priv_proz
    // 2500 gives 37500000 here and 12500000 under code 11.
    case 10: k.number = __int128(r->summe) * (10000 - r->priv_proz); break;
    case 11: k.number = __int128(r->summe) * r->priv_proz; break;
    // The column depends on the view: a yes-or-no flag for money accounts, the private share for
    // contra accounts.
    case 12: k.number = tavo.showGeldkonten ? ((r->b & kontoPrivatGeld) ? 1 : 0) : r->priv_proz; break;
    case 13: k.number = r->umst_satz; break;
    case 14: k.number = r->umst_betrag(); break;
    case 15: text(KEY("Bemerk")); break;
    case 17: k.number = moment(d, KEY("CreateTime")); break;
    case 18: k.number = uint32_t(r->ktoLink); break;
    case 19: hundredths(KEY("ProzAnteil")); break;
    case 20: hundredths(KEY("SumDividende")); break;
    case 21: text(KEY("WKN")); break;
    case 22: hundredths(KEY("PerformanceAkt")); break;
    case 23: hundredths(KEY("Performance1")); break;
    case 24: hundredths(KEY("Performance3")); break;
    case 25: hundredths(KEY("Performance10")); break;
    case 26: hundredths(KEY("Performance15")); break;
    case 27: hundredths(KEY("FondAnteile")); break;
    // A code without a case leaves all keys equal, so the display column and the Link alone
    // decide.
    default: break;
    }
    return k;
}

// Ascending order of two keys, then the display column, then the Link.
int compareKontoKeys(const KontoKey& a, const KontoRecord& ra, const KontoKey& b, const KontoRecord& rb, bool down)
{
    int c = sign128(a.number, b.number);
    if (c == 0) c = sign128(a.secondary, b.secondary);
    if (c == 0) {
        c = compareFolded(a.text, b.text);
    }
    // Only the key comparison is turned round; the tie-breaks below stay ascending in both
    // directions.
    if (down) c = -c;
    if (c == 0) c = sign128(ra.disp, rb.disp);
    // Compared unsigned, so a Link with its top bit set comes after the smaller ones. As the last
    // criterion it gives accounts with different Links a fixed order, which std::sort, not being
    // stable, would not guarantee for equal ones.
    if (c == 0) c = sign128(uint32_t(ra.ktoLink), uint32_t(rb.ktoLink));
    return c;
}
} // namespace

int AccountStore::compareKonto(int a, int b) const
{
    if (!contains(a) || !contains(b) || a == b) return 0;
    // The low seven bits carry the code, the higher ones are ignored. Code 0, the user's own
    // order, has no descending form.
    const int code = table()->sortCode & 127;
    const bool down = code != 0 && table()->sortDirection;
    return compareKontoKeys(kontoKey(*this, books_, a, code), *record(a), kontoKey(*this, books_, b, code),
                            *record(b), down);
}

void AccountStore::sortKonten(int sortCode)
{
    const int64_t start = msClock();
    RecordListHeader* h = table();
    h->sortCode = int16_t(sortCode);
    const int code = sortCode & 127;
    // Cleared before the direction is read for the comparison below, so the user's order always
    // comes out ascending.
    if (code == 0) h->sortDirection = 0;
    const int n = count();
    std::vector<KontoKey> keys(static_cast<size_t>(n));
    // Each key is built once up front, since building it reads the dictionary and the comparison
    // runs many times. Keys and records are both addressed by old index, which holds because no
    // record moves until the order is complete.
    for (int i = 0; i < n; ++i) keys[size_t(i)] = kontoKey(*this, books_, i, code);
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    const bool down = h->sortDirection;
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return compareKontoKeys(keys[size_t(x)], *record(x), keys[size_t(y)], *record(y), down) < 0;
    });
    applyOrder<KontoRecord>(*this, order);
    // The order vector is given away here, so the records have to be rearranged from it first.
    recordsReordered(std::move(order));
    setListChanged(true);
    if (g.protocol) logMessage(fmt(QStringLiteral("Sort %ld Konten %ld = %lld ms"), n, sortCode, msClock() - start));
}

// ---- Lookups

int AccountStore::findKontoByLink(Link link, bool quiet) const
{
    const int i = lookup().find(link);
    // Link 0 stands for no account and is never reported as missing.
    if (i < 0 && link != 0 && !quiet && (g.master || g.debug)) errBox(QStringLiteral("Konto-Link nicht gefunden"));
    return i;
}

int AccountStore::findKontoByNr(int32_t number, bool warn, int except) const
{
    for (int i = count() - 1; i >= 0; --i) {
        const KontoRecord* r = record(i);
        // With duplicate numbers the later record is found. An account can pass its own index as
        // `except` to learn whether another one uses its number; -1 leaves none out.
        if (i != except && !(r->bit & recordDeleted) && r->datev_nr == number) return i;
    }
    if (warn) errBox(fmt(QStringLiteral("Konto Nr. %ld|ist nicht in der Liste"), number));
    return -1;
}

Link AccountStore::findKontoLinkByKind(int kind) const
{
    for (int i = 0; i < count(); ++i) {
        const KontoRecord* r = record(i);
        // Inactive accounts are passed over as well, unless the settings show them.
        if ((r->bit & recordDeleted) || !kontoVisible(*r, true)) continue;
        const bool geld = (r->b & kontoGeldkto) != 0, income = (r->b & kontoEinnahme) != 0;
        // Any kind other than 0, 1 or 2 is treated as 3, expense.
        const bool fits = kind == 0 ? geld : kind == 1 ? !geld : kind == 2 ? income : !geld && !income;
        if (fits) return uint32_t(r->ktoLink);
    }
    // The fallback ignores the kind and may name a deleted or hidden account, so callers can rely
    // only on a Link from a non-empty list.
    return count() > 0 ? Link(uint32_t(record(0)->ktoLink)) : 0;
}

bool AccountStore::kontoVisible(const KontoRecord& r, bool checkInaktiv) const
{
    // The dictionary is reached through the record's own index, so a record is enough and its
    // place in the table need not be known. Inactive accounts drop out even while hidden ones are
    // shown, because this test comes first.
    if (checkInaktiv && !prefBool(KEY("ShowKontoInaktive"), false)) {
        const Value d = dicts().at(r.kDicIdx);
        if (d.isDict() && dicBool(d.toDict(), KEY("Inaktiv"))) return false;
    }
    if (books_.view().showHidden) return true;
    return !(r.b & kontoHide);
}

QString AccountStore::kontoLabel(int index) const
{
    if (!contains(index)) return QStringLiteral("!Konto fehlt!");
    const Dict d = dict(index);
    const QString abk = dicString(d, KEY("Abk"));
    if (!abk.isEmpty()) return abk;
    const QString name = dicString(d, KEY("Name"));
    if (!name.isEmpty()) return name;
    return fmt(QStringLiteral("Konto %ld"), record(index)->datev_nr);
}

int64_t AccountStore::kontoAnfang(int index) const
{
    const KontoRecord* r = record(index);
    if (!r) return 0;
    // The record's flag tells which currency the opening balance was entered in. It is converted
    // on each reading, and the stored amount stays as it is.
    return convertCurrency(dicMoney(dict(index), KEY("Anfang")), (r->b & kontoAnfEuro) ? 1 : 0, tavo.euro);
}

int AccountStore::inputVatAccount() const
{
    for (int i = 0; i < count(); ++i)
        if (!(record(i)->bit & recordDeleted) && isVorsteuerKonto(dict(i))) return i;
    return -1;
}

bool AccountStore::isInputVatAccount(int index) const { return contains(index) && isVorsteuerKonto(dict(index)); }

std::vector<AccountStore::GroupChoice> AccountStore::fillGruppePopup(bool moneyGroups, Link selected, int* position) const
{
    std::vector<GroupChoice> choices;
    if (position) *position = 0;
    const AccountGroupStore& groups = books_.gruppen();
    for (int i = 0; i < groups.count(); ++i) {
        const ProfitRecord* g = groups.record(i);
        if ((g->bit & recordDeleted) || (g->geld != 0) != moneyGroups) continue;
        // The position counts pop-up entries, not groups, so it is taken before the entry is
        // added. With groups money, contra, money, choosing the third gives position 1 but
        // groupIndex 2.
        if (position && selected != 0 && uint32_t(g->p_link) == uint32_t(selected)) *position = int(choices.size());
        choices.push_back({fmt(QStringLiteral("%02ld %@"), g->nr, dicString(groups.dict(i), KEY("Name"))), i});
    }
    return choices;
}

// ---- The default chart

bool AccountStore::createDefaultKonten()
{
    AccountGroupStore& groups = books_.gruppen();
    // Records in either list stop the set-up, because the fixed Links below could collide with
    // theirs.
    if (count() > 0 || groups.count() > 0) return false;
    // Fixed Links, the same on every station: two machines that both make the
    // default chart make the same records, and the accounts find their groups.
    auto account = [&](int pos, int32_t nr, const QString& name, const QString& abk, uint16_t flags) {
        KontoRecord r{};
        r.listPosition = int16_t(pos);
        r.datev_nr = nr;
        // These are the Links of the two groups made at the end of this function.
        r.gruppeLink = pos <= 10 ? 1 : 2;
        // Position and Link are the same number. The asset set-up looks for its input-VAT account
        // under Link 31, so renumbering would break that.
        r.ktoLink = pos;
        r.b = uint16_t(flags | (tavo.euro ? kontoAnfEuro : 0));
        Dict d;
        dicSetLong(d, KEY("Link"), pos);
        dicSetString(d, KEY("Name"), name);
        dicSetString(d, KEY("Abk"), abk);
        d.set(KEY("CreateTime"), stampNow());
        if (flags & kontoEinnahme) d.set(KEY("Color"), Value(Color{1, 0, 0, 1}));
        if (pos == 31) dicSetBool(d, KEY("VorsteuerKonto"), true);
        // The Link comes with the template and no new one is drawn; that is why the creation time
        // and the change mark are set here.
        const int at = newKontoEntry(&r, &d, false);
        if (at >= 0) markKontoChanged(at);
    };
    for (int pos = 1; pos <= 31; ++pos) {
        if (pos <= 10) {
            const QString n = fmt(QStringLiteral("Geldkonto %02ld"), pos);
            account(pos, 1000 + pos, n, n, kontoGeldkto);
        } else if (pos == 25) {
            account(pos, 4015, QStringLiteral("Einnahme"), QStringLiteral("Einnahme"), kontoEinnahme);
        } else if (pos == 31) {
            account(pos, 4021, QStringLiteral("Mehrwertsteuer Solo"), QStringLiteral("MwstSolo"), 0);
        } else {
            const QString n = fmt(QStringLiteral("Gegenkonto %02ld"), pos);
            // Position 11 becomes 4001 and position 30 becomes 4020; the numbers 4015 and 4021 of
            // the two special accounts continue the same series.
            account(pos, 4000 + pos - 10, n, n, 0);
        }
    }
    auto group = [&](int32_t link, int32_t nr, int16_t geld, const QString& name) {
        ProfitRecord r{};
        r.nr = nr;
        r.geld = geld;
        r.listPosition = int16_t(link);
        r.p_link = link;
        Dict d;
        dicSetLong(d, KEY("Link"), link);
        dicSetString(d, KEY("Name"), name);
        const int at = groups.newProfitEntry(&r, &d, false);
        if (at >= 0) groups.markProfitChanged(at);
    };
    group(1, 10, 1, QStringLiteral("Standard Geldkontengruppe"));
    group(2, 40, 0, QStringLiteral("Standard Gegenkontengruppe"));
    return true;
}
