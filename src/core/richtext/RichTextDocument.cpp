/*
 * Puts rich text into a QTextDocument for editing and reads it back, keeping whatever the user did
 * not touch. On the way in, runs become character formats and line ends become blocks, and the
 * original attributes and paragraph styles travel along as custom properties of the formats. On
 * the way back, what a format shows now is compared with what its original would show, and only
 * differing aspects are rewritten. The functions that work out the shown values therefore exist in
 * pairs, one for stored values and one for Qt formats; the two must agree, or untouched text would
 * come back altered.
 */
#include "core/richtext/RichTextDocument.h"

#include "core/richtext/FontNames.h"
#include "core/richtext/TextAttributes.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {
// A run's own attributes, kept in the format of its characters; a
// paragraph's own style (null: none), kept in its block's format.
constexpr int runAttributesProperty = QTextFormat::UserProperty + 0x5201;
constexpr int paragraphProperty = QTextFormat::UserProperty + 0x5202;

constexpr QChar paragraphEnd = QLatin1Char('\n');

QString defaultFontName() { return QStringLiteral("Helvetica"); }
constexpr double defaultFontSize = 12;

// ---- Characters: what a run's attributes show as

struct ShownFont {
    QString family;
    bool bold = false, italic = false;
    // 0 when the format names no point size.
    double size = 0;
    friend bool operator==(const ShownFont&, const ShownFont&) = default;
};

// Splits the font name into family and traits, since Qt formats hold these apart. No font at all
// is kept distinct from a font with an empty family.
std::optional<ShownFont> shownFont(const Dict& a)
{
    const std::optional<FontChoice> f = fontOf(a);
    if (!f) return std::nullopt;
    const FontFace face = parseFontName(f->name);
    return ShownFont{face.family, face.bold, face.italic, f->size};
}

std::optional<ShownFont> shownFont(const QTextCharFormat& f)
{
    // One of the four properties is enough to count as a font. Bold set on text without a font
    // thus gives an empty family and size 0, which runAttributes completes to "Helvetica-Bold" at
    // 12.
    if (!f.hasProperty(QTextFormat::FontFamilies) && !f.hasProperty(QTextFormat::FontPointSize)
        && !f.hasProperty(QTextFormat::FontWeight) && !f.hasProperty(QTextFormat::FontItalic))
        return std::nullopt;
    ShownFont s;
    const QStringList families = f.fontFamilies().toStringList();
    s.family = families.isEmpty() ? QString() : families.first();
    // charFormatOf writes only Normal and Bold, but other weights can arrive by editing or
    // pasting; from DemiBold up they count as bold.
    s.bold = f.fontWeight() >= QFont::DemiBold;
    s.italic = f.fontItalic();
    s.size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : 0;
    return s;
}

QColor qColor(const Color& c) { return QColor::fromRgbF(c.red, c.green, c.blue, c.alpha); }

std::optional<QColor> shownColor(const Dict& a)
{
    const Value* v = a.find(textattr::color());
    if (!v || !v->isColor()) return std::nullopt;
    return qColor(v->toColor());
}

std::optional<QColor> shownColor(const QTextCharFormat& f)
{
    if (!f.hasProperty(QTextFormat::ForegroundBrush)) return std::nullopt;
    return f.foreground().color();
}

// A missing key or a value that is no number gives 0, and a fraction is cut off.
int64_t number(const Dict& a, Key k)
{
    const Value* v = a.find(k);
    return v && v->isNumber() ? int64_t(v->toDouble()) : 0;
}

QString linkOf(const Dict& a)
{
    const Value* v = a.find(textattr::link());
    return v && v->isText() ? v->toText() : QString();
}

// Only the sign shows: 2 looks the same as 1. The stored amount survives as long as the shown
// position does not change.
QTextCharFormat::VerticalAlignment shownShift(int64_t superscript)
{
    return superscript > 0 ? QTextCharFormat::AlignSuperScript
        : superscript < 0  ? QTextCharFormat::AlignSubScript
                           : QTextCharFormat::AlignNormal;
}

QTextCharFormat charFormatOf(const Dict& a)
{
    QTextCharFormat f;
    if (const std::optional<ShownFont> font = shownFont(a)) {
        f.setFontFamilies({font->family});
        f.setFontWeight(font->bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(font->italic);
        f.setFontPointSize(font->size);
    }
    if (const std::optional<QColor> c = shownColor(a)) f.setForeground(*c);
    if (number(a, textattr::underline()) != 0) f.setFontUnderline(true);
    if (number(a, textattr::strikethrough()) != 0) f.setFontStrikeOut(true);
    if (const int64_t s = number(a, textattr::superscript())) f.setVerticalAlignment(shownShift(s));
    if (const QString link = linkOf(a); !link.isEmpty()) {
        f.setAnchor(true);
        f.setAnchorHref(link);
    }
    // The whole dictionary goes along, including keys the field cannot show. For an empty one
    // nothing is stored, and runAttributes reads the absent property as a default Dict.
    if (!a.isEmpty()) f.setProperty(runAttributesProperty, QVariant::fromValue(a));
    return f;
}

// The run's attributes: its own, with every aspect the user changed taken
// from what the field shows.
Dict runAttributes(const QTextCharFormat& f)
{
    const Dict own = f.property(runAttributesProperty).value<Dict>();
    // The changes go into a deep copy, because own must stay as it came for the comparisons below.
    Dict out = own.deepCopy();

    const std::optional<ShownFont> font = shownFont(f);
    // Compares the looks and not the names: a stored "Foo-Light" shows as plain "Foo", and left
    // alone it keeps its full name.
    if (font != shownFont(own)) {
        if (!font) {
            out.remove(textattr::font());
        } else {
            const std::optional<FontChoice> was = fontOf(own);
            FontChoice chosen;
            // A new face of the same family keeps the family's PostScript naming.
            const QString base = was && parseFontName(was->name).family == font->family ? was->name
                : font->family.isEmpty()                                                ? defaultFontName()
                                                                                        : font->family;
            // With "Arial-BoldMT" stored and bold switched off, the family is still Arial, so the
            // stored name is the base and the result is "ArialMT".
            chosen.name = fontNameWithTraits(base, font->bold, font->italic);
            // The shown size comes first, then the stored one, then the default.
            chosen.size = font->size > 0 ? font->size : was ? was->size : defaultFontSize;
            out.set(textattr::font(), fontValue(chosen));
        }
    }

    const std::optional<QColor> color = shownColor(f);
    if (color != shownColor(own)) {
        if (!color) {
            out.remove(textattr::color());
        } else {
            // A colour picked in another model, such as HSV, is brought to RGB, whose components
            // Color takes.
            const QColor c = color->toRgb();
            out.set(textattr::color(), Value(Color{float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())}));
        }
    }

    // Writes only when the visible state flips. An underline stored as 2 stays 2 while it shows;
    // one newly set becomes 1, and one switched off loses its key.
    auto flag = [&](Key k, bool shown) {
        if (shown == (number(own, k) != 0)) return;
        if (shown) out.set(k, Value::int32(1));
        else out.remove(k);
    };
    flag(textattr::underline(), f.fontUnderline());
    flag(textattr::strikethrough(), f.fontStrikeOut());

    const QTextCharFormat::VerticalAlignment shift = f.verticalAlignment();
    // Compared by position, so a stored 2 is kept while the text stays raised; a newly chosen
    // position is written as 1 or -1.
    if (shift != shownShift(number(own, textattr::superscript()))) {
        if (shift == QTextCharFormat::AlignSuperScript) out.set(textattr::superscript(), Value::int32(1));
        else if (shift == QTextCharFormat::AlignSubScript) out.set(textattr::superscript(), Value::int32(-1));
        else out.remove(textattr::superscript());
    }

    // An anchor without an address counts as no link, as linkOf answers an empty string for a
    // missing one.
    const QString link = f.isAnchor() ? f.anchorHref() : QString();
    if (link != linkOf(own)) {
        if (link.isEmpty()) out.remove(textattr::link());
        else out.set(textattr::link(), Value(link));
    }
    return out;
}

// ---- Paragraphs

Qt::Alignment qAlignment(int32_t a)
{
    switch (a) {
    // AlignAbsolute keeps the side from being mirrored in right-to-left text. It also lets
    // alignmentOf tell a chosen left from the natural alignment, which is left without this flag.
    case AlignLeft: return Qt::AlignLeft | Qt::AlignAbsolute;
    case AlignRight: return Qt::AlignRight | Qt::AlignAbsolute;
    case AlignCenter: return Qt::AlignHCenter;
    case AlignJustified: return Qt::AlignJustify;
    default: return Qt::AlignLeft;
    }
}

// Reverses qAlignment. A format without an alignment is natural, as blockFormatOf leaves that case
// unset; right counts with or without AlignAbsolute.
int32_t alignmentOf(const QTextBlockFormat& f)
{
    if (!f.hasProperty(QTextFormat::BlockAlignment)) return AlignNatural;
    const Qt::Alignment a = f.alignment();
    if (a & Qt::AlignJustify) return AlignJustified;
    if (a & Qt::AlignHCenter) return AlignCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing)) return AlignRight;
    return (a & Qt::AlignAbsolute) ? AlignLeft : AlignNatural;
}

QTextOption::TabType qTabType(int32_t a)
{
    switch (a) {
    case AlignRight: return QTextOption::RightTab;
    case AlignCenter: return QTextOption::CenterTab;
    default: return QTextOption::LeftTab;
    }
}

int32_t tabAlignmentOf(QTextOption::TabType t)
{
    switch (t) {
    case QTextOption::RightTab: return AlignRight;
    case QTextOption::CenterTab: return AlignCenter;
    default: return AlignLeft;
    }
}

// What the field shows of a paragraph style. A trailing indent measured from
// the leading edge (positive) has no place in a text field and stays unseen;
// of the line heights the field shows one: the leading, else the multiple,
// else an exact height, else a least one.
struct ShownParagraph {
    int32_t alignment = AlignNatural;
    // The value first is relative to left, as Qt's text indent is, and right is a positive
    // distance from the right edge.
    double left = 0, first = 0, right = 0, top = 0, bottom = 0;
    int heightType = QTextBlockFormat::SingleHeight;
    double height = 0;
    std::vector<TabStop> tabs;
    friend bool operator==(const ShownParagraph&, const ShownParagraph&) = default;
};

// Must give exactly the values that the overload for block formats reads back after blockFormatOf
// has written them, since changedParagraph compares the two for equality.
ShownParagraph shownParagraph(const ParagraphFormat& p)
{
    ShownParagraph s;
    s.alignment = p.alignment;
    s.left = p.headIndent;
    // A head indent of 20 with a first line at 5 gives left 20 and first -15, a hanging indent;
    // paragraphFormat adds them up to 5 again.
    s.first = p.firstLineHeadIndent - p.headIndent;
    // A tail indent of -30, measured back from the trailing edge, becomes a right margin of 30.
    s.right = p.tailIndent < 0 ? -p.tailIndent : 0;
    s.top = p.paragraphSpacingBefore;
    s.bottom = p.paragraphSpacing;
    if (p.lineSpacing) {
        s.heightType = QTextBlockFormat::LineDistanceHeight;
        s.height = p.lineSpacing;
    } else if (p.lineHeightMultiple > 0) {
        s.heightType = QTextBlockFormat::ProportionalHeight;
        // Qt counts in percent: a multiple of 1.5 becomes 150, and paragraphFormat divides it by
        // 100 again.
        s.height = p.lineHeightMultiple * 100;
    } else if (p.minimumLineHeight > 0 && p.maximumLineHeight == p.minimumLineHeight) {
        // Equal least and greatest heights mean an exact height.
        s.heightType = QTextBlockFormat::FixedHeight;
        s.height = p.minimumLineHeight;
    } else if (p.minimumLineHeight > 0) {
        s.heightType = QTextBlockFormat::MinimumHeight;
        s.height = p.minimumLineHeight;
    }
    for (TabStop t : p.tabs) {
        // A tab with terminators becomes a delimiter tab, which holds a single character. Right
        // alignment and the first terminator are what the other overload reports for such a tab,
        // so the two compare equal.
        if (!t.columnTerminators.isEmpty()) {
            t.alignment = AlignRight;
            t.columnTerminators.truncate(1);
        } else if (t.alignment != AlignRight && t.alignment != AlignCenter) {
            // Every remaining alignment, the natural one included, shows as a left tab, as
            // qTabType and tabAlignmentOf have it.
            t.alignment = AlignLeft;
        }
        s.tabs.push_back(t);
    }
    return s;
}

ShownParagraph shownParagraph(const QTextBlockFormat& f)
{
    ShownParagraph s;
    s.alignment = alignmentOf(f);
    s.left = f.leftMargin();
    s.first = f.textIndent();
    s.right = f.rightMargin();
    s.top = f.topMargin();
    s.bottom = f.bottomMargin();
    // For single height the number in the format is not read, so height stays 0 and equals the
    // default.
    if (f.lineHeightType() != QTextBlockFormat::SingleHeight) {
        s.heightType = f.lineHeightType();
        s.height = f.lineHeight();
    }
    for (const QTextOption::Tab& t : f.tabPositions()) {
        if (t.type == QTextOption::DelimiterTab) s.tabs.push_back({t.position, AlignRight, QString(t.delimiter)});
        else s.tabs.push_back({t.position, tabAlignmentOf(t.type)});
    }
    return s;
}

// Builds a style from the shown values alone, so it serves only for paragraphs whose look has
// changed; an untouched one keeps its stored style with the parts the field does not show.
ParagraphFormat paragraphFormat(const ShownParagraph& s)
{
    ParagraphFormat p;
    p.alignment = s.alignment;
    p.headIndent = s.left;
    p.firstLineHeadIndent = s.left + s.first;
    // The test avoids a negative zero.
    p.tailIndent = s.right != 0 ? -s.right : 0;
    p.paragraphSpacingBefore = s.top;
    p.paragraphSpacing = s.bottom;
    // At most one kind of line height is set, the one the field showed.
    switch (s.heightType) {
    case QTextBlockFormat::LineDistanceHeight: p.lineSpacing = s.height; break;
    case QTextBlockFormat::ProportionalHeight: p.lineHeightMultiple = s.height / 100; break;
    case QTextBlockFormat::FixedHeight: p.minimumLineHeight = p.maximumLineHeight = s.height; break;
    case QTextBlockFormat::MinimumHeight: p.minimumLineHeight = s.height; break;
    default: break;
    }
    p.tabs = s.tabs;
    return p;
}

QTextBlockFormat blockFormatOf(const Value& paragraph)
{
    QTextBlockFormat f;
    // Without a style the block gets no stored original either, and changedParagraph then measures
    // it against a plain paragraph.
    if (paragraph.isNull()) return f;
    const ShownParagraph s = shownParagraph(paragraphOfValue(paragraph));
    // Only values that differ from the default are set; the natural alignment in particular must
    // stay unset to be recognised later.
    if (s.alignment != AlignNatural) f.setAlignment(qAlignment(s.alignment));
    if (s.left) f.setLeftMargin(s.left);
    if (s.first) f.setTextIndent(s.first);
    if (s.right) f.setRightMargin(s.right);
    if (s.top) f.setTopMargin(s.top);
    if (s.bottom) f.setBottomMargin(s.bottom);
    if (s.heightType != QTextBlockFormat::SingleHeight) f.setLineHeight(s.height, s.heightType);
    if (!s.tabs.empty()) {
        QList<QTextOption::Tab> tabs;
        for (const TabStop& t : s.tabs)
            tabs.append(t.columnTerminators.isEmpty() ? QTextOption::Tab(t.location, qTabType(t.alignment))
                                                      : QTextOption::Tab(t.location, QTextOption::DelimiterTab, t.columnTerminators.at(0)));
        f.setTabPositions(tabs);
    }
    // The original serves as the yardstick in changedParagraph; the runs carry the style itself
    // among their own attributes.
    f.setProperty(paragraphProperty, QVariant::fromValue(paragraph));
    return f;
}

// The paragraph style that a block's runs get: each its own while the user
// left the paragraph as it came, else the one the field shows.
std::optional<Value> changedParagraph(const QTextBlockFormat& f)
{
    // The answer has three forms for appendRun: nullopt leaves each run's style alone, a null
    // Value removes it, and another Value replaces it. A left indent of 20 set back to 0 with
    // nothing else in place gives the null Value; changed to 30 it gives a new style.
    const Value own = f.property(paragraphProperty).value<Value>();
    const ShownParagraph shown = shownParagraph(f);
    const ShownParagraph was = own.isNull() ? ShownParagraph() : shownParagraph(paragraphOfValue(own));
    if (shown == was) return std::nullopt;
    if (shown == ShownParagraph()) return Value();
    return paragraphValue(paragraphFormat(shown));
}

// A paragraph runs to its line end, which belongs to it; its style is that of its first character.
struct Paragraph {
    int start = 0, end = 0;  // end: after the line end, or the text's end
};

// Gives one entry more than there are line ends, matching the blocks of a text document. "a\nb"
// gives {0,2} and {2,3}, "a\n" gives {0,2} and the empty {2,2}, and an empty text gives {0,0}.
std::vector<Paragraph> paragraphsOf(const QString& text)
{
    std::vector<Paragraph> out;
    int start = 0;
    for (;;) {
        const int nl = int(text.indexOf(paragraphEnd, start));
        if (nl < 0) {
            out.push_back({start, int(text.size())});
            return out;
        }
        out.push_back({start, nl + 1});
        start = nl + 1;
    }
}

Value paragraphAt(const RichText& text, int index)
{
    return attributesAt(text, index).value(textattr::paragraph());
}

// The attributes come by value, so the paragraph key can be changed for this run only; the deep
// copy gives each run a style of its own.
void appendRun(RichText& out, const QString& s, Dict attributes, const std::optional<Value>& paragraph)
{
    if (paragraph) {
        if (paragraph->isNull()) attributes.remove(textattr::paragraph());
        else attributes.set(textattr::paragraph(), paragraph->deepCopy());
    }
    out.append(s, attributes);
}
} // namespace

void setDocumentRichText(QTextDocument& document, const RichText& text)
{
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    const QString& s = text.text();
    const std::vector<Paragraph> paragraphs = paragraphsOf(s);
    // After clear one block is already there, so the first paragraph is formatted in place; the
    // later blocks come from insertBlock.
    cursor.setBlockFormat(blockFormatOf(paragraphAt(text, 0)));
    // No line end precedes the first block to hand it a character format, so it takes that of the
    // first character.
    cursor.setBlockCharFormat(charFormatOf(attributesAt(text, 0)));
    int pos = 0;
    size_t p = 0;
    for (const RichTextRun& run : text.runs()) {
        const QTextCharFormat format = charFormatOf(run.attributes);
        int from = pos;
        const int runEnd = pos + run.length;
        // Cuts the run at its line ends, as a block cannot contain one: the run "ab\ncd" inserts
        // "ab", starts a block and inserts "cd". A run may also end inside a paragraph, and the
        // next run then goes on in the same block.
        while (from < runEnd) {
            const int nl = int(s.indexOf(paragraphEnd, from));
            const bool lineEnd = nl >= 0 && nl < runEnd;
            const int pieceEnd = lineEnd ? nl : runEnd;
            if (pieceEnd > from) cursor.insertText(s.mid(from, pieceEnd - from), format);
            if (lineEnd) {
                // The line end starts the next block, which keeps the format of its first character.
                ++p;
                const int next = p < paragraphs.size() ? paragraphs[p].start : nl + 1;
                // The new block's character format takes the attributes of the line end, where
                // documentRichText finds them again. When the text ends with this line end there
                // is no next character, so the last, empty block takes the paragraph style of the
                // line end itself: for "a\n" the index falls back from 2 to 1.
                cursor.insertBlock(blockFormatOf(paragraphAt(text, next < text.length() ? next : nl)), format);
                from = nl + 1;
            } else {
                from = pieceEnd;
            }
        }
        pos = runEnd;
    }
    cursor.endEditBlock();
    // Filling the document marks it as modified; clearing that at the end leaves the flag to later
    // edits.
    document.setModified(false);
}

RichText documentRichText(const QTextDocument& document)
{
    RichText out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Decided once for each block, so a changed style reaches all its runs and its line end
        // alike.
        const std::optional<Value> paragraph = changedParagraph(block.blockFormat());
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            QString piece = fragment.text();
            // Pictures pasted into the field: stored rich texts hold none.
            if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
                piece.remove(QChar::ObjectReplacementCharacter);
            // A line break typed with Shift stays a line separator.
            appendRun(out, piece, runAttributes(format), paragraph);
        }
        const QTextBlock next = block.next();
        // The last block adds no line end, so three blocks give two. The line end takes its
        // characters' attributes from the next block, where setDocumentRichText put them, but the
        // paragraph style from this one, to which it belongs.
        if (next.isValid()) appendRun(out, QString(paragraphEnd), runAttributes(next.charFormat()), paragraph);
    }
    return out;
}
