/*
 * Carries out the list's commands on the chart: sorting, creating, copying, deleting, colouring,
 * grouping and moving accounts. Callers pass record indices or Links; since sorting and moving
 * shift indices, the longer operations hold on to Links and look the index up again before each
 * step. Edits go straight into the record or its dictionary, and markKontoChanged then queues the
 * account for the other machines. Totals are recalculated once after a loop, not per account.
 * Moving accounts on a networked machine also rewrites one special deleted account that carries
 * the whole order.
 */
#include "bookkeeping/accountlist/KontoCommands.h"

#include "bookkeeping/Books.h"
#include "core/access/RecordAccess.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "framework/list/CellValues.h"
#include "framework/store/Link.h"

#include <algorithm>

namespace {
struct SortEntry {
    const char* column;
    int code;
};
// The codes are what sortKonten receives, so they must not be renumbered here alone. They have a
// gap at 3 and do not follow the order of the entries. Some idents, such as "Name" and "WKN", have
// no KontoColumn.
constexpr SortEntry sortCodes[] = {
    {"Pos", 0},           {"ChangeTime", 1},     {"Nr", 2},             {"Name", 4},           {"Abkuerzung", 5},
    {"Gruppe", 6},        {"Aktuell", 7},        {"Anfang", 8},         {"Gesamt", 9},         {"Geschaeft", 10},
    {"Privat", 11},       {"Anteil", 12},        {"Mwst", 13},          {"Mwstbetrag", 14},    {"Remark", 15},
    {"Einnahmetyp", 16},  {"CreateTime", 17},    {"Link", 18},          {"ProzAnteil", 19},    {"SumDividende", 20},
    {"WKN", 21},          {"PerformanceAkt", 22}, {"Performance1", 23}, {"Performance3", 24},  {"Performance10", 25},
    {"Performance15", 26}, {"FondAnteile", 27},
};
} // namespace

int kontoSortCodeOfColumn(const QString& ident)
{
    for (const SortEntry& e : sortCodes)
        if (ident == QLatin1String(e.column)) return e.code;
    return -1;
}

bool sortKontenByColumn(Books& books, const QString& ident, bool ascending)
{
    const int code = kontoSortCodeOfColumn(ident);
    if (code < 0) return false;
    Dict root = books.root();
    Dict base = dicDict(root, KEY("KontoBaseDic"));
    // On the first sort the dictionary does not exist yet, so it is hung into the root before the
    // two settings are written to it.
    if (!root.contains(KEY("KontoBaseDic"))) root.set(KEY("KontoBaseDic"), Value(base));
    dicSetString(base, KEY("SortKey"), ident);
    dicSetBool(base, KEY("SortReverse"), ascending);
    AccountStore& konten = books.konten();
    konten.table()->sortDirection = ascending ? 0 : 1;
    konten.sortKonten(code);
    return true;
}

int newKonto(Books& books, bool money)
{
    AccountStore& konten = books.konten();
    const int at = konten.newKontoEntry(nullptr, nullptr, true);
    if (at < 0) return -1;
    KontoRecord* r = konten.record(at);
    // The flag is set or cleared explicitly, so the kind does not depend on what newKontoEntry
    // starts with. The other bits stay.
    r->b = uint16_t(money ? (r->b | kontoGeldkto) : (r->b & ~kontoGeldkto));
    return at;
}

int duplicateKonto(Books& books, int index)
{
    AccountStore& konten = books.konten();
    const KontoRecord* source = konten.record(index);
    if (!source) return -1;
    // Copied by value, because the changes below must not reach the source account.
    KontoRecord tpl = *source;
    tpl.bit = uint16_t(tpl.bit & ~(recordMark | recordDeleted));
    // The position is a 16-bit field: with 40 accounts the copy gets 41, and beyond 32767 it stays
    // at 32767 instead of turning negative.
    tpl.listPosition = int16_t(std::min(konten.count() + 1, 0x7FFF));
    // A deep copy, so that removing keys does not strip them from the source as well.
    Dict d = konten.dict(index).deepCopy();
    // These describe the state of the source, not its content. A copied "Order" would also let
    // writeKontoOrderCarrier take the copy for the order carrier.
    for (Key k : {KEY("Deleted"), KEY("Changed"), KEY("OpenDialog"), KEY("Order"), KEY("Mark"), KEY("ChangeTime")})
        d.remove(k);
    return konten.newKontoEntry(&tpl, &d, true);
}

int64_t bookingsOfKonto(const Books& books, Link link, bool recurring)
{
    const BookingStore& list = recurring ? books.rules() : books.bookings();
    // Records keep Links as signed 32-bit numbers, so the Link is converted the same way before
    // comparing.
    const int32_t l = int32_t(uint32_t(link));
    int64_t n = 0;
    for (int i = 0; i < list.count(); ++i) {
        const BuchRecord* r = list.record(i);
        // A booking that names the account on both sides counts once.
        if (!(r->bit & recordDeleted) && (r->geldLinkNew == l || r->gegenLinkNew == l)) ++n;
    }
    return n;
}

KontoDeleteResult deleteKonten(Books& books, const std::vector<int>& indices)
{
    AccountStore& konten = books.konten();
    KontoDeleteResult result;
    // Links first: a deleted account keeps its place, but a message names the account as it was asked.
    std::vector<Link> links;
    for (int i : indices)
        if (konten.contains(i)) links.push_back(konten.linkAt(i));
    for (Link link : links) {
        const int i = konten.findKontoByLink(link, true);
        if (i < 0) continue;
        const QString name = dicString(konten.dict(i), KEY("Name"));
        // Tested before the bookings are counted, so this account is refused even when nothing
        // uses it.
        if (konten.isInputVatAccount(i)) {
            result.refusals << fmt(QStringLiteral("Konto \"%@\"|darf nicht gelöscht werden."), name);
            continue;
        }
        const int64_t bookings = bookingsOfKonto(books, link, false), rules = bookingsOfKonto(books, link, true);
        if (bookings == 0 && rules == 0) {
            // With true the entry stays in the chart and is only flagged; KontoEdit::cancel passes
            // false to remove it for good.
            konten.deleteKontoEntry(i, true);
            ++result.deleted;
            continue;
        }
        // Only one of the two counts is named, ordinary bookings first: 3 bookings and 2 rules
        // report 3 "Buchungen", 0 and 2 report 2 "regelmäßige Buchungen".
        result.refusals << fmt(QStringLiteral("Konto \"%@\"|kann nicht gelöscht werden, weil es noch %ld %@Buchungen enthält."),
                               name, bookings > 0 ? bookings : rules,
                               bookings > 0 ? QString() : QStringLiteral("regelmäßige "));
    }
    if (result.deleted > 0) books.totals().calcKontoSummen(false);
    return result;
}

void resendKonten(Books& books, const std::vector<int>& indices)
{
    for (int i : indices) books.konten().markKontoChanged(i);
}

// The colour is stored as four float components from 0 to 1. No sum depends on it, so the totals
// are left alone.
void setKontoColor(Books& books, const std::vector<int>& indices, const QColor& color)
{
    AccountStore& konten = books.konten();
    for (int i : indices) {
        if (!konten.contains(i)) continue;
        Dict d = konten.dict(i);
        if (color.isValid())
            d.set(KEY("Color"), Value(Color{float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())}));
        else
            d.remove(KEY("Color"));
        konten.markKontoChanged(i);
    }
}

// This only switches the flag on; it is taken off again through the account dialog.
void setKontenInaktiv(Books& books, const std::vector<int>& indices)
{
    AccountStore& konten = books.konten();
    for (int i : indices) {
        if (!konten.contains(i)) continue;
        Dict d = konten.dict(i);
        dicSetBool(d, KEY("Inaktiv"), true);
        konten.markKontoChanged(i);
    }
    books.totals().calcKontoSummen(false);
}

bool moveKonten(Books& books, const std::vector<Link>& dragged, Link before)
{
    AccountStore& konten = books.konten();
    // A drop onto one of the dragged accounts goes before the next account that is not dragged.
    auto isDragged = [&](Link l) { return std::find(dragged.begin(), dragged.end(), l) != dragged.end(); };
    // If every account from there to the end is dragged too, the target becomes 0 and the block
    // goes to the end.
    if (before != 0 && isDragged(before)) {
        int t = konten.findKontoByLink(before, true);
        while (t >= 0 && t < konten.count() && isDragged(konten.linkAt(t))) ++t;
        before = t >= 0 && t < konten.count() ? konten.linkAt(t) : 0;
    }
    bool moved = false;
    for (Link link : dragged) {
        const int from = konten.findKontoByLink(link, true);
        if (from < 0) continue;
        const int target = before != 0 ? konten.findKontoByLink(before, true) : -1;
        // Taking an account out shifts those behind it down by one, hence target - 1 when it comes
        // from the front. Dragging B and C before E in A B C D E moves B from 1 to 3 (A C D B E),
        // then C from 1 to 3 (A D B C E). The target is looked up anew each time, which keeps the
        // dragged order.
        int to = target < 0 ? konten.count() - 1 : (from < target ? target - 1 : target);
        if (to == from) continue;
        konten.moveKontoEntry(from, to);
        moved = true;
    }
    // If every account was already in place, no new order is sent.
    if (moved && ownStation() > 0) writeKontoOrderCarrier(books);
    return moved;
}

int writeKontoOrderCarrier(Books& books)
{
    AccountStore& konten = books.konten();
    int at = -1;
    // The first account with an "Order" is used again, so repeated moves do not pile up carriers.
    for (int i = 0; i < konten.count() && at < 0; ++i)
        if (konten.dict(i).contains(KEY("Order"))) at = i;
    if (at < 0) at = konten.newKontoEntry(nullptr, nullptr, true);
    if (at < 0) return -1;
    KontoRecord* r = konten.record(at);
    // Deletion is noted in the record bit and in the dictionary, as readers accept either sign. It
    // keeps the carrier out of the list except under the Deleted filter.
    r->bit = uint16_t((r->bit | recordDeleted) & ~recordMark);
    Dict d = konten.dict(at);
    dicSetBool(d, KEY("Deleted"), true);
    dicSetString(d, KEY("Name"), QStringLiteral("---- Order Tab ----"));
    Array order;
    order.reserve(konten.count());
    // Going through uint32_t keeps a Link with its top bit set positive in the 64-bit value. The
    // carrier's own Link is in the array too.
    for (int i = 0; i < konten.count(); ++i) order.append(Value::int64(int64_t(uint32_t(konten.record(i)->ktoLink))));
    d.set(KEY("Order"), Value(order));
    konten.markKontoChanged(at);
    return at;
}

std::vector<KontoGroupItem> kontoGroupItems(const Books& books, bool money)
{
    std::vector<KontoGroupItem> items;
    for (const AccountStore::GroupChoice& c : books.konten().fillGruppePopup(money, 0, nullptr))
        items.push_back({c.title, c.groupIndex, recordTextColor(books.gruppen().dict(c.groupIndex))});
    return items;
}

bool setKontengruppe(Books& books, const std::vector<int>& indices, int groupIndex)
{
    AccountStore& konten = books.konten();
    const ProfitRecord* group = books.gruppen().record(groupIndex);
    // False here means that the group does not exist and nothing was changed, not only that no
    // account was refused.
    if (!group) return false;
    bool refused = false;
    for (int i : indices) {
        if (!konten.contains(i)) continue;
        if (konten.isInputVatAccount(i)) {
            refused = true;
            continue;
        }
        konten.record(i)->gruppeLink = group->p_link;
        konten.markKontoChanged(i);
    }
    books.totals().calcKontoSummen(false);
    return refused;
}
