/*
 * Splits PostScript font names into family, bold and italic, and builds the name of another face
 * of the same font. Both directions look first in a table of families with irregular face names; a
 * name not found there is taken apart at its last dash or put together with a plain suffix.
 */
#include "core/richtext/FontNames.h"

#include <QStringList>

namespace {
struct Family {
    const char* family;
    const char* regular;
    const char* bold;
    const char* italic;
    const char* boldItalic;
};
// Families whose faces are not named by the plain pattern.
const Family knownFamilies[] = {
    {"Helvetica", "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"},
    {"Times", "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"},
    {"Courier", "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"},
    {"Arial", "ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"},
    {"TimesNewRoman", "TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT",
     "TimesNewRomanPS-BoldItalicMT"},
    {"CourierNew", "CourierNewPSMT", "CourierNewPS-BoldMT", "CourierNewPS-ItalicMT", "CourierNewPS-BoldItalicMT"},
    {"LucidaGrande", "LucidaGrande", "LucidaGrande-Bold", "LucidaGrande", "LucidaGrande-Bold"},
};

// Compares whole face names, not families: "ArialMT" is found, "Arial" is not. The face is 0
// regular, 1 bold, 2 italic, 3 bold italic, and is written only on a match. The first match wins,
// so "LucidaGrande" gives 0 although it also fills the italic slot.
const Family* familyOfName(const QString& name, int* face)
{
    for (const Family& f : knownFamilies) {
        const char* names[4] = {f.regular, f.bold, f.italic, f.boldItalic};
        for (int i = 0; i < 4; ++i)
            if (name == QLatin1String(names[i])) {
                *face = i;
                return &f;
            }
    }
    return nullptr;
}
} // namespace

FontFace parseFontName(const QString& postScriptName)
{
    FontFace out;
    int face = 0;
    if (const Family* f = familyOfName(postScriptName, &face)) {
        out.family = QString::fromLatin1(f->family);
        out.bold = face == 1 || face == 3;
        out.italic = face == 2 || face == 3;
        if (out.family == QLatin1String("LucidaGrande")) out.italic = false;
        return out;
    }
    // The last dash separates the face, so "Foo-Bar-Bold" has the family "Foo-Bar"; a dash at the
    // very start separates nothing.
    const qsizetype dash = postScriptName.lastIndexOf(QLatin1Char('-'));
    out.family = dash > 0 ? postScriptName.left(dash) : postScriptName;
    QString suffix = dash > 0 ? postScriptName.mid(dash + 1).toLower() : QString();
    // Without its "mt" a suffix such as "RegularMT" can match the plain words compared below.
    if (suffix.endsWith(QLatin1String("mt"))) suffix.chop(2);
    out.bold = suffix.contains(QLatin1String("bold")) || suffix.contains(QLatin1String("black"))
        || suffix.contains(QLatin1String("heavy"));
    out.italic = suffix.contains(QLatin1String("italic")) || suffix.contains(QLatin1String("oblique"));
    // A suffix that names neither a trait nor a plain face belongs to the family: "Foo-Condensed"
    // stays whole, while "Foo-Light" gives "Foo".
    if (dash > 0 && !out.bold && !out.italic && suffix != QLatin1String("regular") && suffix != QLatin1String("roman")
        && suffix != QLatin1String("book") && suffix != QLatin1String("medium") && suffix != QLatin1String("light"))
        out.family = postScriptName;  // a dash that is part of the name
    return out;
}

QString fontNameWithTraits(const QString& postScriptName, bool bold, bool italic)
{
    const FontFace face = parseFontName(postScriptName);
    // Returning the name itself keeps what the traits do not express: "Foo-Light" asked for as
    // plain stays "Foo-Light", where a rebuilt name would be "Foo".
    if (face.bold == bold && face.italic == italic) return postScriptName;
    int known = 0;
    if (const Family* f = familyOfName(postScriptName, &known))
        return QString::fromLatin1(bold ? (italic ? f->boldItalic : f->bold) : (italic ? f->italic : f->regular));
    // Outside the table the plain face is the bare family: "Foo-Bold" without bold gives "Foo".
    if (!bold && !italic) return face.family;
    return face.family + (bold && italic ? QLatin1String("-BoldItalic") : bold ? QLatin1String("-Bold")
                                                                                : QLatin1String("-Italic"));
}
