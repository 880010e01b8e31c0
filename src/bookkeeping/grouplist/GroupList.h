#pragma once
#include "bookkeeping/totals/ProfitTotals.h"
#include "framework/list/RecordCells.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

class Books;
class ListState;

// The list of the account groups with the period's totals beside it: the
// display pass, the cells of the group columns and of the VAT table, the
// title and info line, the totals texts and the header sort.

// The display pass: every group not deleted and, unless inactive ones are
// shown, not "Inaktiv", in table order. changedOnly (Shift held with the
// Master switch) shows instead the groups not deleted that are "Changed" or,
// on a machine in a network, still have to be sent.
void groupDisplay(ListState& state, const Books& books, bool showInactive, bool changedOnly);

QString groupWindowTitle(bool unsaved);
// "Summe: …" over the marked groups (balances plus expenses minus income), the selected, shown and live counts.
QString groupInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed);

// The texts of the totals fields, all grouped amounts without a symbol.
struct GroupTotalsTexts {
    QString aktiva, passiva, vermoegen, einnahmen, ausgaben, gewinn, mwstEin, mwstAus, umst;
    bool gewinnRed = false, umstRed = false;
};
// The output VAT: the seven slots' and that of income at a rate no slot has.
int64_t outputVat(const ProfitTotals& t);
GroupTotalsTexts groupTotalsTexts(const ProfitTotals& t);

// The VAT table beside the groups: row k is VAT slot k.
constexpr int vatTableRows = vatSlotCount;
QString vatTableCell(const ProfitTotals& t, int row, const QString& column);

// The sort code of a column, or -1 for one the groups do not sort by.
int groupSortCode(const QString& column);
// The column a sort code belongs to (for the header's indicator), empty for none.
QString groupSortColumn(int sortCode);
// A header sort: the ascending flag kept as "SortReverse" in "ProfitBaseDic"
// and in the direction byte, the groups sorted. False for a column the groups do not sort by.
bool sortGroups(Books& books, const QString& column, bool ascending);

enum class GroupColumn { Pos, Name, Typ, Gruppe, Summe, Aktiva, Passiva, Soll, Haben, SollPriv, HabenPriv, Remark };
class GroupCells final : public RecordCells {
public:
    explicit GroupCells(const Books& books) : books_(&books) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& group, int row) override;
    QColor textColor(const ListColumn& column, const Dict& group) override;

private:
    int indexOf(const Dict& group) const;
    const Books* books_;
};
