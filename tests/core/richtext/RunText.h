/*
 * Turns a rich text into one line of plain text, so that a failed comparison shows which run and
 * which attribute differ. describeRuns walks the runs in order and passes the attributes of each
 * to describeAttributes, which writes the part after the bar. Attributes come in a fixed order and
 * absent ones are left out, so equal texts give equal strings. The reverse does not hold: font
 * flags, a colour's alpha and its finer fractions are not shown.
 */
#pragma once
// A readable form of a rich text's runs for comparisons in tests.
#include "core/richtext/TextAttributes.h"

#include <QStringList>
#include <cmath>
#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup and prints a failed QString
// comparison as quoted text instead of a list of characters.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline QString describeAttributes(const Dict& a)
{
    QStringList parts;
    if (auto f = fontOf(a)) parts << QStringLiteral("%1 %2").arg(f->name).arg(f->size);
    // Channels are fractions of 1: 0.3333 shows as 85, and 0.5 gives 127.5, which lround takes up
    // to 128. A value that is not a colour is skipped.
    auto color = [&](Key k, const char* label) {
        if (const Value* c = a.find(k); c && c->isColor()) {
            const Color col = c->toColor();
            parts << QLatin1String(label) + QStringLiteral("rgb(%1,%2,%3)").arg(std::lround(col.red * 255))
                         .arg(std::lround(col.green * 255)).arg(std::lround(col.blue * 255));
        }
    };
    color(textattr::color(), "");
    color(textattr::backgroundColor(), "bg=");
    color(textattr::underlineColor(), "ulc=");
    color(textattr::strikethroughColor(), "strikec=");
    // Tests for the key, not the number, so a stored 0 is shown and differs from no entry.
    auto num = [&](Key k, const char* label) {
        if (const Value* v = a.find(k)) parts << QStringLiteral("%1=%2").arg(QLatin1String(label)).arg(v->toDouble());
    };
    num(textattr::underline(), "ul");
    num(textattr::strikethrough(), "strike");
    num(textattr::superscript(), "super");
    num(textattr::baselineOffset(), "up");
    if (const Value* l = a.find(textattr::link())) parts << QStringLiteral("link=") + l->toText();
    if (a.contains(textattr::paragraph())) {
        const ParagraphFormat p = paragraphOf(a);
        QStringList ps;
        ps << QStringLiteral("align=%1").arg(p.alignment);
        // A tab at 200 with alignment 1 reads "tab=200/1"; alignment 0 adds nothing, as in
        // "tab=28".
        for (const TabStop& t : p.tabs)
            ps << QStringLiteral("tab=%1%2%3").arg(t.location).arg(t.alignment ? QStringLiteral("/%1").arg(t.alignment) : QString())
                      .arg(t.columnTerminators.isEmpty() ? QString() : QStringLiteral("/dec(") + t.columnTerminators + QLatin1Char(')'));
        // From here on a metric of 0 is left out, whereas the alignment above is written even when
        // it is 0.
        if (p.headIndent) ps << QStringLiteral("head=%1").arg(p.headIndent);
        if (p.firstLineHeadIndent) ps << QStringLiteral("first=%1").arg(p.firstLineHeadIndent);
        if (p.tailIndent) ps << QStringLiteral("tail=%1").arg(p.tailIndent);
        if (p.paragraphSpacing) ps << QStringLiteral("after=%1").arg(p.paragraphSpacing);
        if (p.paragraphSpacingBefore) ps << QStringLiteral("before=%1").arg(p.paragraphSpacingBefore);
        if (p.lineSpacing) ps << QStringLiteral("leading=%1").arg(p.lineSpacing);
        if (p.lineHeightMultiple) ps << QStringLiteral("lines=%1").arg(p.lineHeightMultiple);
        if (p.minimumLineHeight) ps << QStringLiteral("min=%1").arg(p.minimumLineHeight);
        if (p.maximumLineHeight) ps << QStringLiteral("max=%1").arg(p.maximumLineHeight);
        parts << QStringLiteral("para(") + ps.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(", "));
}

// "[text|attributes][text|attributes]"; line breaks shown as "\n".
inline QString describeRuns(const RichText& t)
{
    QString out;
    // Runs hold only their lengths, so a run starts at the sum of the lengths before it.
    int pos = 0;
    for (const RichTextRun& r : t.runs()) {
        QString s = t.text().mid(pos, r.length);
        s.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += QLatin1Char('[') + s + QLatin1Char('|') + describeAttributes(r.attributes) + QLatin1Char(']');
        pos += r.length;
    }
    return out;
}
