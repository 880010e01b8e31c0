/*
 * Shows and edits an article's sale price rows, and works out their margins. A row stores a single
 * price, net or gross as the article's "Netto" flag says, and the other one is converted with the
 * article's VAT rate on reading or typing. Margins are always reckoned on the net price: netOfRow
 * brings the stored price to net, storeNet takes a net result back to the stored form. The setters
 * write to the row they are handed, while the readers fetch it from "VkArray" by position.
 */
#include "articles/picklists/PriceRowCells.h"

#include "articles/edit/ArticleMargins.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/PurchasePrice.h"
#include "articles/functions/SalePrice.h"
#include "core/access/PrefAccess.h"
#include "articles/picklists/ArrayOf.h"
#include "core/access/RecordAccess.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"

namespace {
bool storesNet(const Dict& article) { return dicBool(article, KEY("Netto")); }
int rateOf(const Dict& article) { return int(articleVatRate(article)); }

int64_t netOfRow(const Dict& article, const Dict& priceRow)
{
    const int64_t p = dicMoney(priceRow, KEY("ArtklPreis"));
    return storesNet(article) ? p : netFromGross(p, rateOf(article));
}

int64_t purchaseForRow(const Dict& article, const Dict& priceRow)
{
    // The purchase price may depend on the quantity bought, so the row's threshold is passed on. A
    // row without one is priced for a single unit (100 hundredths), and a missing "Preiseinheit"
    // counts as 1.
    const int64_t unit = dicLong(article, KEY("Preiseinheit"));
    const int64_t quantity = dicLong(priceRow, KEY("ArtklAnzahl"));
    return calcArtklEk(article, dicBool(article, KEY("Euro")), currentSupplier, quantity ? quantity : 100,
                       unit ? double(unit) : 1.0);
}

void storeNet(const Dict& article, Dict& priceRow, int64_t net)
{
    // The reverse of netOfRow; the two must agree on the flag and the rate, or a margin typed in
    // would read back as another one.
    dicSetMoney(priceRow, KEY("ArtklPreis"), storesNet(article) ? net : grossFromNet(net, rateOf(article)));
}
} // namespace

void padPriceRows(Dict& article)
{
    Array rows = dicArray(article, KEY("VkArray"));
    // The array is put into the article before it is padded: `rows` shares its contents with the
    // stored value, so the rows appended below reach the article as well.
    if (!article.contains(KEY("VkArray"))) article.set(KEY("VkArray"), Value(rows));
    while (rows.size() < 5) rows.append(Value(Dict()));
}

const ColumnSlot<PriceRowColumn> priceRowColumns[6] = {
    {"ArtklVkKundenID", PriceRowColumn::Customer}, {"Name", PriceRowColumn::Name},
    {"Anzahl", PriceRowColumn::Anzahl},            {"Netto", PriceRowColumn::Netto},
    {"Brutto", PriceRowColumn::Brutto},            {"ArtklVkRabatt", PriceRowColumn::Rabatt},
};

QString priceRowText(const Dict& article, int row, PriceRowColumn column)
{
    const Dict r = arrayOf(article, KEY("VkArray")).at(row).toDict();
    switch (column) {
    case PriceRowColumn::Customer:
        return QString();
    case PriceRowColumn::Name: {
        const QString name = dicString(r, KEY("Name"));
        // The first five rows get a name from their position when they have none, so row 2 shows
        // "VK 3". Later rows stay blank.
        return name.isEmpty() && row < 5 ? QStringLiteral("VK %1").arg(row + 1) : name;
    }
    case PriceRowColumn::Anzahl: {
        const int64_t threshold = dicLong(r, KEY("ArtklAnzahl"));
        // Row 0 shows no threshold even if one is stored, matching setPriceRowValue, which refuses
        // to set it.
        return row == 0 || threshold == 0 ? QString() : hundredthsText(threshold);
    }
    case PriceRowColumn::Netto: {
        const int64_t p = dicMoney(r, KEY("ArtklPreis"));
        return amountText(storesNet(article) ? p : netFromGross(p, rateOf(article)), QString(), true);
    }
    case PriceRowColumn::Brutto: {
        const int64_t p = dicMoney(r, KEY("ArtklPreis"));
        return amountText(storesNet(article) ? grossFromNet(p, rateOf(article)) : p, QString(), true);
    }
    case PriceRowColumn::Rabatt: {
        const double d = dicDouble(r, KEY("ArtklVkRabatt"));
        return d == 0 ? QString() : doubleText(d);
    }
    }
    return QString();
}

bool setPriceRowValue(const Dict& article, Dict& priceRow, int row, const QString& column, const QString& text)
{
    if (column == QLatin1String("Netto")) {
        const int64_t net = decimalToHundredths(text);
        // With 19 % VAT, a net price typed as 10.00 is stored as 1000 in a net article and as 1190
        // in a gross one.
        dicSetMoney(priceRow, KEY("ArtklPreis"), storesNet(article) ? net : grossFromNet(net, rateOf(article)));
    } else if (column == QLatin1String("Brutto")) {
        const int64_t gross = decimalToHundredths(text);
        // The mirror case: 11.90 typed as gross is stored as 1000 in a net article and as 1190 in
        // a gross one.
        dicSetMoney(priceRow, KEY("ArtklPreis"), storesNet(article) ? netFromGross(gross, rateOf(article)) : gross);
    } else if (column == QLatin1String("Anzahl")) {
        if (row == 0) return false;
        dicSetLong(priceRow, KEY("ArtklAnzahl"), decimalToHundredths(text));
    } else if (column == QLatin1String("ArtklVkRabatt")) {
        dicSetDouble(priceRow, KEY("ArtklVkRabatt"), decimalToDouble(text));
    } else {
        return false;
    }
    return true;
}

std::optional<QString> setPriceRowCustomer(Dict& priceRow, int row, int64_t id)
{
    if (row < 5) {
        // Id 0 is the general choice, which the five levels have anyway, so it is accepted without
        // writing.
        if (id == 0) return std::nullopt;
        return QStringLiteral("Den ersten 5 VK-Preisen können Sie keine Kunden oder Gruppen zuordnen");
    }
    dicSetLong(priceRow, KEY("ArtklVkKundenID"), id);
    return std::nullopt;
}

PriceMargin priceRowMargin(const Dict& article, int row)
{
    const Dict r = arrayOf(article, KEY("VkArray")).at(row).toDict();
    PriceMargin m;
    m.purchase = purchaseForRow(article, r);
    const int64_t net = netOfRow(article, r);
    // Without a price there is no margin to show: the purchase price is still returned, `amount`
    // stays empty and `percent` stays 0.
    if (net == 0) return m;
    m.amount = net - m.purchase;
    // For a net price of 10000 and a purchase price of 8000 the amount is 2000; the percentage is
    // 2500 (25 %) on the purchase price or 2000 (20 %) on the sale price.
    m.percent = marginPercent(net, m.purchase, prefBool(KEY("GewinnProzAufEK"), false));
    return m;
}

void setPriceRowMarginPercent(Dict& article, Dict& priceRow, int, int64_t percent, bool* cut)
{
    // The same rule as the edit dialog's margin field, so both give one price.
    const bool onPurchase = prefBool(KEY("GewinnProzAufEK"), false);
    const int64_t purchase = purchaseForRow(article, priceRow);
    // Purchase 8000 with 2000 (20 %) on the sale price gives a margin of 2000 and a net price of
    // 10000; on the purchase price the margin is 1600 and the net price 9600.
    storeNet(article, priceRow, purchase + marginFromPercent(purchase, percent, onPurchase, cut));
}

void setPriceRowMarginAmount(Dict& article, Dict& priceRow, int, int64_t amount)
{
    // A negative amount gives a price below the purchase price; nothing is cut here, unlike with a
    // percentage.
    storeNet(article, priceRow, purchaseForRow(article, priceRow) + amount);
}
