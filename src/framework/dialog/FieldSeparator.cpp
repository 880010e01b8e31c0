/*
 * Maps separators to rows and back; an unknown one such as "|" becomes row 0 and returns as ",".
 */
#include "framework/dialog/FieldSeparator.h"

int separatorRow(const QString& separator)
{
    if (separator == QLatin1String("\t")) return 1;
    if (separator == QLatin1String(";")) return 2;
    return 0;
}

QString separatorOfRow(int row)
{
    if (row == 0) return QStringLiteral(",");
    if (row == 1) return QStringLiteral("\t");
    return QStringLiteral(";");
}
