#pragma once
#include <cstdint>
#include <string_view>

// The classes our archives may hold. Anything else in a file or a payload is refused.
enum class ArchiveClass : int8_t {
    None = -1,
    MutableDictionary,
    Dictionary,
    MutableArray,
    Array,
    MutableString,
    String,
    Number,
    MutableData,
    Data,
    Date,
    MutableIndexSet,
    IndexSet,
    Color,
    MutableAttributedString,
    AttributedString,
    Null,
    // Attributes of rich texts, accepted only there.
    Font,
    ParagraphStyle,
    MutableParagraphStyle,
    TextTab,
    Url,
    Count
};

// Whether objects of the class may stand only among a rich text's attributes.
constexpr bool isTextAttributeClass(ArchiveClass c)
{
    return c == ArchiveClass::Font || c == ArchiveClass::ParagraphStyle || c == ArchiveClass::MutableParagraphStyle
        || c == ArchiveClass::TextTab || c == ArchiveClass::Url;
}

struct ArchiveClassInfo {
    std::string_view name;
    // The chain "$classes" lists, most derived first, ending in "NSObject".
    std::string_view chain[4];
    int chainLength;
};

const ArchiveClassInfo& archiveClassInfo(ArchiveClass c);
ArchiveClass archiveClassNamed(std::string_view name);

// Deepest nesting of containers we write or accept.
constexpr int maxArchiveDepth = 512;
