#pragma once
#include "framework/list/RecordCells.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;
class ListState;

// The list of the depreciation entries: its filters, display pass, cells,
// info line, title and header sort.

namespace AfaFilter {
constexpr int64_t all = 0;       // not deleted
constexpr int64_t changed = 1;   // not deleted, "Changed"
constexpr int64_t unsynced = 2;  // pending for another machine
constexpr int64_t deleted = 3;
} // namespace AfaFilter

// The display pass: the entries the filter and the search show, in table order.
void afaDisplay(ListState& state, const Books& books, int64_t filter);

QString afaWindowTitle(bool unsaved);
// The net prices of the marked entries shown (in the main currency), the
// selected, shown and live counts.
QString afaInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed);

// The sort mode of a column ("Datum" 0, "ChangeTime" 1, "Name" 2,
// "Nettopreis" 3, "Mwstbetrag" 4, "Jahre" 5, "Remark" 6), -1 for any other.
int afaSortMode(const QString& column);
// A header sort: "SortKey" and "SortReverse" (the ascending flag) in
// "AfaBaseDic", the direction byte, the table sorted. False for a column
// the list does not sort by.
bool sortAfaColumn(Books& books, const QString& column, bool ascending);

// An amount as the list shows it: grouped, with the currency's symbol only
// when it is not the main currency.
QString afaMoneyText(int64_t cents, bool euro);

enum class AfaColumn { Datum, Nettopreis, Mwstbetrag, Jahre };
class AfaCells final : public RecordCells {
public:
    explicit AfaCells(const Books& books) : books_(&books) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& entry, int row) override;

private:
    const Books* books_;
};
