/*
 * Supplies text and colour for the cells of the booking list. A column's name is turned into a
 * slot once, and text() and textColor() then choose by that slot. Both get only the record's
 * dictionary, so indexOf follows its Link to the journal's binary record, where most values come
 * from; the last booked day and the sum of shares are read from the dictionary itself. A booking
 * the journal does not find gives an empty text and the default colour.
 */
#include "bookkeeping/list/BookingCells.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/list/BookingList.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"
#include "core/units/Vat.h"
#include "framework/list/CellValues.h"

namespace {
const ColumnSlot<BookingColumn> bookingColumns[] = {
    {"Datum", BookingColumn::Datum},       {"Brutto", BookingColumn::Brutto},       {"Netto", BookingColumn::Netto},
    {"MwstBetrag", BookingColumn::MwstBetrag}, {"Haushalt", BookingColumn::Haushalt}, {"Von", BookingColumn::Von},
    {"Nach", BookingColumn::Nach},         {"Mwst", BookingColumn::Mwst},           {"Nr", BookingColumn::Nr},
    {"Saldo", BookingColumn::Saldo},       {"LastBooked", BookingColumn::LastBooked},
    {"SumAnteile", BookingColumn::SumAnteile},
};
} // namespace

int BookingCells::columnSlot(const QString& ident) const { return columnSlotOf(bookingColumns, ident); }

int BookingCells::indexOf(const Dict& record) const
{
    // The place is looked up by Link on each call and not remembered, since sorting or deleting
    // changes a booking's index.
    return list_->books().bookings().indexOfLink(Link(uint32_t(dicLong(record, KEY("Link")))));
}

QString BookingCells::text(const ListColumn& column, const Dict& record, int)
{
    const Books& books = list_->books();
    const BookingStore& journal = books.bookings();
    const BuchRecord* r = journal.record(indexOf(record));
    if (!r) return QString();
    const bool halve = (r->b_bit & buchHaushalt) && books.view().hausBrutto;
    auto amount = [&](int64_t cents) {
        // Whole cents are kept and the rest is cut toward zero: 1999 becomes 999 and -1999 becomes
        // -999.
        if (halve) cents /= 2;
        // Brought to 0 or 1 on both sides so the two can be compared; the symbol is added only
        // where they differ.
        const int flag = (r->b_bit & buchEuro) ? 1 : 0;
        return amountText(cents, flag == (tavo.euro != 0 ? 1 : 0) ? QString() : currencySymbol(flag), true);
    };
    const AccountStore& konten = books.konten();
    switch (BookingColumn(column.slot)) {
    case BookingColumn::Datum: return r->date ? dayNumberText(r->date, 1) : QString();
    case BookingColumn::Brutto: return amount(r->wert_brutto);
    case BookingColumn::Netto: return amount(netFromGross(r->wert_brutto, r->umst));
    // Taken as the difference from the same net amount the Netto column uses, so before halving
    // net and tax add up exactly to the gross.
    case BookingColumn::MwstBetrag: return amount(r->wert_brutto - netFromGross(r->wert_brutto, r->umst));
    case BookingColumn::Haushalt:
        return QString(QLatin1Char((r->b_bit & buchHaushalt) ? '#' : ' ')) + QLatin1Char((r->b_bit & buchNoGeldKto) ? 'N' : ' ');
    case BookingColumn::Von: return konten.kontoLabel(konten.lookup().find(Link(uint32_t(r->geldLinkNew))));
    case BookingColumn::Nach: return konten.kontoLabel(konten.lookup().find(Link(uint32_t(r->gegenLinkNew))));
    case BookingColumn::Mwst: return hundredthsText(r->umst);
    case BookingColumn::Nr: return fmt(QStringLiteral("%4ld"), int64_t(r->buch_nr));
    // The running balance means something only in the order it was counted in, so the cell stays
    // empty while saldoInOrder is off.
    case BookingColumn::Saldo: return books.ctx().saldoInOrder ? amountText(r->saldo, QString(), true) : QString();
    case BookingColumn::LastBooked: {
        const int64_t day = dicLong(record, KEY("RegelLastBuchDate"));
        return day > 0 ? dayNumberText(day, 1) : QString();
    }
    case BookingColumn::SumAnteile:
        // A missing entry stays blank instead of showing zero. 12.5 is written as "12,500".
        return record.contains(KEY("SumAnteile")) ? QString::asprintf("%.3f", dicDouble(record, KEY("SumAnteile"))).replace('.', ',')
                                                  : QString();
    }
    return QString();
}

QColor BookingCells::textColor(const ListColumn& column, const Dict& record)
{
    const Books& books = list_->books();
    const BuchRecord* r = books.bookings().record(indexOf(record));
    if (!r) return QColor();
    switch (BookingColumn(column.slot)) {
    case BookingColumn::Brutto:
    // Both columns go by the sign of the gross, so the net amount need not be worked out for its
    // colour.
    case BookingColumn::Netto: return r->wert_brutto < 0 ? QColor(Qt::red) : QColor();
    case BookingColumn::Saldo: return r->saldo < 0 ? QColor(Qt::red) : QColor();
    case BookingColumn::Von:
    case BookingColumn::Nach: {
        const AccountStore& konten = books.konten();
        const int k = konten.lookup().find(Link(uint32_t(column.slot == int(BookingColumn::Von) ? r->geldLinkNew : r->gegenLinkNew)));
        // An account that is not found gives a negative index, which must not reach dict().
        return k >= 0 ? recordTextColor(konten.dict(k)) : QColor();
    }
    default: return QColor();
    }
}
