#pragma once
#include "core/values/Values.h"

#include <QString>
#include <optional>
#include <vector>

// The column settings of a list, kept in the company settings under the
// module name followed by "ColumnArray": one entry per column the list ever
// had ("Ident", "Name", "Activ" shown by the user's choice, "NoDelete" the
// column exists, "Deleted" it no longer does, "Hide" hidden by the program,
// "Color" its cells' background).

// A column of the view as the window defines it.
struct ViewColumn {
    QString ident;
    QString title;
    bool visible = true;
};

// How the window shows a column after the settings were applied.
struct ColumnLayout {
    QString ident;
    QString title;
    bool shown = true;
};

Key columnArrayKey(const QString& moduleName);

// The stored column array brought in line with the view's columns: every
// entry is first "Deleted"; those of existing columns lose it and get
// "NoDelete"; a new column is added with "Activ" as it is visible. The
// array is the stored setting itself. "Link" and "Debug" are hidden unless
// the Debug switch is on.
Array fillColumnArray(const QString& moduleName, const std::vector<ViewColumn>& viewColumns, bool debug);

// Title and visibility of each column that still exists, in the array's order.
std::vector<ColumnLayout> columnLayout(const Array& columnArray);

// The background colour of a column's cells, if it has one.
std::optional<Color> columnColor(const Array& columnArray, const QString& ident);
// Removes every column colour.
void clearColumnColors(Array& columnArray);
