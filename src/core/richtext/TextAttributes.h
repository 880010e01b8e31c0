#pragma once
#include "core/values/Values.h"

#include <optional>
#include <vector>

// The attributes of a rich-text run are a dictionary keyed as the platform's
// attributed strings key them, so archived texts of other machines read whole
// and ours stay readable there. Fonts and paragraph styles are dictionaries
// with the fields their archived objects have.
namespace textattr {
Key font();            // "NSFont": {"NSName", "NSSize", "NSfFlags"}
Key color();           // "NSColor": a colour
Key backgroundColor(); // "NSBackgroundColor": a colour
Key paragraph();       // "NSParagraphStyle": see ParagraphFormat
Key underline();       // "NSUnderline": 1 single, 9 double (0 or missing: none)
Key strikethrough();   // "NSStrikethrough": 1 single
Key underlineColor();  // "NSUnderlineColor": a colour (missing: the text's)
Key strikethroughColor();  // "NSStrikethroughColor": a colour (missing: the text's)
Key superscript();     // "NSSuperScript": 1 up, -1 down
Key baselineOffset();  // "NSBaselineOffset": points, up positive
Key link();            // "NSLink": the address as text
Key attachment();      // "NSAttachment": a picture or a bar code (laid-out items only)
}

// The character that stands for an attachment in the text.
constexpr char16_t attachmentCharacter = 0xFFFC;

struct FontChoice {
    QString name;       // the PostScript name ("Helvetica-Bold")
    double size = 12;   // points
    std::optional<int32_t> flags;  // kept as an archive gave them
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// Text alignment as archived: 0 left, 1 right, 2 centred, 3 justified, 4 natural.
enum TextAlignment : int32_t { AlignLeft = 0, AlignRight = 1, AlignCenter = 2, AlignJustified = 3, AlignNatural = 4 };

struct TabStop {
    double location = 0;  // points from the paragraph's leading edge
    int32_t alignment = AlignLeft;
    // A decimal tab: right-aligned and ending its column at the first of these
    // characters ("NSTabColumnTerminatorsAttributeName"); empty for other tabs.
    QString columnTerminators = {};
    friend bool operator==(const TabStop&, const TabStop&) = default;
};

// What a decimal tab ends its column at: the German decimal comma.
QString decimalTabTerminators();

// Lengths in points; a field that is 0 is not stored. A line's height is its
// font's times lineHeightMultiple, kept between the minimum and the maximum.
struct ParagraphFormat {
    int32_t alignment = AlignNatural;
    std::vector<TabStop> tabs;
    double firstLineHeadIndent = 0, headIndent = 0, tailIndent = 0;
    double lineSpacing = 0, paragraphSpacing = 0, paragraphSpacingBefore = 0;
    double minimumLineHeight = 0, maximumLineHeight = 0, lineHeightMultiple = 0;
    bool isDefault() const { return *this == ParagraphFormat(); }
    friend bool operator==(const ParagraphFormat&, const ParagraphFormat&) = default;
};

Value fontValue(const FontChoice& font);
// Nil when the run has no font or it is no font dictionary.
std::optional<FontChoice> fontOf(const Dict& attributes);
std::optional<FontChoice> fontOfValue(const Value& v);

Value paragraphValue(const ParagraphFormat& p);
// The default paragraph when the run has none.
ParagraphFormat paragraphOf(const Dict& attributes);
ParagraphFormat paragraphOfValue(const Value& v);

// The attributes of character `index` (empty outside the text).
Dict attributesAt(const RichText& text, int index);
// A copy of characters [start, start + length), with their attributes.
RichText richTextMid(const RichText& text, int start, int length);
// Appends a copy of every run of `tail`.
void appendRichText(RichText& to, const RichText& tail);
