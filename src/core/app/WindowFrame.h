#pragma once
#include <QRect>
#include <QString>

// A window frame as the settings keep it: "x y width height" in screen pixels,
// origin top left. An unreadable text gives an invalid rectangle.
QString frameText(const QRect& r);
QRect frameFromText(const QString& text);
