#pragma once
#include <QString>

// The field separator of text imports by the row of its question: 0 ",",
// 1 tab, 2 ";"; any other separator shows as row 0.
int separatorRow(const QString& separator);
QString separatorOfRow(int row);
