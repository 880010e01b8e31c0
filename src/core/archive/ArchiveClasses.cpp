/*
 * Translates between the archive class enum and class names through one constant table, by index
 * in one direction and by a linear search in the other. A name outside the table gives None.
 */
#include "core/archive/ArchiveClasses.h"

namespace {
// The rows must stand in the order of the enumerators, because both lookups cast between row index
// and enum value. The last number counts the chain entries in use; the rest of the four stay
// empty.
const ArchiveClassInfo infos[int(ArchiveClass::Count)] = {
    {"NSMutableDictionary", {"NSMutableDictionary", "NSDictionary", "NSObject"}, 3},
    {"NSDictionary", {"NSDictionary", "NSObject"}, 2},
    {"NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"}, 3},
    {"NSArray", {"NSArray", "NSObject"}, 2},
    {"NSMutableString", {"NSMutableString", "NSString", "NSObject"}, 3},
    {"NSString", {"NSString", "NSObject"}, 2},
    {"NSNumber", {"NSNumber", "NSValue", "NSObject"}, 3},
    {"NSMutableData", {"NSMutableData", "NSData", "NSObject"}, 3},
    {"NSData", {"NSData", "NSObject"}, 2},
    {"NSDate", {"NSDate", "NSObject"}, 2},
    {"NSMutableIndexSet", {"NSMutableIndexSet", "NSIndexSet", "NSObject"}, 3},
    {"NSIndexSet", {"NSIndexSet", "NSObject"}, 2},
    {"NSColor", {"NSColor", "NSObject"}, 2},
    {"NSMutableAttributedString", {"NSMutableAttributedString", "NSAttributedString", "NSObject"}, 3},
    {"NSAttributedString", {"NSAttributedString", "NSObject"}, 2},
    {"NSNull", {"NSNull", "NSObject"}, 2},
    {"NSFont", {"NSFont", "NSObject"}, 2},
    {"NSParagraphStyle", {"NSParagraphStyle", "NSObject"}, 2},
    {"NSMutableParagraphStyle", {"NSMutableParagraphStyle", "NSParagraphStyle", "NSObject"}, 3},
    {"NSTextTab", {"NSTextTab", "NSObject"}, 2},
    {"NSURL", {"NSURL", "NSObject"}, 2},
};
} // namespace

// The class must be a real one: None is -1 and Count is one past the last row.
const ArchiveClassInfo& archiveClassInfo(ArchiveClass c)
{
    return infos[int(c)];
}

ArchiveClass archiveClassNamed(std::string_view name)
{
    for (int i = 0; i < int(ArchiveClass::Count); ++i)
        if (infos[i].name == name) return ArchiveClass(i);
    return ArchiveClass::None;
}
