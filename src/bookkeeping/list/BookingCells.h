#pragma once
#include "framework/list/RecordCells.h"

class BookingList;

// The booking list's own columns. Amounts have two decimals and, when the
// booking's currency is not the main one, its symbol; household bookings
// count half while the accounts' household toggle is on. Negative amounts and
// balances are red; the accounts show in their colours.
enum class BookingColumn { Datum, Brutto, Netto, MwstBetrag, Haushalt, Von, Nach, Mwst, Nr, Saldo, LastBooked, SumAnteile };

class BookingCells final : public RecordCells {
public:
    explicit BookingCells(const BookingList& list) : list_(&list) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& record, int row) override;
    QColor textColor(const ListColumn& column, const Dict& record) override;

private:
    int indexOf(const Dict& record) const;
    const BookingList* list_;
};
