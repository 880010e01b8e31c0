/*
 * Turns the values of performance, asset and composition rows into the text and colour of list
 * cells. A column's name is first mapped to a slot through one of the two tables; text and
 * textColor then cast the slot back to its enum to choose the format, while the value itself is
 * still read under the column's name. A new column therefore needs a table entry here as well as a
 * value in the row.
 */
#include "bookkeeping/invest/InvestCells.h"

#include "bookkeeping/invest/Composition.h"
#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "framework/list/CellValues.h"

#include <QLocale>

namespace {
// Named mostly by decimal places. Jahr prints like One but stays apart, because textColor has to
// recognise the yearly returns.
enum class RowColumn { Year, Three, One, Two, Whole, Jahr };
const ColumnSlot<RowColumn> rowColumns[] = {
    {"Year", RowColumn::Year},
    {"Anteile", RowColumn::Three},
    {"Jahr1", RowColumn::Jahr},
    {"Jahr3", RowColumn::Jahr},
    {"Jahr10", RowColumn::Jahr},
    {"Jahr15", RowColumn::Jahr},
    {"GesamtProz10", RowColumn::One},
    {"Kurs", RowColumn::Two},
    {"Wert", RowColumn::Two},
    {"Dividende", RowColumn::Two},
    {"Gebuehren", RowColumn::Two},
    {"GesamtProz", RowColumn::Two},
    {"WertDivid", RowColumn::Two},
    {"SumDividende", RowColumn::Two},
    {"DivSumAnteile", RowColumn::Two},
    {"DivAnteile", RowColumn::Two},
    {"WertDivAcc", RowColumn::Two},
    {"DivProz", RowColumn::Two},
    {"DivSumProz", RowColumn::Two},
    {"Ausgaben", RowColumn::Whole},
    {"AusgabenAcc", RowColumn::Whole},
    {"Einnahmen", RowColumn::Whole},
    {"Freiberufler", RowColumn::Whole},
    {"Privat", RowColumn::Whole},
    {"Fonds", RowColumn::Whole},
    {"ETFs", RowColumn::Whole},
    {"Aktien", RowColumn::Whole},
    {"Festgeld", RowColumn::Whole},
    {"Rente", RowColumn::Whole},
    {"Cash", RowColumn::Whole},
    {"Gesamt", RowColumn::Whole},
    {"GesamtAcc", RowColumn::Whole},
    {"GesamtDiff", RowColumn::Whole},
    {"GesamtDiff10", RowColumn::Whole},
};
// Groups thousands as well: 1234.5 with 2 places gives "1.234,50".
QString fixed(double v, int places) { return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', places); }

enum class CompColumn { Summe, Prozent, Groups };
const ColumnSlot<CompColumn> compColumns[] = {
    {"Summe", CompColumn::Summe}, {"Prozent", CompColumn::Prozent}, {"Groups", CompColumn::Groups}};
} // namespace

int InvestRowCells::columnSlot(const QString& ident) const { return columnSlotOf(rowColumns, ident); }

QString InvestRowCells::text(const ListColumn& column, const Dict& row, int)
{
    const Key key(column.ident);
    // Must come before the number test: the start row has no "Year" and would otherwise give an
    // empty cell.
    if (RowColumn(column.slot) == RowColumn::Year)
        return dicHas(row, key) ? fmt(QStringLiteral("%ld"), dicLong(row, key)) : QStringLiteral("Start");
    const Value* v = row.find(key);
    // Rows leave out values of 0, so such a cell stays blank and shows no "0,00".
    if (!v || !v->isNumber()) return QString();
    switch (RowColumn(column.slot)) {
    case RowColumn::Three: return fixed(v->toDouble(), 3);
    case RowColumn::One:
    case RowColumn::Jahr: return fixed(v->toDouble(), 1);
    case RowColumn::Two: return fixed(v->toDouble(), 2);
    // Whole amounts get thousands points and no decimals: 1234567 gives "1.234.567".
    case RowColumn::Whole: return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(v->toInt64()));
    case RowColumn::Year: break;
    }
    return QString();
}

QColor InvestRowCells::textColor(const ListColumn& column, const Dict& row)
{
    if (RowColumn(column.slot) == RowColumn::Jahr && dicDouble(row, Key(column.ident)) < 0) return QColor(Qt::red);
    return QColor();
}

int CompositionCells::columnSlot(const QString& ident) const { return columnSlotOf(compColumns, ident); }

QString CompositionCells::text(const ListColumn& column, const Dict& record, int)
{
    switch (CompColumn(column.slot)) {
    // The test for the key keeps a sum not yet computed (blank) apart from a computed 0 ("0,00").
    case CompColumn::Summe: return dicHas(record, KEY("Summe")) ? fixed(double(dicLong(record, KEY("Summe"))), 2) : QString();
    case CompColumn::Prozent: return dicHas(record, KEY("Prozent")) ? fixed(dicDouble(record, KEY("Prozent")), 2) : QString();
    // Read from the group store at each call, so a renamed group shows at once. The store is held
    // by pointer and must outlive the cells.
    case CompColumn::Groups: return compositionGroupNames(*groups_, record);
    }
    return QString();
}

QString investWindowTitle(const QString& view, bool unsaved)
{
    // The marker brings its own blank, so a saved title starts directly with the program's name.
    return fmt(QStringLiteral("%@%@ %@ / %@"), unsaved ? QStringLiteral("* ") : QString(), g.progName,
               versionText(g.progVersion, g.betaBuild), view);
}
