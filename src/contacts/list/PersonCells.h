#pragma once
#include "core/values/Values.h"

#include <QColor>
#include <QString>
#include <optional>

class Persons;

// What the person list shows in its own columns (address 0 is the invoice
// address). Columns it does not know answer none: the common columns of
// every list serve them.
std::optional<QString> personCellText(const Persons& pers, const Dict& person, const QString& column);
// The colour of a cell where the column gives one: "Status" red from
// "Mahnung" on, "PLZ" green for an address kept in step with the Address Book.
std::optional<QColor> personCellColor(const Dict& person, const QString& column);

// The text of a sales status ("RechStatus"): -2 none, -1 "Interessent" ...
// 8 "Gesperrt"; 9 to 13 none; any other value "Datensatz defekt".
QString rechStatusText(int64_t status);
