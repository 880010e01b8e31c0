/*
 * Sums up the selected lines of a document and formats the result for the info line, and builds
 * the window title. selectionInfo does the arithmetic, and infoLineText only prints the figures it
 * is given, so the caller has to recompute them when lines or prices change. A missing document
 * gives an empty result in all three functions.
 */
#include "documents/window/SelectionInfo.h"

#include "articles/functions/ArticleLookups.h"
#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/Money.h"
#include "documents/functions/FaktTitle.h"
#include "documents/lines/LinePrices.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

SelectionInfo selectionInfo(Documents& docs, int index, const std::vector<int64_t>& lines)
{
    SelectionInfo info;
    const FaktRecord* r = docs.record(index);
    if (!r) return info;
    Dict d = docs.dict(index);
    const Array all = dicArray(d, KEY("FormArtklArray"));
    const bool euro = r->has(FaktBit::euro);
    const bool rabatt = r->has(FaktBit::rabatt);
    const double rabProz = dicDouble(d, KEY("RabProz"));
    const bool onPurchase = prefBool(KEY("GewinnProzAufEK"), false);
    for (int64_t l : lines) {
        if (l < 0 || l >= all.size()) continue;
        // Counted before the tests below, so lines of the two skipped types and lines whose
        // article isn't found raise the count but add nothing to the sums.
        ++info.count;
        const Dict line = all.at(int(l)).toDict();
        const int64_t type = dicLong(line, KEY("FormArtklType"));
        if (type == typeTrennfeld || type == typeTeilsumme) continue;
        const std::optional<Dict> article = findArtklByLink(articles(), dicLong(line, KEY("ArtklLink")));
        if (!article) continue;
        const int64_t q = dicLong(line, KEY("ArtklAnzahl"));
        // The line discount is in hundredths of a percent: 500 means 5 %, so the factor is 9500 of
        // 10000 and an amount of 20000 becomes 19000.
        int64_t sale = mulDiv10000(lineVkNetto(line, euro, q), 10000 - dicLong(line, KEY("FormArtklRabatt")));
        // The document's discount applies to the amount already reduced by the line's own, unless
        // the article is exempt: 10 % of 19000 leaves 17100.
        if (rabatt && !dicBool(*article, KEY("NoRabatt"))) sale -= mulPercent(sale, rabProz);
        const int64_t purchase = profitEk(*article, lineEkNetto(line, euro, q));
        info.sale += sale;
        info.purchase += purchase;
        info.profit += sale - purchase;
        // The preference decides which amount feeds base. With a sale of 17100 and a purchase of
        // 9000 the profit is 8100, and base grows by 9000 with it or by 17100 without.
        info.base += onPurchase ? purchase : sale;
    }
    return info;
}

QString infoLineText(Documents& docs, int index, const SelectionInfo& info, int64_t serviceQty)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return QString();
    const QString symbol = currencySymbol(r->has(FaktBit::euro) ? 1 : 0);
    const QString service =
        serviceQty != 0 ? fmt(QStringLiteral(" Dienstleistung: %g"), double(serviceQty) / 100.0) : QString();
    // These two kinds show the purchase sum and no profit; the others show the sale sum with
    // profit and percentage.
    if (r->fStatus == FaktKind::bestellung || r->fStatus == FaktKind::brief)
        return fmt(QStringLiteral("Markiert: %ld  Summe: %@%@"), info.count, amountText(info.purchase, symbol, true),
                   service);
    return fmt(QStringLiteral("Markiert: %ld  Summe: %@  Gewinn: %@ = %.0f%%%@"), info.count,
               amountText(info.sale, symbol, true), amountText(info.profit, symbol, true), info.percent(), service);
}

QString formularWindowTitle(Documents& docs, int index, bool changed)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return QString();
    // The space before the last part is fixed, so the title ends in a space when the erledigt flag
    // is not set.
    return fmt(QStringLiteral("%@%@ %@"), changed ? QStringLiteral("* ") : QString(), faktTitle(docs, index, r->fStatus),
               r->has(FaktBit::erledigt) ? QStringLiteral("✓") : QString());
}
