#pragma once
#include "documents/store/FaktKinds.h"
#include "framework/list/RecordCells.h"

#include <QColor>
#include <QString>

class Documents;
class DocumentStore;
struct FaktRecord;

// The document list's own columns.
enum class FaktColumn {
    Datum, Erledigt, Status, FakturNr, RechNr, Brutto, Netto, Mwst, Offen, RabProz, Zahlart, KNr, Projekt, Faellig,
    Begin, Ende, Gewinn, AngebotDate, BestaetigungDate, LieferscheinDate, AngebotRemindDate, ZahlungDate,
    DateifreigabeDate, FreigabemusterDate, ProduktionsfreigabeDate, Device, Lieferort
};

// The colour of a kind ("FaktColorArray"); invalid: the standard text colour.
QColor faktKindColor(int kind);
// The table index of the document with this dictionary, or -1: its "StructIdx"
// when that still holds it, else found by its Link.
int faktIndexOfDict(const DocumentStore& store, const Dict& document);

// What the document list shows in its own columns: the numbers with their
// year, the amounts signed by kind and in the document's currency, the open
// amount after the down payments, the payment method, due date and delivery
// town. The columns every list has are not among them.
class FaktCells final : public RecordCells {
public:
    explicit FaktCells(Documents& docs) : docs_(&docs) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& document, int row) override;
    QColor textColor(const ListColumn& column, const Dict& document) override;

    // The same for a table index (tests, the list output).
    QString text(FaktColumn column, int index) const;
    QColor textColor(FaktColumn column, int index) const;

private:
    Documents* docs_;
};
