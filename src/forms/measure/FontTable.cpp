/*
 * Finds an installed family for a font name from the texts and splits bold and italic off the
 * name. installedFace parses the name, and installedFamily tries the table, then the font database
 * and last Liberation Sans. Results are remembered by family until the program ends, so a font
 * installed later is not seen for a name already looked up.
 */
#include "forms/measure/FontTable.h"

#include "core/richtext/FontNames.h"

#include <QFontDatabase>
#include <QHash>

namespace {
struct Mapping {
    const char* mac;
    const char* installed;
};
// Metric-compatible where such a font exists (Liberation for Helvetica, Arial,
// Times and Courier), the closest design otherwise.
const Mapping table[] = {
    {"Helvetica", "Liberation Sans"},    {"HelveticaNeue", "Liberation Sans"}, {"Helvetica Neue", "Liberation Sans"},
    {"Arial", "Liberation Sans"},        {"ArialMT", "Liberation Sans"},       {"Arial Narrow", "Liberation Sans Narrow"},
    {"ArialNarrow", "Liberation Sans Narrow"},
    {"Times", "Liberation Serif"},       {"Times New Roman", "Liberation Serif"}, {"TimesNewRoman", "Liberation Serif"},
    {"Georgia", "DejaVu Serif"},         {"Palatino", "DejaVu Serif"},
    {"Courier", "Liberation Mono"},      {"Courier New", "Liberation Mono"},   {"CourierNew", "Liberation Mono"},
    {"Monaco", "DejaVu Sans Mono"},      {"Menlo", "DejaVu Sans Mono"},
    {"LucidaGrande", "DejaVu Sans"},     {"Lucida Grande", "DejaVu Sans"},     {"Geneva", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},          {".SFNSText", "DejaVu Sans"},         {".AppleSystemUIFont", "DejaVu Sans"},
};
} // namespace

// The table maps this name to Liberation Sans.
QString defaultFontName() { return QStringLiteral("Helvetica"); }

QString installedFamily(const QString& macFamily)
{
    static QHash<QString, QString> known;
    if (auto it = known.constFind(macFamily); it != known.constEnd()) return *it;
    QString out;
    for (const Mapping& m : table)
        if (macFamily.compare(QLatin1String(m.mac), Qt::CaseInsensitive) == 0) {
            out = QString::fromLatin1(m.installed);
            break;
        }
    // The database is asked only for names the table lacks, so "arial" gives Liberation Sans here
    // even where Arial is installed; installedFace then checks the full name again.
    if (out.isEmpty()) out = QFontDatabase::hasFamily(macFamily) ? macFamily : QStringLiteral("Liberation Sans");
    known.insert(macFamily, out);
    return out;
}

// An empty name stands for the default font. Where the family ended as Liberation Sans, a full
// name known to the database wins, with bold and italic off, since such words then belong to the
// family's name. Helvetica is left out of this and stays with Liberation Sans even where a
// Helvetica is installed.
InstalledFace installedFace(const QString& macFontName)
{
    const FontFace face = parseFontName(macFontName.isEmpty() ? defaultFontName() : macFontName);
    InstalledFace out{installedFamily(face.family), face.bold, face.italic};
    // A name that is an installed family of its own keeps its faces.
    if (out.family == QLatin1String("Liberation Sans") && face.family != QLatin1String("Helvetica")
        && QFontDatabase::hasFamily(macFontName))
        out = {macFontName, false, false};
    return out;
}
