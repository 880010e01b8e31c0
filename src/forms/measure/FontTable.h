#pragma once
#include <QString>

// The fonts of form texts are named as on the Mac. One table maps them to
// installed metric-compatible fonts, so widths, page breaks and columns stay
// as the forms were designed.
struct InstalledFace {
    QString family;   // an installed family ("Liberation Sans")
    bool bold = false;
    bool italic = false;
};

InstalledFace installedFace(const QString& macFontName);
// The family a Mac family name maps to ("Helvetica" -> "Liberation Sans").
QString installedFamily(const QString& macFamily);
// The font of runs that name none: Helvetica 12, as Mac attributed texts assume.
QString defaultFontName();
constexpr double defaultFontSize = 12.0;
