/*
 * Writes a frame as four numbers and reads it back, refusing text that is not exactly four
 * integers.
 */
#include "core/app/WindowFrame.h"

#include <QStringList>

QString frameText(const QRect& r)
{
    return QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect frameFromText(const QString& text)
{
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 4) return QRect();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok) return QRect();
    }
    // x and y may be negative; width and height must each be 1 to 20000.
    if (v[2] <= 0 || v[3] <= 0 || v[2] > 20000 || v[3] > 20000) return QRect();
    return QRect(v[0], v[1], v[2], v[3]);
}
