#pragma once
#include <QString>

// Font names as the platform's archives and RTF files give them: PostScript
// names whose suffix names the face ("Helvetica-BoldOblique", "Arial-ItalicMT",
// "Times-Roman").
struct FontFace {
    QString family;  // the name without its face ("Helvetica", "Arial", "Times")
    bool bold = false;
    bool italic = false;
};

FontFace parseFontName(const QString& postScriptName);
// The PostScript name of a face of the font: the name itself when it already
// has that face, otherwise built the way the font's maker names its faces.
QString fontNameWithTraits(const QString& postScriptName, bool bold, bool italic);
