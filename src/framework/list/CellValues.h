#pragma once
#include "framework/list/ListColumn.h"
#include "core/values/Values.h"

#include <QColor>
#include <QString>

// What a cell of a list shows for the columns every list has.

// The text of a column by its identifier: "Pos" (the row + 1), "Link"
// (hexadecimal), "ChangeTime" ("* " while changed, the sync state, the
// date), "CreateTime" (the date, with "/station" for a record made on
// another station), "Mitarbeiter" (the person's name once the company is
// started), "Activ" (none: a check box shows it); for any other the record's
// value under that key, a date as its short date.
QString commonColumnText(const Dict& record, int row, const ListColumn& column);
QString commonColumnText(const Dict& record, int row, const QString& column);

// A record's value as a list cell shows it.
QString valueText(const Value& value);

// The text colour of a record's cells: grey for "Inaktiv", else its
// "Color"; an invalid colour leaves the view's own.
QColor recordTextColor(const Dict& record);
// The "Pos" cell is red while the record's dialog is open.
QColor posTextColor(const Dict& record);

// The check state of an "Activ" cell: 1 on, 0 off, -1 mixed; and whether it
// can be clicked (not on a combination).
int activState(const Dict& record);
bool activEnabled(const Dict& record);
