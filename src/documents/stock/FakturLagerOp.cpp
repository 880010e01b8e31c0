/*
 * Runs one stock operation on a document line, a list of lines or the members of a bundle.
 * fakturLagerOp finds the line's article, works out the quantity and lets apply do the operation;
 * for a bundle it goes on to fakturLagerOpArray, which calls it again for each member. The results
 * are added up on the way back, and their meaning depends on the operation: a number of lines, a
 * quantity, or 0 where the effect lies in the changed records. Quantities are whole numbers in
 * hundredths, so 100 is one piece.
 */
#include "documents/stock/FakturLagerOp.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Money.h"
#include "core/units/Vat.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/LinePrices.h"
#include "documents/stock/PurchaseOrderRun.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "forms/layout/LayState.h"
#include "forms/layout/RecordContext.h"

#include <algorithm>

namespace {
// The quantity of the line for an operation: of the items, without its days.
int64_t lineQuantity(const Dict& line, int64_t factor)
{
    // The factor is in hundredths too: 250 with factor 300 gives 750. The division drops the
    // remainder, so 250 with factor 33 gives 82.
    int64_t q = dicLong(line, KEY("ArtklAnzahl")) * factor / 100;
    // The stored quantity includes the days: two items for three days are 600 with 300 days, and
    // 600 * 100 / 300 gives 200 again. Without days there is nothing to divide by.
    if (const int64_t days = dicLong(line, KEY("FormArtklTage")); days != 0) q = q * 100 / days;
    return q;
}

// Trailing zeros are left out: 250 becomes "2.5" and 300 becomes "3".
QString hundredthsText(int64_t v) { return QString::number(double(v) / 100.0, 'g', 12); }

// What one operation works on. It holds references and is valid only during the call of
// fakturLagerOp that made it; q is already multiplied by the factor and freed of days.
struct OpContext {
    Documents& docs;
    int docIndex;
    Dict& line;
    Dict& article;
    int articleIndex;
    int64_t q;
};

int64_t commission(OpContext& c, bool credit)
{
    const FaktRecord* r = c.docs.record(c.docIndex);
    const Link supplier = liefLong(c.article, 1, KEY("LiefLink"));
    // Nothing is booked for goods not available, for an article without a supplier link, or when
    // the supplier is the very person the document is for.
    if (dicBool(c.line, KEY("FormArtklNichtDa")) || supplier == 0 || supplier == r->fPersLink) return 0;
    int64_t amount = lineVkBrutto(c.line, dicBool(c.article, KEY("Euro")), c.q);
    Dict d = c.docs.dict(c.docIndex);
    if (r->has(FaktBit::rabatt) && !dicBool(c.article, KEY("NoRabatt")))
        amount -= mulPercent(amount, dicDouble(d, KEY("RabProz")));
    // The two directions mirror each other in "Gewinn" and "Verkauft", so taking back the same
    // amount and quantity restores both sums.
    dicAddMoney(c.article, KEY("Gewinn"), credit ? amount : -amount);
    dicAddLong(c.article, KEY("Verkauft"), credit ? c.q : -c.q);
    articles().store().setChanged(c.articleIndex);
    c.docs.record(c.docIndex)->set(FaktBit::autor_bez, true);
    markFakturChanged(c.docs, d);
    return 0;
}

// Adds a service line to the document's "DLBrutto" and "DLNetto". Since it only adds, a second run
// over the same lines doubles the sums unless they are cleared in between.
int64_t serviceSums(OpContext& c)
{
    if (artklType(c.article) != typeDienstleistung) return 0;
    const FaktRecord* r = c.docs.record(c.docIndex);
    const bool netto = r->has(FaktBit::netto);
    const int rate = int(articleVatRate(c.article));
    int64_t a = 0;
    // A price on the line goes before the article's own. It is for one piece, hence the division:
    // 5000 with a quantity of 250 gives 12500.
    if (c.line.contains(KEY("ArtklVK"))) a = dicMoney(c.line, KEY("ArtklVK")) * c.q / 100;
    else a = calcArtklVk(c.article, c.q, true, c.q, rate, r->fPersLink, netto);
    // The amount is net or gross as the document is, and only the other of the two is calculated.
    const int64_t gross = netto ? grossFromNet(a, rate) : a;
    const int64_t net = netto ? a : netFromGross(a, rate);
    Dict d = c.docs.dict(c.docIndex);
    dicAddMoney(d, KEY("DLBrutto"), gross);
    dicAddMoney(d, KEY("DLNetto"), net);
    return 0;
}

int64_t checkWithMessages(OpContext& c)
{
    const int64_t soll = dicLong(c.article, KEY("SollMan"));
    // Articles without a positive "SollMan" and time articles are not checked, and a mark already
    // on their line stays.
    if (soll <= 0 || artklType(c.article) == typeZeitartikel) return 0;
    const int64_t bestand = dicLong(c.article, KEY("Bestand"));
    const QString name = dicString(c.line, KEY("ArtklBezeich"));
    // An earlier mark must go first, or a line would stay unavailable after the stock has been
    // filled up.
    c.line.remove(KEY("FormArtklNichtDa"));
    // The stock itself is too small: with 200 in stock and 300 wanted the message names 1 as
    // missing, and the line is marked without asking.
    if (bestand < c.q) {
        errBox(fmt(QStringLiteral("|%@||ist nicht ausreichend vorhanden|(%@ zu wenig)"), name,
                   hundredthsText(c.q - bestand)));
        dicSetBool(c.line, KEY("FormArtklNichtDa"), true);
    } else if (const int64_t auftrag = dicLong(c.article, KEY("Auftrag")); bestand - auftrag < c.q) {
        if (askBox(fmt(QStringLiteral("|%@||Aufträge (%@) überschreiten Lagerbestand (%@)"), name,
                       hundredthsText(auftrag), hundredthsText(bestand)),
                   QStringLiteral("Macht nichts"), QString(), QStringLiteral("Markieren"))
            == BoxAnswer::Last)
            dicSetBool(c.line, KEY("FormArtklNichtDa"), true);
    }
    return 0;
}

int64_t apply(OpContext& c, LagerOp op)
{
    Articles& arts = articles();
    const FaktRecord* r = c.docs.record(c.docIndex);
    const bool bestellung = r->fStatus == FaktKind::bestellung;
    const bool available = !dicBool(c.line, KEY("FormArtklNichtDa"));
    const int64_t soll = dicLong(c.article, KEY("SollMan"));
    const int64_t type = artklType(c.article);
    switch (op) {
    case LagerOp::takeOut:
        if (!available) return 0;
        // A negative "SollMan" keeps the stock figure out of it; the sale is counted all the same.
        if (soll >= 0) dicAddLong(c.article, KEY("Bestand"), -c.q);
        dicAddLong(c.article, KEY("Verkauft"), c.q);
        arts.store().setChanged(c.articleIndex);
        return 0;
    case LagerOp::putBack:
        // On a purchase order the mark for goods not available does not hold the line back.
        if (!available && !bestellung) return 0;
        if (soll >= 0) dicAddLong(c.article, KEY("Bestand"), c.q);
        arts.store().setChanged(c.articleIndex);
        return 0;
    case LagerOp::stockKeptCount: return soll >= 1 && type != typeZeitartikel ? 1 : 0;
    case LagerOp::openQuantities:
        arts.store().setListChanged(true);
        if (bestellung) {
            // A purchase order with lager_add set adds nothing more to the quantity on order.
            if (!r->has2(FaktBit2::lager_add)) dicAddLong(c.article, KEY("BestelltTemp"), c.q);
            return 0;
        }
        dicAddLong(c.article, KEY("AuftragTemp"), c.q);
        // Compares the stock with this line alone, not with the open quantities gathered so far.
        return soll > 0 && dicLong(c.article, KEY("Bestand")) < c.q ? 1 : 0;
    case LagerOp::notAvailable: return available ? 0 : 1;
    case LagerOp::checkSilent: {
        const bool short_ = soll > 0 && dicLong(c.article, KEY("Bestand")) < c.q;
        // Written in both cases, so a line that can be delivered again loses its mark.
        dicSetBool(c.line, KEY("FormArtklNichtDa"), short_);
        return short_ ? 1 : 0;
    }
    case LagerOp::checkWithMessages: return checkWithMessages(c);
    case LagerOp::creditCommission: return commission(c, true);
    case LagerOp::takeBackCommission: return commission(c, false);
    case LagerOp::markedArticles:
        if (!arts.store().isMarked(c.articleIndex) || dicBool(c.article, KEY("Deleted"))) return 0;
        {
            Dict d = c.docs.dict(c.docIndex);
            dicSetBool(d, KEY("Aktiv"), true);
        }
        // The quantity itself is the result, so the sum over a document tells how much of the
        // marked articles it holds.
        return c.q;
    case LagerOp::soldCount:
        if (!available && !bestellung) return 0;
        dicAddLong(c.article, KEY("Verkauft"), r->fStatus == FaktKind::gutschrift ? -c.q : c.q);
        arts.store().setListChanged(true);
        return 0;
    case LagerOp::automaticTarget:
        if (soll >= 0) {
            dicAddLong(c.article, KEY("SollAuto"), c.q);
            arts.store().setListChanged(true);
        }
        return 0;
    case LagerOp::confirmShortage:
        if (soll < 1 || !available || type == typeZeitartikel || dicLong(c.article, KEY("Bestand")) >= c.q) return 0;
        // Counts the lines answered with "Abbruch". The walk does not end there, so each further
        // short line asks as well.
        return askBox(fmt(QStringLiteral("%@||ist nicht ausreichend vorhanden"), dicString(c.line, KEY("ArtklBezeich"))),
                      QStringLiteral("Abbruch"), QString(), QStringLiteral("Weiter"))
                       == BoxAnswer::First
                   ? 1
                   : 0;
    case LagerOp::purchaseOrders: addToPurchaseOrder(c.docs, c.line, c.article, c.q); return 0;
    case LagerOp::articleQuantity:
        // The result goes to lay.articleQty instead of the return value, and only for lines of the
        // article that is the current record.
        if (recordContext.artkl && dicLong(*recordContext.artkl, KEY("Link")) == dicLong(c.article, KEY("Link")))
            lay.articleQty += c.q;
        return 0;
    case LagerOp::serviceSums: return serviceSums(c);
    case LagerOp::inUse: dicAddLong(c.article, KEY("InUse"), 1); return 1;
    case LagerOp::nothing: return 0;
    }
    return 0;
}
} // namespace

int64_t fakturLagerOp(Documents& docs, int docIndex, Dict& line, int64_t factor, LagerOp op, int depth)
{
    if (!docs.store().contains(docIndex)) return 0;
    int articleIndex = -1;
    std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")),
                                                  dicString(line, KEY("ArtklBezeich")), docIndex, &articleIndex);
    // Without an article the line is passed over together with its bundle members.
    if (!article) return 0;
    const int64_t q = lineQuantity(line, factor);
    OpContext c{docs, docIndex, line, *article, articleIndex, q};
    int64_t result = apply(c, op);
    const Value* members = line.find(KEY("ArtklBundleArray"));
    if (members && members->isArray() && !members->toArray().isEmpty()) {
        // The bundle's quantity becomes the factor of its members: two bundles (200) with 150 of a
        // member each give 150 * 200 / 100 = 300.
        result += fakturLagerOpArray(docs, docIndex, members->toArray(), q, op, depth + 1);
        // Overwrites the mark apply has just set: a bundle is also short when any of its members
        // is.
        if (op == LagerOp::checkSilent) dicSetBool(line, KEY("FormArtklNichtDa"), result != 0);
    }
    return result;
}

int64_t fakturLagerOpArray(Documents& docs, int docIndex, const Array& lines, int64_t factor, LagerOp op, int depth)
{
    int64_t sum = 0;
    // By index: an operation may add lines to other documents meanwhile.
    for (int i = 0; i < lines.size(); ++i) {
        const Value v = lines.at(i);
        if (!v.isDict()) continue;
        // The copy refers to the same data, so marks set on it reach the document's line.
        Dict line = v.toDict();
        sum += fakturLagerOp(docs, docIndex, line, factor, op, depth);
    }
    return sum;
}
