#pragma once
#include "core/values/Values.h"
#include "framework/list/RecordCells.h"

#include <QString>
#include <optional>

class Persons;

// Why the payment method cannot be deleted: a person that is not deleted, the
// person template or a document that is not deleted uses it. None: it is free.
std::optional<QString> zahlartInUse(const Persons& pers, const Dict& method);

// The cells of a payment method that hold numbers: the discount rate in
// hundredths of a percent is typed and shown as a decimal ("2,5" is 250);
// the periods in days and the two switches as whole numbers. A value of 0
// removes the key. Answers false for a column that is not one of them.
bool setZahlartNumber(Dict& method, const QString& column, const QString& text);
// Those columns by their stored names (each is also the record's key).
enum class ZahlartNumberColumn { Zahlfrist, Skontofrist, SkontoProz, Mahnfrist, Netto, Lastschrift };
extern const ColumnSlot<ZahlartNumberColumn> zahlartNumberColumns[6];
// The text of such a cell.
QString zahlartNumberText(const Dict& method, ZahlartNumberColumn column);
