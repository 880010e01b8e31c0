/*
 * Turns an article record into the text and colour of one list cell. columnSlot maps a stored
 * column name to an ArticleColumn number, which comes back in ListColumn::slot and is cast again
 * by text and textColor. Values are read from the record or worked out by the article functions,
 * but sold quantity, profit and turnover are asked of the ArticleList, which must therefore
 * outlive this object. Both callbacks may be empty; they are tested before each call.
 */
#include "articles/list/ArticleCells.h"

#include "articles/functions/ArticleTypes.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/Stock.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/list/ArticleList.h"
#include "articles/store/Articles.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DecimalText.h"
#include "framework/store/Groups.h"

namespace {
// The stored column names; the column settings keep them.
const ColumnSlot<ArticleColumn> articleColumns[] = {
    {"Pos", ArticleColumn::Pos},         {"FormArtklType", ArticleColumn::FormArtklType},
    {"Name", ArticleColumn::Name},       {"ArtklNr", ArticleColumn::ArtklNr},
    {"EK", ArticleColumn::EK},           {"Preis", ArticleColumn::Preis},
    {"VK2", ArticleColumn::VK2},         {"VK3", ArticleColumn::VK3},
    {"VK4", ArticleColumn::VK4},         {"VK5", ArticleColumn::VK5},
    {"MwstIdx", ArticleColumn::MwstIdx}, {"Bestand", ArticleColumn::Bestand},
    {"Soll", ArticleColumn::Soll},       {"Verkauft", ArticleColumn::Verkauft},
    {"Auftrag", ArticleColumn::Auftrag}, {"Bestellt", ArticleColumn::Bestellt},
    {"L-Nr", ArticleColumn::LNr},        {"Gewinn", ArticleColumn::Gewinn},
    {"Umsatz", ArticleColumn::Umsatz},   {"Gruppe", ArticleColumn::Gruppe},
    {"BestellNr", ArticleColumn::BestellNr}, {"DataSize", ArticleColumn::DataSize},
    {"Image", ArticleColumn::Image},     {"ArtklGebinde", ArticleColumn::ArtklGebinde},
};

// Columns that separators and subtotals leave empty.
bool isPriceOrStockColumn(ArticleColumn c)
{
    // A new price or stock column has to be added here, or separators and subtotals will show a
    // value in it. Whatever falls to the default, such as name, groups or "DataSize", stays
    // visible for them.
    switch (c) {
    case ArticleColumn::EK:
    case ArticleColumn::Preis:
    case ArticleColumn::VK2:
    case ArticleColumn::VK3:
    case ArticleColumn::VK4:
    case ArticleColumn::VK5:
    case ArticleColumn::MwstIdx:
    case ArticleColumn::Bestand:
    case ArticleColumn::Soll:
    case ArticleColumn::Verkauft:
    case ArticleColumn::Auftrag:
    case ArticleColumn::Bestellt:
    case ArticleColumn::LNr:
    case ArticleColumn::Gewinn:
    case ArticleColumn::Umsatz: return true;
    default: return false;
    }
}

// The row of "VkArray" a sale price column shows, or -1.
int salePriceRow(ArticleColumn c)
{
    // textColor also uses the answer as a test: 0 or more means a sale price column.
    switch (c) {
    case ArticleColumn::Preis: return 0;
    case ArticleColumn::VK2: return 1;
    case ArticleColumn::VK3: return 2;
    case ArticleColumn::VK4: return 3;
    case ArticleColumn::VK5: return 4;
    default: return -1;
    }
}

QString amount(const Dict& a, int64_t cents)
{
    // Both currency flags are reduced to yes or no before they are compared, so any non-zero
    // tavo.euro matches a set "Euro". With main currency 1, an article without "Euro" shows the
    // symbol of currency 0.
    const int flag = dicBool(a, KEY("Euro")) ? 1 : 0;
    const bool foreign = (flag != 0) != (tavo.euro != 0);
    return amountText(cents, foreign ? currencySymbol(flag) : QString(), true);
}

QColor blue(bool darkMode) { return darkMode ? QColor(Qt::cyan) : QColor(Qt::blue); }
} // namespace

int ArticleCells::columnSlot(const QString& ident) const { return columnSlotOf(articleColumns, ident); }

QString ArticleCells::text(const ListColumn& column, const Dict& a, int)
{
    const auto c = ArticleColumn(column.slot);
    // Tested once ahead of the switch, so the cases below need not care about types without price.
    if (isPriceOrStockColumn(c) && artklTypeHasNoPrice(artklType(a))) return QString();
    switch (c) {
    case ArticleColumn::Pos:
        // In debug mode "OpenDialog" follows in hexadecimal: position 12 with 255 shows as
        // "12:ff".
        if (g.debug) return QStringLiteral("%1:%2").arg(dicLong(a, KEY("Pos"))).arg(dicLong(a, KEY("OpenDialog")), 0, 16);
        return QString::number(dicLong(a, KEY("Pos")));
    case ArticleColumn::FormArtklType: {
        const int64_t type = artklType(a);
        const int64_t members = bundleMemberCount(a);
        // Without members the type name stands alone. With three members, type 0 shows just "3"
        // and another type its name followed by " / 3".
        if (members == 0) return artklTypeName(type);
        return (type == 0 ? QString() : artklTypeName(type) + QStringLiteral(" / ")) + QString::number(members);
    }
    case ArticleColumn::Name: {
        const QString name = dicString(a, KEY("ArtklBezeich"));
        // Without the callback the row counts as single-line, and the info text is not fetched at
        // all.
        if (!rowLines_ || rowLines_() < 2) return name;
        const QString info = artklInfoText(a, 0).text();
        return info.isEmpty() ? name : name + QLatin1Char('\n') + info;
    }
    case ArticleColumn::ArtklNr: return dicString(a, KEY("ArtklNr"));
    // aktLiefPos picks the supplier entry here as in the supplier name and order number columns,
    // so the three cells of a row speak of the same supplier. No currency symbol is passed for
    // this price.
    case ArticleColumn::EK: return amountText(artklEk(a, aktLiefPos(a), 0), QString(), true);
    case ArticleColumn::Preis:
    case ArticleColumn::VK2:
    case ArticleColumn::VK3:
    case ArticleColumn::VK4:
    // The five labels above are exactly those salePriceRow knows, so -1 never reaches artklVk.
    case ArticleColumn::VK5: return amount(a, artklVk(a, salePriceRow(c)));
    case ArticleColumn::MwstIdx: return hundredthsText(articleVatRate(a)) + QLatin1Char('%');
    case ArticleColumn::Bestand: return hundredthsText(dicLong(a, KEY("Bestand")));
    case ArticleColumn::Soll: return hundredthsText(artklSoll(a));
    // Goes through the list, as "Gewinn" and "Umsatz" do, whereas checkArticleCondition reads the
    // keys of these names straight from the record.
    case ArticleColumn::Verkauft: return hundredthsText(list_->verkauft(a));
    case ArticleColumn::Auftrag: return hundredthsText(dicLong(a, KEY("Auftrag")));
    case ArticleColumn::Bestellt: return hundredthsText(dicLong(a, KEY("Bestellt")));
    case ArticleColumn::LNr: return liefString(a, aktLiefPos(a), KEY("LiefName"));
    case ArticleColumn::Gewinn: return amount(a, list_->gewinn(a));
    case ArticleColumn::Umsatz: return amount(a, list_->umsatz(a));
    case ArticleColumn::Gruppe: {
        const Value* s = a.find(KEY("GroupIdxSet"));
        // A missing, wrongly typed or empty set ends here, before any group names are looked up.
        if (!s || !s->isIndexSet() || s->toIndexSet().isEmpty()) return QString();
        return linkedNamesText(Value(list_->articles().groupArray()), s->toIndexSet(), 8, 200).text();
    }
    case ArticleColumn::BestellNr: return liefString(a, aktLiefPos(a), KEY("ArtklBestellNr"));
    case ArticleColumn::DataSize: return QStringLiteral("%1 ").arg(dicLong(a, KEY("DataSize")));
    case ArticleColumn::Image:
        // Either a picture in the record or the "PicOnDisk" flag is enough.
        return a.contains(KEY("Image")) || dicBool(a, KEY("PicOnDisk")) ? QStringLiteral("Bild") : QString();
    case ArticleColumn::ArtklGebinde: {
        const int64_t pack = dicLong(a, KEY("ArtklGebinde"));
        // Zero leaves the cell empty, unlike the stock columns, which show it.
        return pack == 0 ? QString() : hundredthsText(pack);
    }
    }
    return QString();
}

QColor ArticleCells::textColor(const ListColumn& column, const Dict& a)
{
    const auto c = ArticleColumn(column.slot);
    // Asked anew for each cell, so a change of appearance shows at the next drawing.
    const bool dark = darkMode_ && darkMode_();
    if (dicBool(a, KEY("Netto")) && (c == ArticleColumn::EK || salePriceRow(c) >= 0)) return blue(dark);
    // Without a positive "SollMan" the stock is never coloured, even if artklSoll is above it.
    // With "SollMan" and artklSoll both 500, a stock of 300 turns blue and one of 500 does not.
    if (c == ArticleColumn::Bestand && dicLong(a, KEY("SollMan")) > 0 && artklSoll(a) > dicLong(a, KEY("Bestand")))
        return blue(dark);
    // An invalid QColor means that the cell has no colour of its own.
    return QColor();
}
