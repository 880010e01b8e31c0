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
// Columns that separators and subtotals leave empty.
bool isPriceOrStockColumn(const QString& c)
{
    static const char* const columns[] = {"EK",       "Preis",    "VK2",    "VK3",      "VK4",   "VK5",
                                          "MwstIdx",  "Bestand",  "Soll",   "Verkauft", "Auftrag", "Bestellt",
                                          "L-Nr",     "Gewinn",   "Umsatz"};
    for (const char* k : columns)
        if (c == QLatin1String(k)) return true;
    return false;
}

QString amount(const Dict& a, int64_t cents)
{
    const int flag = dicBool(a, KEY("Euro")) ? 1 : 0;
    const bool foreign = (flag != 0) != (tavo.euro != 0);
    return amountText(cents, foreign ? currencySymbol(flag) : QString(), true);
}

int salePriceRow(const QString& c)
{
    if (c == QLatin1String("Preis")) return 0;
    for (int n = 2; n <= 5; ++n)
        if (c == QStringLiteral("VK%1").arg(n)) return n - 1;
    return -1;
}

QColor blue() { return g.darkMode ? QColor(Qt::cyan) : QColor(Qt::blue); }
} // namespace

std::optional<QString> articleCellText(const ArticleList& list, const Dict& a, const QString& c, int64_t rowLines)
{
    if (isPriceOrStockColumn(c) && artklTypeHasNoPrice(artklType(a))) return QString();
    if (c == QLatin1String("Pos")) {
        if (g.debug) return QStringLiteral("%1:%2").arg(dicLong(a, KEY("Pos"))).arg(dicLong(a, KEY("OpenDialog")), 0, 16);
        return QString::number(dicLong(a, KEY("Pos")));
    }
    if (c == QLatin1String("FormArtklType")) {
        const int64_t type = artklType(a);
        const int64_t members = bundleMemberCount(a);
        if (members == 0) return artklTypeName(type);
        return (type == 0 ? QString() : artklTypeName(type) + QStringLiteral(" / ")) + QString::number(members);
    }
    if (c == QLatin1String("Name")) {
        const QString name = dicString(a, KEY("ArtklBezeich"));
        if (rowLines < 2) return name;
        const QString info = artklInfoText(a, 0).text();
        return info.isEmpty() ? name : name + QLatin1Char('\n') + info;
    }
    if (c == QLatin1String("ArtklNr")) return dicString(a, KEY("ArtklNr"));
    if (c == QLatin1String("EK")) return amountText(artklEk(a, aktLiefPos(a), 0), QString(), true);
    if (const int row = salePriceRow(c); row >= 0) return amount(a, artklVk(a, row));
    if (c == QLatin1String("MwstIdx")) return hundredthsText(articleVatRate(a)) + QLatin1Char('%');
    if (c == QLatin1String("Bestand")) return hundredthsText(dicLong(a, KEY("Bestand")));
    if (c == QLatin1String("Soll")) return hundredthsText(artklSoll(a));
    if (c == QLatin1String("Verkauft")) return hundredthsText(list.verkauft(a));
    if (c == QLatin1String("Auftrag")) return hundredthsText(dicLong(a, KEY("Auftrag")));
    if (c == QLatin1String("Bestellt")) return hundredthsText(dicLong(a, KEY("Bestellt")));
    if (c == QLatin1String("L-Nr")) return liefString(a, aktLiefPos(a), KEY("LiefName"));
    if (c == QLatin1String("Gewinn")) return amount(a, list.gewinn(a));
    if (c == QLatin1String("Umsatz")) return amount(a, list.umsatz(a));
    if (c == QLatin1String("Gruppe")) {
        const Value* s = a.find(KEY("GroupIdxSet"));
        if (!s || !s->isIndexSet() || s->toIndexSet().isEmpty()) return QString();
        return linkedNamesText(Value(list.articles().groupArray()), s->toIndexSet(), 8, 200).text();
    }
    if (c == QLatin1String("BestellNr")) return liefString(a, aktLiefPos(a), KEY("ArtklBestellNr"));
    if (c == QLatin1String("DataSize")) return QStringLiteral("%1 ").arg(dicLong(a, KEY("DataSize")));
    if (c == QLatin1String("Image"))
        return a.contains(KEY("Image")) || dicBool(a, KEY("PicOnDisk")) ? QStringLiteral("Bild") : QString();
    if (c == QLatin1String("ArtklGebinde")) {
        const int64_t pack = dicLong(a, KEY("ArtklGebinde"));
        return pack == 0 ? QString() : hundredthsText(pack);
    }
    return std::nullopt;
}

QColor articleCellColor(const Dict& a, const QString& c)
{
    if (dicBool(a, KEY("Netto")) && (c == QLatin1String("EK") || salePriceRow(c) >= 0)) return blue();
    if (c == QLatin1String("Bestand") && dicLong(a, KEY("SollMan")) > 0 && artklSoll(a) > dicLong(a, KEY("Bestand")))
        return blue();
    return QColor();
}
