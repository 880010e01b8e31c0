/*
 * Turns a rich text into one RTF byte string in two passes. The first pass gathers the fonts and
 * colours into tables. The second resolves each run to a flat record of numbers into those tables
 * and writes only the control words that differ from the run before. The body is built ahead of
 * the header that holds the tables, yet it relies on their order, so nothing may be added or moved
 * once the first run is written. A writer object serves one text, since its tables are not
 * cleared.
 */
#include "core/richtext/RtfWriter.h"

#include "core/richtext/CodePage.h"
#include "core/richtext/FontNames.h"
#include "core/richtext/TextAttributes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The formatting of one run, reduced to the numbers RTF control words take, so that two runs can
// be compared field by field. The defaults stand for the state before the first run.
struct RunFormat {
    int font = 0;
    // Thousandths of a point: 12000 is the 12 points that a run without a font gets.
    int milliPoints = 12000;
    bool bold = false, italic = false;
    int underline = 0, strike = 0, superscript = 0, baselineHalfPoints = 0;
    // Numbers in the colour table; 0 none.
    int color = 0, background = 0, underlineColor = 0, strikeColor = 0;
    QString link;
    ParagraphFormat para;
};

// A twip is a twentieth of a point: 36 points give 720.
int twips(double points) { return int(std::lround(points * 20.0)); }

// The attributes whose colours the colour table holds.
const std::array<Key, 4>& colorKeys()
{
    // The order here decides which colour of a run gets the lower table number when several are
    // new.
    static const std::array<Key, 4> keys = {textattr::color(), textattr::backgroundColor(), textattr::underlineColor(),
                                            textattr::strikethroughColor()};
    return keys;
}

// The family class is a hint for readers that lack the font. Names are compared exactly, and a
// family not listed gets the neutral "\fnil".
const char* familyClass(const QString& family)
{
    static const char* const swiss[] = {"Helvetica", "Arial", "LucidaGrande", "HelveticaNeue", "Geneva", "Verdana"};
    for (const char* s : swiss)
        if (family == QLatin1String(s)) return "\\fswiss";
    if (family == QLatin1String("Times") || family == QLatin1String("TimesNewRoman")) return "\\froman";
    if (family == QLatin1String("Courier") || family == QLatin1String("CourierNew") || family == QLatin1String("Monaco"))
        return "\\fmodern";
    return "\\fnil";
}

class Writer {
public:
    QByteArray run(const RichText& text)
    {
        // Has to come first: formatOf only looks fonts and colours up, and one missing from the
        // tables would fall back to number 0.
        collectTables(text);
        QByteArray body;
        RunFormat prev;
        bool first = true;
        const QString& s = text.text();
        int pos = 0;
        for (const RichTextRun& r : text.runs()) {
            const RunFormat f = formatOf(r.attributes);
            writeParagraph(body, f.para, first ? ParagraphFormat() : prev.para, first);
            writeChars(body, f, prev, first);
            // The run's formatting was written before this group opens. Inside the braces it would
            // end with the group, and the next run, compared with this one, would leave out words
            // it needs.
            if (!f.link.isEmpty()) {
                body += "{\\field{\\*\\fldinst{HYPERLINK \"";
                body += escapedLink(f.link);
                body += "\"}}{\\fldrslt ";
                writeText(body, s.mid(pos, r.length));
                body += "}}";
            } else {
                writeText(body, s.mid(pos, r.length));
            }
            pos += r.length;
            prev = f;
            first = false;
        }
        if (pos < s.size()) writeText(body, s.mid(pos));  // characters no run covers

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl";
        for (int i = 0; i < int(fonts_.size()); ++i) {
            out += "\\f" + QByteArray::number(i) + familyClass(parseFontName(fonts_[size_t(i)]).family) + "\\fcharset0 ";
            appendEscaped(out, fonts_[size_t(i)]);
            out += ';';
        }
        // The lone semicolon is entry 0, the automatic colour, so the first collected colour has
        // number 1.
        out += "}\n{\\colortbl;";
        for (const Color& c : colors_) {
            out += "\\red" + QByteArray::number(component(c.red)) + "\\green" + QByteArray::number(component(c.green))
                + "\\blue" + QByteArray::number(component(c.blue)) + ';';
        }
        out += "}\n";
        out += body;
        out += "}";
        return out;
    }

private:
    // Clamped first, so a component outside 0 to 1 still gives a byte; 0.5 becomes 128.
    static int component(float v) { return int(std::lround(std::clamp(double(v), 0.0, 1.0) * 255.0)); }

    void collectTables(const RichText& text)
    {
        // Font 0 is Helvetica whether or not a run names it, because runs without a font refer to
        // 0.
        fonts_.push_back(QStringLiteral("Helvetica"));
        for (const RichTextRun& r : text.runs()) {
            if (auto f = fontOf(r.attributes); f && fontIndex(f->name) < 0) fonts_.push_back(f->name);
            for (Key k : colorKeys()) {
                const Value* c = r.attributes.find(k);
                if (c && c->isColor() && colorIndex(c->toColor()) < 0) colors_.push_back(c->toColor());
            }
        }
    }
    int fontIndex(const QString& name) const
    {
        for (int i = 0; i < int(fonts_.size()); ++i)
            if (fonts_[size_t(i)] == name) return i;
        return -1;
    }
    // Compares the bytes that would be written, not the floats, so 0.5 and 0.501 both count as 128
    // and share an entry. Returns -1 for a colour not in the table.
    int colorIndex(const Color& c) const
    {
        for (int i = 0; i < int(colors_.size()); ++i)
            if (component(colors_[size_t(i)].red) == component(c.red) && component(colors_[size_t(i)].green) == component(c.green)
                && component(colors_[size_t(i)].blue) == component(c.blue))
                return i;
        return -1;
    }

    RunFormat formatOf(const Dict& a) const
    {
        RunFormat f;
        if (auto font = fontOf(a)) {
            f.font = std::max(fontIndex(font->name), 0);
            // The upper bound keeps the product at 100 million, within an int; the lower one keeps
            // the size at 1 or more.
            f.milliPoints = int(std::lround(std::clamp(font->size, 0.001, 100000.0) * 1000));
            const FontFace face = parseFontName(font->name);
            // Bold and italic come from the font's name; no attribute of their own is read for
            // them.
            f.bold = face.bold;
            f.italic = face.italic;
        }
        // A missing value or one of another type reads as 0, which means "off" for each attribute
        // fetched this way.
        auto number = [&](Key k) {
            const Value* v = a.find(k);
            return v && v->isNumber() ? v->toDouble() : 0.0;
        };
        f.underline = int(number(textattr::underline()));
        f.strike = int(number(textattr::strikethrough()));
        f.superscript = int(number(textattr::superscript()));
        f.baselineHalfPoints = int(std::lround(number(textattr::baselineOffset()) * 2));
        auto color = [&](Key k) {
            const Value* c = a.find(k);
            // One is added because entry 0 is the automatic colour; an index of -1 thus turns into
            // 0, no colour.
            return c && c->isColor() ? colorIndex(c->toColor()) + 1 : 0;
        };
        f.color = color(textattr::color());
        f.background = color(textattr::backgroundColor());
        f.underlineColor = color(textattr::underlineColor());
        f.strikeColor = color(textattr::strikethroughColor());
        if (const Value* l = a.find(textattr::link()); l && l->isText()) f.link = l->toText();
        f.para = paragraphOf(a);
        return f;
    }

    // "\pard" resets the whole paragraph format, so after any change every non-zero field is
    // written again, not just the changed one. A default first paragraph needs no words at all.
    static void writeParagraph(QByteArray& out, const ParagraphFormat& p, const ParagraphFormat& prev, bool first)
    {
        if (!first && p == prev) return;
        if (first && p.isDefault()) return;
        out += "\\pard";
        // The kind of a tab stands before the "\tx" it applies to, and a left tab has none.
        // Terminators are tested first because a decimal tab is itself right-aligned.
        for (const TabStop& t : p.tabs) {
            if (!t.columnTerminators.isEmpty()) out += "\\tqdec";
            else if (t.alignment == AlignRight) out += "\\tqr";
            else if (t.alignment == AlignCenter) out += "\\tqc";
            out += "\\tx" + QByteArray::number(twips(t.location));
        }
        const int li = twips(p.headIndent);
        // "\fi" is relative to "\li": a head indent of 36 and a first line at 18 give
        // "\li720\fi-360".
        const int fi = twips(p.firstLineHeadIndent) - li;
        if (li) out += "\\li" + QByteArray::number(li);
        if (fi) out += "\\fi" + QByteArray::number(fi);
        // As the reader takes it: "\riN" is a tail indent of -N.
        if (const int ri = twips(-p.tailIndent)) out += "\\ri" + QByteArray::number(ri);
        if (p.paragraphSpacingBefore) out += "\\sb" + QByteArray::number(twips(p.paragraphSpacingBefore));
        if (p.paragraphSpacing) out += "\\sa" + QByteArray::number(twips(p.paragraphSpacing));
        if (p.lineSpacing) out += "\\slleading" + QByteArray::number(twips(p.lineSpacing));
        // One line height: a multiple, else exactly, else at least.
        if (p.lineHeightMultiple > 0) {
            // A single line is 240 here, so a multiple of 1.5 gives "\sl360\slmult1".
            out += "\\sl" + QByteArray::number(std::lround(p.lineHeightMultiple * 240)) + "\\slmult1";
        } else if (p.minimumLineHeight > 0 && p.maximumLineHeight == p.minimumLineHeight) {
            // A negative "\sl" means exactly this height, a positive one at least this height.
            out += "\\sl-" + QByteArray::number(twips(p.minimumLineHeight)) + "\\slmult0";
        } else if (p.minimumLineHeight > 0 && p.maximumLineHeight == 0) {
            out += "\\sl" + QByteArray::number(twips(p.minimumLineHeight)) + "\\slmult0";
        }
        // Natural alignment and values not listed write no alignment word.
        switch (p.alignment) {
        case AlignLeft: out += "\\ql"; break;
        case AlignRight: out += "\\qr"; break;
        case AlignCenter: out += "\\qc"; break;
        case AlignJustified: out += "\\qj"; break;
        default: break;
        }
        out += "\\pardirnatural\\partightenfactor0\n";
    }

    // Writes the character words that changed since the previous run. Font, size and text colour
    // are written for the first run even when they equal the defaults.
    static void writeChars(QByteArray& out, const RunFormat& f, const RunFormat& prev, bool first)
    {
        const qsizetype start = out.size();
        if (first || f.font != prev.font) out += "\\f" + QByteArray::number(f.font);
        if (f.bold != prev.bold || (first && f.bold)) out += f.bold ? "\\b" : "\\b0";
        if (f.italic != prev.italic || (first && f.italic)) out += f.italic ? "\\i" : "\\i0";
        if (first || f.milliPoints != prev.milliPoints) {
            // "\fs" in half points for every reader, the exact size after it.
            const int halfPoints = std::max(1, (f.milliPoints + 250) / 500);
            out += "\\fs" + QByteArray::number(halfPoints);
            // 12.25 points are 12250: rounding gives "\fs25", which is 12.5 points, so
            // "\fsmilli12250" follows. At 12 points "\fs24" is exact and stands alone.
            if (halfPoints * 500 != f.milliPoints) out += " \\fsmilli" + QByteArray::number(f.milliPoints);
        }
        if (first || f.color != prev.color) out += "\\cf" + QByteArray::number(f.color);
        if (f.background != prev.background || (first && f.background)) out += "\\cb" + QByteArray::number(f.background);
        if (f.underlineColor != prev.underlineColor || (first && f.underlineColor))
            out += "\\ulc" + QByteArray::number(f.underlineColor);
        if (f.strikeColor != prev.strikeColor || (first && f.strikeColor))
            out += "\\strikec" + QByteArray::number(f.strikeColor);
        // 9 is double and 2 thick; other non-zero styles become a single line.
        if (f.underline != prev.underline || (first && f.underline))
            out += f.underline == 0 ? QByteArray("\\ulnone") : f.underline == 9 ? QByteArray("\\uldb")
                 : f.underline == 2 ? QByteArray("\\ulth") : QByteArray("\\ul");
        if (f.strike != prev.strike || (first && f.strike))
            out += f.strike == 0 ? QByteArray("\\strike0") : f.strike == 9 ? QByteArray("\\striked1") : QByteArray("\\strike");
        if (f.superscript != prev.superscript || f.baselineHalfPoints != prev.baselineHalfPoints
            || (first && (f.superscript || f.baselineHalfPoints))) {
            out += "\\nosupersub";
            if (f.superscript > 0) out += "\\super";
            if (f.superscript < 0) out += "\\sub";
            if (f.baselineHalfPoints > 0) out += "\\up" + QByteArray::number(f.baselineHalfPoints);
            if (f.baselineHalfPoints < 0) out += "\\dn" + QByteArray::number(-f.baselineHalfPoints);
        }
        // The space ends the last control word and is not text. Without it "\b" followed by "old"
        // would read as the word "\bold".
        if (out.size() != start) out += ' ';
    }

    static void appendUnicode(QByteArray& out, char16_t c)
    {
        out += "\\uc0\\u" + QByteArray::number(c > 32767 ? int(c) - 65536 : int(c)) + ' ';
    }

    static void appendEscaped(QByteArray& out, const QString& s)
    {
        const CodePage& page = CodePage::windows1252();
        for (QChar qc : s) {
            const char16_t c = qc.unicode();
            if (c == '\\' || c == '{' || c == '}') {
                out += '\\';
                out += char(c);
            } else if (c >= 0x20 && c < 0x7F) {
                out += char(c);
            } else if (int b = c >= 0x80 ? page.encode(c) : -1; b >= 0) {
                static const char hex[] = "0123456789abcdef";
                out += "\\'";
                out += hex[b >> 4];
                out += hex[b & 15];
            } else {
                appendUnicode(out, c);
            }
        }
    }

    static void writeText(QByteArray& out, const QString& s)
    {
        qsizetype plainStart = 0;
        auto flushPlain = [&](qsizetype end) {
            if (end > plainStart) appendEscaped(out, s.mid(plainStart, end - plainStart));
        };
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t c = s[i].unicode();
            const char* word = nullptr;
            switch (c) {
            // A backslash before a line break means the same as "\par".
            case u'\n': word = "\\\n"; break;
            case u'\t': word = "\\tab "; break;
            case u'\f': word = "\\page "; break;
            case 0x2028: word = "\\line "; break;
            default: break;
            }
            if (!word) continue;
            // The pending stretch must go out before the word to keep the order of the text.
            flushPlain(i);
            out += word;
            plainStart = i + 1;
        }
        flushPlain(s.size());
    }

    static QByteArray escapedLink(const QString& link)
    {
        QByteArray out;
        QString l = link;
        // A quotation mark would end the quoted address of the HYPERLINK field early, so it is
        // percent-encoded.
        l.replace(QLatin1Char('"'), QLatin1String("%22"));
        appendEscaped(out, l);
        return out;
    }

    // The position is the number after "\f". Entries are only appended, so numbers already given
    // out stay valid.
    std::vector<QString> fonts_;
    // The position plus one is the colour's number.
    std::vector<Color> colors_;
};

} // namespace

QByteArray writeRtf(const RichText& text)
{
    Writer w;
    return w.run(text);
}
