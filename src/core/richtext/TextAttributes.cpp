/*
 * Converts fonts and paragraph styles between attribute dictionaries and plain structs, and looks
 * up, cuts and joins rich texts run by run. Reading is lenient: a field that is missing or of the
 * wrong type gets its default, and only a font without a name is refused. Writing leaves out
 * lengths of 0, which reading turns back into 0, so both directions must keep the same keys and
 * defaults. The functions on whole texts keep a running position, since a run stores its length
 * but not its start, and they allow for characters after the last run.
 */
#include "core/richtext/TextAttributes.h"

#include <algorithm>

namespace textattr {
Key font() { return KEY("NSFont"); }
Key color() { return KEY("NSColor"); }
Key backgroundColor() { return KEY("NSBackgroundColor"); }
Key paragraph() { return KEY("NSParagraphStyle"); }
Key underline() { return KEY("NSUnderline"); }
Key strikethrough() { return KEY("NSStrikethrough"); }
Key underlineColor() { return KEY("NSUnderlineColor"); }
Key strikethroughColor() { return KEY("NSStrikethroughColor"); }
Key superscript() { return KEY("NSSuperScript"); }
Key baselineOffset() { return KEY("NSBaselineOffset"); }
Key link() { return KEY("NSLink"); }
Key attachment() { return KEY("NSAttachment"); }
}

namespace {
// Fields inside the font, paragraph and tab dictionaries, as opposed to the run attributes above.
// The alignment key serves both paragraphs and tabs.
Key kName() { return KEY("NSName"); }
Key kSize() { return KEY("NSSize"); }
Key kFlags() { return KEY("NSfFlags"); }
Key kAlignment() { return KEY("NSAlignment"); }
Key kTabStops() { return KEY("NSTabStops"); }
Key kLocation() { return KEY("NSLocation"); }
Key kFirstLineHeadIndent() { return KEY("NSFirstLineHeadIndent"); }
Key kHeadIndent() { return KEY("NSHeadIndent"); }
Key kTailIndent() { return KEY("NSTailIndent"); }
Key kLineSpacing() { return KEY("NSLineSpacing"); }
Key kParagraphSpacing() { return KEY("NSParagraphSpacing"); }
Key kParagraphSpacingBefore() { return KEY("NSParagraphSpacingBefore"); }
Key kMinimumLineHeight() { return KEY("NSMinLineHeight"); }
Key kMaximumLineHeight() { return KEY("NSMaxLineHeight"); }
Key kLineHeightMultiple() { return KEY("NSLineHeightMultiple"); }
Key kColumnTerminators() { return KEY("NSTabColumnTerminatorsAttributeName"); }

// Leaves a length of 0 out; negative ones, such as a tail indent, are stored.
void setLength(Dict& d, Key k, double v)
{
    if (v != 0) d.set(k, Value(v));
}
// The counterpart of setLength: an absent field, or one that is no number, is 0.
double lengthOf(const DictNode& d, Key k)
{
    const Value* v = Dict::find(d, k);
    return v && v->isNumber() ? v->toDouble() : 0.0;
}
} // namespace

QString decimalTabTerminators() { return QStringLiteral(","); }

Value fontValue(const FontChoice& font)
{
    Dict d;
    d.set(kName(), Value(font.name));
    d.set(kSize(), Value(font.size));
    // Stored only when present, so a font that came without flags reads back without them and
    // still compares equal.
    if (font.flags) d.set(kFlags(), Value::int32(*font.flags));
    return Value(d);
}

// The name is the one field a font must have; without it the result is nil, and callers use their
// own fallback.
std::optional<FontChoice> fontOfValue(const Value& v)
{
    // Read without a new reference: the save's writers read attributes on threads of their own.
    const DictNode* d = v.dictNode();
    if (!d) return std::nullopt;
    const Value* name = Dict::find(*d, kName());
    if (!name || !name->isText()) return std::nullopt;
    FontChoice f;
    f.name = name->toText();
    const Value* size = Dict::find(*d, kSize());
    // A missing, zero or negative size becomes 12 points, so callers get a size above 0.
    f.size = size && size->isNumber() && size->toDouble() > 0 ? size->toDouble() : 12.0;
    if (const Value* flags = Dict::find(*d, kFlags()); flags && flags->isInteger()) f.flags = int32_t(flags->toInt64());
    return f;
}

std::optional<FontChoice> fontOf(const Dict& attributes)
{
    const Value* v = attributes.find(textattr::font());
    return v ? fontOfValue(*v) : std::nullopt;
}

Value paragraphValue(const ParagraphFormat& p)
{
    Dict d;
    // Stored even when natural, unlike the lengths, which are left out at 0: here 0 means left.
    d.set(kAlignment(), Value::int32(p.alignment));
    if (!p.tabs.empty()) {
        Array tabs;
        tabs.reserve(int(p.tabs.size()));
        for (const TabStop& t : p.tabs) {
            Dict tab;
            tab.set(kLocation(), Value(t.location));
            // Left is the default of a tab, so it is left out; a new TabStop starts as left when
            // read back.
            if (t.alignment != AlignLeft) tab.set(kAlignment(), Value::int32(t.alignment));
            if (!t.columnTerminators.isEmpty()) tab.set(kColumnTerminators(), Value(t.columnTerminators));
            tabs.append(Value(tab));
        }
        d.set(kTabStops(), Value(tabs));
    }
    setLength(d, kFirstLineHeadIndent(), p.firstLineHeadIndent);
    setLength(d, kHeadIndent(), p.headIndent);
    setLength(d, kTailIndent(), p.tailIndent);
    setLength(d, kLineSpacing(), p.lineSpacing);
    setLength(d, kParagraphSpacing(), p.paragraphSpacing);
    setLength(d, kParagraphSpacingBefore(), p.paragraphSpacingBefore);
    setLength(d, kMinimumLineHeight(), p.minimumLineHeight);
    setLength(d, kMaximumLineHeight(), p.maximumLineHeight);
    setLength(d, kLineHeightMultiple(), p.lineHeightMultiple);
    return Value(d);
}

// Starts from the default paragraph and overwrites what it finds, so a value that is no dictionary
// gives the default, with natural alignment.
ParagraphFormat paragraphOfValue(const Value& v)
{
    ParagraphFormat p;
    // Read without a new reference, as fontOfValue.
    const DictNode* node = v.dictNode();
    if (!node) return p;
    const DictNode& d = *node;
    if (const Value* a = Dict::find(d, kAlignment()); a && a->isInteger()) p.alignment = int32_t(a->toInt64());
    if (const Value* t = Dict::find(d, kTabStops()); t && t->isArray())
        for (const Value& item : t->arrayNode()->items) {
            const DictNode* tab = item.dictNode();
            // An entry that is no dictionary is dropped; the other tabs keep their order.
            if (!tab) continue;
            TabStop s;
            s.location = lengthOf(*tab, kLocation());
            if (const Value* a = Dict::find(*tab, kAlignment()); a && a->isInteger()) s.alignment = int32_t(a->toInt64());
            if (const Value* c = Dict::find(*tab, kColumnTerminators()); c && c->isText()) s.columnTerminators = c->toText();
            p.tabs.push_back(s);
        }
    p.firstLineHeadIndent = lengthOf(d, kFirstLineHeadIndent());
    p.headIndent = lengthOf(d, kHeadIndent());
    p.tailIndent = lengthOf(d, kTailIndent());
    p.lineSpacing = lengthOf(d, kLineSpacing());
    p.paragraphSpacing = lengthOf(d, kParagraphSpacing());
    p.paragraphSpacingBefore = lengthOf(d, kParagraphSpacingBefore());
    p.minimumLineHeight = lengthOf(d, kMinimumLineHeight());
    p.maximumLineHeight = lengthOf(d, kMaximumLineHeight());
    p.lineHeightMultiple = lengthOf(d, kLineHeightMultiple());
    return p;
}

ParagraphFormat paragraphOf(const Dict& attributes)
{
    const Value* v = attributes.find(textattr::paragraph());
    return v ? paragraphOfValue(*v) : ParagraphFormat();
}

// Walks the runs until one ends beyond the index. With runs of 3 and 2 characters, index 3 is not
// below 3 but is below 5, so it belongs to the second run.
Dict attributesAt(const RichText& text, int index)
{
    // Without this check a negative index would match the first run.
    if (index < 0) return Dict();
    int pos = 0;
    for (const RichTextRun& r : text.runs()) {
        if (index < pos + r.length) return r.attributes;
        pos += r.length;
    }
    return Dict();
}

RichText richTextMid(const RichText& text, int start, int length)
{
    RichText out;
    // The start is clamped first because the room for the length depends on it: in a text of 10,
    // start 8 and length 5 give 2 characters.
    start = std::clamp(start, 0, text.length());
    length = std::clamp(length, 0, text.length() - start);
    if (length == 0) return out;
    const QString& s = text.text();
    int pos = 0;
    const int end = start + length;
    for (const RichTextRun& r : text.runs()) {
        const int runEnd = pos + r.length;
        // The part of this run inside the range, empty when a is not below b. For characters 3 to
        // 7 of runs of 4 and 5, the first run gives 3 to 4 and the second 4 to 7.
        const int a = std::max(pos, start), b = std::min(runEnd, end);
        if (a < b) out.append(s.mid(a, b - a), r.attributes);
        pos = runEnd;
        // Later runs lie wholly behind the range.
        if (pos >= end) break;
    }
    // Characters the runs do not cover keep no attributes.
    if (out.length() < length) out.append(s.mid(start + out.length(), length - out.length()), Dict());
    return out;
}

// Goes through the runs one at a time so that each piece keeps its own attributes.
void appendRichText(RichText& to, const RichText& tail)
{
    int pos = 0;
    const QString& s = tail.text();
    for (const RichTextRun& r : tail.runs()) {
        to.append(s.mid(pos, r.length), r.attributes);
        pos += r.length;
    }
    // Here pos is the sum of the run lengths, so what remains is text no run covers; it is added
    // without attributes, not with those of the last run.
    if (pos < s.size()) to.append(s.mid(pos), Dict());
}
