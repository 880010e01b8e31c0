#pragma once
#include "framework/list/RecordCells.h"

class KontoList;

// The accounts list's own columns. The view kind decides the rules: the
// money view shows balances and opening balances and no period sums, the
// contra view the period sums with their business and private parts, the
// VAT and no balances, whatever kind the account itself is. Negative
// amounts are red; a row that names no account shows "***".
enum class KontoColumn {
    Pos, Nr, Abkuerzung, Einnahmetyp, Gruppe, Aktuell, Anfang, Gesamt, Geschaeft, Privat, Anteil, Mwst, Mwstbetrag,
    Remark, ProzAnteil, FondAnteile, SumDividende, PerformanceAkt, Performance1, Performance3, Performance10,
    Performance15
};

class KontoCells final : public RecordCells {
public:
    explicit KontoCells(const KontoList& list) : list_(&list) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& record, int row) override;
    QColor textColor(const ListColumn& column, const Dict& record) override;

    // The cell of a display row by its column.
    QString cellText(KontoColumn column, int row) const;
    // The amount a cell shows, when it shows one.
    bool amountOf(KontoColumn column, int index, int64_t* cents) const;

private:
    int indexOfRow(int row) const;
    int indexOf(const Dict& record) const;
    const KontoList* list_;
};
