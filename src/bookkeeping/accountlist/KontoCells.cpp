/*
 * Turns the accounts of the chart into cell texts and text colours for the list. A column's ident
 * is resolved once to a slot, which is a KontoColumn value carried as a number. From then on text
 * goes from the display row to the record index, while textColor gets no row and goes by the
 * record's Link. Both ask amountOf first whether the cell holds an amount, and the answer depends
 * on the view setting shared through KontoList::moneyView. No cell is kept here, so each call
 * reads the chart as it stands.
 */
#include "bookkeeping/accountlist/KontoCells.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/accountlist/KontoList.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"
#include "core/units/Money.h"
#include "framework/list/ListState.h"

namespace {
// A new column needs a value in KontoColumn, an entry here and a case in cellText or amountOf. If
// the chart can sort by it, it also needs a code in the sort table of KontoCommands.cpp under the
// same ident.
const ColumnSlot<KontoColumn> kontoColumns[] = {
    {"Pos", KontoColumn::Pos},
    {"Nr", KontoColumn::Nr},
    {"Abkuerzung", KontoColumn::Abkuerzung},
    {"Einnahmetyp", KontoColumn::Einnahmetyp},
    {"Gruppe", KontoColumn::Gruppe},
    {"Aktuell", KontoColumn::Aktuell},
    {"Anfang", KontoColumn::Anfang},
    {"Gesamt", KontoColumn::Gesamt},
    {"Geschaeft", KontoColumn::Geschaeft},
    {"Privat", KontoColumn::Privat},
    {"Anteil", KontoColumn::Anteil},
    {"Mwst", KontoColumn::Mwst},
    {"Mwstbetrag", KontoColumn::Mwstbetrag},
    {"Remark", KontoColumn::Remark},
    {"ProzAnteil", KontoColumn::ProzAnteil},
    {"FondAnteile", KontoColumn::FondAnteile},
    {"SumDividende", KontoColumn::SumDividende},
    {"PerformanceAkt", KontoColumn::PerformanceAkt},
    {"Performance1", KontoColumn::Performance1},
    {"Performance3", KontoColumn::Performance3},
    {"Performance10", KontoColumn::Performance10},
    {"Performance15", KontoColumn::Performance15},
};

// A number as "%.<n>f" or "%.4g" with the German decimal separator.
QString printfText(const char* format, double v) { return QString::asprintf(format, v).replace(QLatin1Char('.'), QLatin1Char(',')); }

// A missing key gives an empty cell, a stored zero does not: with "%.1f" it reads "0,0".
QString optionalNumber(const Dict& d, Key k, const char* format)
{
    return d.contains(k) ? printfText(format, dicDouble(d, k)) : QString();
}
} // namespace

int KontoCells::columnSlot(const QString& ident) const { return columnSlotOf(kontoColumns, ident); }

int KontoCells::indexOfRow(int row) const { return list_->state().disp().indexAt(row); }

// The dictionary holds the Link as a long; it is cut to 32 bits again before the lookup.
int KontoCells::indexOf(const Dict& record) const
{
    const AccountStore& konten = list_->books().konten();
    return konten.lookup().find(Link(uint32_t(dicLong(record, KEY("Link")))));
}

// Cents may be filled in even when the answer is false, so callers may use them only after true.
// The parts are taken in ten-thousandths: a summe of 10000 cents with priv_proz 2500 gives 7500
// business and 2500 private.
bool KontoCells::amountOf(KontoColumn column, int index, int64_t* cents) const
{
    const AccountStore& konten = list_->books().konten();
    const KontoRecord* r = konten.record(index);
    if (!r) return false;
    const bool money = KontoList::moneyView();
    switch (column) {
    case KontoColumn::Aktuell: *cents = r->stand; return money;
    case KontoColumn::Anfang: *cents = dicMoney(konten.dict(index), KEY("Anfang")); return money;
    case KontoColumn::Gesamt: *cents = r->summe; return !money;
    case KontoColumn::Geschaeft: *cents = mulDiv10000(r->summe, 10000 - r->priv_proz); return !money;
    case KontoColumn::Privat: *cents = mulDiv10000(r->summe, r->priv_proz); return !money;
    case KontoColumn::Mwstbetrag: *cents = r->umst_betrag(); return !money;
    default: return false;
    }
}

QString KontoCells::cellText(KontoColumn column, int row) const
{
    const AccountStore& konten = list_->books().konten();
    const int index = indexOfRow(row);
    const KontoRecord* r = konten.record(index);
    // The record's dictionary index is checked before the dictionary is fetched, so a record
    // without a valid one shows stars as well.
    if (!r || r->kDicIdx < 0 || r->kDicIdx >= konten.dicts().size()) return QStringLiteral("***");
    const Dict d = konten.dict(index);
    const bool money = KontoList::moneyView();
    int64_t cents = 0;
    // This has to come before the switch. An amount column that the current view does not show
    // gets false here, has no case below and ends in the empty default.
    if (amountOf(column, index, &cents)) return amountText(cents, QString(), true);
    switch (column) {
    case KontoColumn::Pos:
        if (g.debug)
            return fmt(QStringLiteral("%ld:%lX:%ld"), int64_t(r->listPosition), dicLong(d, KEY("OpenDialog")),
                       int64_t(r->kDicIdx));
        return QString::number(r->listPosition);
    case KontoColumn::Nr: return QString::number(r->datev_nr);
    case KontoColumn::Abkuerzung: return dicString(d, KEY("Abk"));
    case KontoColumn::Einnahmetyp: return (r->b & kontoEinnahme) ? QStringLiteral("Einnahme") : QString();
    case KontoColumn::Gruppe: {
        // Link 0 means no group. A Link that leads to no group record also leaves the cell empty.
        if (r->gruppeLink == 0) return QString();
        const AccountGroupStore& groups = list_->books().gruppen();
        const ProfitRecord* p = groups.record(groups.findGruppeByLink(Link(uint32_t(r->gruppeLink)), -1));
        return p ? QString::number(p->nr) : QString();
    }
    case KontoColumn::Anteil:
        // The column has two meanings: in the money view a flag of the account, in the contra view
        // its private share, where priv_proz 2500 stands for 25 percent.
        if (money) return (r->b & kontoPrivatGeld) ? QStringLiteral("Privat") : QString();
        return fmt(QStringLiteral("%@%%"), hundredthsText(r->priv_proz));
    case KontoColumn::Mwst:
        // Slots 0 to 6 name a rate. Anything higher must not reach the index into the rate table
        // below.
        if (money || r->umst_satz >= 7) return QString();
        return fmt(QStringLiteral("%@%%"), hundredthsText(tavo.mwst[r->umst_satz]));
    case KontoColumn::Remark: return dicString(d, KEY("Bemerk"));
    case KontoColumn::ProzAnteil: {
        double percent = 0;
        // Worked out afresh from the totals, not read from the "ProzAnteil" that calcDisp stores
        // for the sort.
        return list_->share(index, &percent) ? printfText("%.1f", percent) : QString();
    }
    // Four significant digits, not four decimals: 12.3456 shows as "12,35".
    case KontoColumn::FondAnteile: return optionalNumber(d, KEY("FondAnteile"), "%.4g");
    case KontoColumn::SumDividende: return optionalNumber(d, KEY("SumDividende"), "%.2f");
    case KontoColumn::PerformanceAkt: return optionalNumber(d, KEY("PerformanceAkt"), "%.1f");
    case KontoColumn::Performance1: return optionalNumber(d, KEY("Performance1"), "%.1f");
    case KontoColumn::Performance3: return optionalNumber(d, KEY("Performance3"), "%.1f");
    case KontoColumn::Performance10: return optionalNumber(d, KEY("Performance10"), "%.1f");
    case KontoColumn::Performance15: return optionalNumber(d, KEY("Performance15"), "%.1f");
    default: return QString();
    }
}

// The record is not needed here, as the row alone leads to the account.
QString KontoCells::text(const ListColumn& column, const Dict&, int row) { return cellText(KontoColumn(column.slot), row); }

QColor KontoCells::textColor(const ListColumn& column, const Dict& record)
{
    int64_t cents = 0;
    if (amountOf(KontoColumn(column.slot), indexOf(record), &cents)) return cents < 0 ? QColor(Qt::red) : QColor();
    return QColor();
}
