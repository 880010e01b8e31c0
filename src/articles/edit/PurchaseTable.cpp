/*
 * Reads and edits the purchase price rows of one supplier entry of an article, as a table with the
 * columns Anzahl, Name, Netto and Brutto. A row stores a single price, and a flag of the supplier
 * entry tells whether it is gross or net; the other column is calculated with the article's VAT
 * rate. Reading, editing and deleting all reach the rows through rowsOf, and the first row has a
 * fixed quantity and cannot be deleted.
 */
#include "articles/edit/PurchaseTable.h"

#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/functions/SupplierEntries.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"

#include <algorithm>

namespace {
// A missing entry and one without a price array both give an empty array, so callers see zero rows
// and need no check of their own.
Array rowsOf(const Dict& article, int64_t entry)
{
    const std::optional<Dict> e = liefEntry(article, entry);
    const Value* rows = e ? e->find(KEY("ArtklEkArray")) : nullptr;
    return rows && rows->isArray() ? rows->toArray() : Array();
}

std::optional<Dict> rowOf(const Dict& article, int64_t entry, int64_t row)
{
    const Array rows = rowsOf(article, entry);
    if (row < 0 || row >= rows.size() || !rows.at(int(row)).isDict()) return std::nullopt;
    return rows.at(int(row)).toDict();
}

// Applies to all rows of the entry, so changing the flag alone would give every stored price
// another meaning.
bool savedGross(const Dict& article, int64_t entry) { return liefLong(article, entry, KEY("ArtklSaveEkBrutto")) != 0; }
int rate(const Dict& article) { return int(articleVatRate(article)); }
} // namespace

int64_t purchaseRowCount(const Dict& article, int64_t entry) { return rowsOf(article, entry).size(); }

QString purchaseCell(const Dict& article, int64_t entry, int64_t row, const QString& column)
{
    const std::optional<Dict> r = rowOf(article, entry, row);
    if (!r) return QString();
    const int64_t price = dicLong(*r, KEY("ArtklEkPreis"));
    const bool gross = savedGross(article, entry);
    if (column == QLatin1String("Anzahl")) {
        const int64_t n = dicLong(*r, KEY("ArtklEkAnzahl"));
        // Only the first row hides a zero quantity; further rows show "0".
        return row == 0 && n == 0 ? QString() : QString::number(n);
    }
    if (column == QLatin1String("Name")) {
        const QString name = dicString(*r, KEY("ArtklEkName"));
        // Rows count from 0 but are named from 1, so an unnamed row 1 appears as "EK 2".
        return name.isEmpty() ? fmt(QStringLiteral("EK %ld"), row + 1) : name;
    }
    if (column == QLatin1String("Netto")) return amountText(gross ? netFromGross(price, rate(article)) : price, QString(), true);
    if (column == QLatin1String("Brutto")) return amountText(gross ? price : grossFromNet(price, rate(article)), QString(), true);
    return QStringLiteral(" ? ? ?");
}

bool purchaseCellEditable(int64_t row, const QString& column) { return !(row == 0 && column == QLatin1String("Anzahl")); }

bool setPurchaseCell(Dict& article, int64_t entry, int64_t row, const QString& column, const QString& text)
{
    // Nothing is written back below: the edit relies on this Dict referring to the article's own
    // row, not to a copy.
    std::optional<Dict> r = rowOf(article, entry, row);
    if (!r || !purchaseCellEditable(row, column)) return false;
    const bool gross = savedGross(article, entry);
    if (column == QLatin1String("Anzahl")) {
        // The cast cuts decimals off, so 2,9 is stored as 2.
        dicSetLong(*r, KEY("ArtklEkAnzahl"), int64_t(decimalToDouble(text)));
    } else if (column == QLatin1String("Name")) {
        dicSetString(*r, KEY("ArtklEkName"), text);
    } else if (column == QLatin1String("Netto")) {
        const int64_t net = decimalToHundredths(text);
        // Converted to the form the entry stores: at 19 % VAT a typed net price of 10,00 is kept
        // as 1190 when the entry is gross, and as 1000 otherwise.
        dicSetLong(*r, KEY("ArtklEkPreis"), gross ? grossFromNet(net, rate(article)) : net);
    } else if (column == QLatin1String("Brutto")) {
        const int64_t g = decimalToHundredths(text);
        dicSetLong(*r, KEY("ArtklEkPreis"), gross ? g : netFromGross(g, rate(article)));
    } else {
        return false;
    }
    return true;
}

void addPurchaseRow(Dict& article, int64_t entry)
{
    // The bounds are checked first because value() throws on an empty optional.
    if (entry < 0 || entry >= liefCount(article)) return;
    Dict e = liefEntry(article, entry).value();
    dicArray(e, KEY("ArtklEkArray")).append(Value(Dict()));
}

bool removePurchaseRows(Dict& article, int64_t entry, std::vector<int64_t> selected)
{
    const int64_t rows = purchaseRowCount(article, entry);
    // Places outside the table are dropped before the empty check, so a selection of nothing else
    // gets the same message as no selection.
    std::erase_if(selected, [rows](int64_t r) { return r < 0 || r >= rows; });
    if (selected.empty()) {
        errBox(QStringLiteral("Bitte erst einen Preis markieren"));
        return false;
    }
    // One selected first row refuses the whole deletion, even if other rows could go.
    if (std::find(selected.begin(), selected.end(), 0) != selected.end()) {
        errBox(QStringLiteral("Der erste Preis kann nicht gelöscht werden"));
        return false;
    }
    std::sort(selected.begin(), selected.end());
    // Duplicates would make the question name too many rows and remove a wrong one: 3, 1, 3
    // becomes 1, 3, asks about two rows and removes 3, then 1.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    if (!askDelete(long(selected.size()))) return false;
    Array a = rowsOf(article, entry);
    // From the end, so that the earlier places hold.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) a.removeAt(int(*it));
    return true;
}
