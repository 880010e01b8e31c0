#pragma once
#include "framework/list/RecordCells.h"

#include <QColor>
#include <QString>

class Persons;

// The person list's own columns (address 0 is the invoice address).
enum class PersonColumn {
    Nr, Titel, Name1, Name2, Strasse, PLZ, Ort, Land, Telefon, Fax, Mobil, EMail, Status, Gruppe, Umsatz, Gewinn,
    RDatum, Zahlart, Geburtstag, Remind, Bemerk1, Bemerk2, DataSize, Image, Debug
};

// What the person list shows in its own columns; the columns every list has
// are not among them. Colours: "Status" red from "Mahnung" on, "PLZ" green
// for an address kept in step with the Address Book.
class PersonCells final : public RecordCells {
public:
    explicit PersonCells(const Persons& pers) : pers_(&pers) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& person, int row) override;
    QColor textColor(const ListColumn& column, const Dict& person) override;

private:
    const Persons* pers_;
};

// The text of a sales status ("RechStatus"): -2 none, -1 "Interessent" ...
// 8 "Gesperrt"; 9 to 13 none; any other value "Datensatz defekt".
QString rechStatusText(int64_t status);
