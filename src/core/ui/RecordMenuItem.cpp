/*
 * Turns a record and the rules of its list into the title, colour, tag, mark and enabled state of
 * one menu item.
 */
#include "core/ui/RecordMenuItem.h"

#include "core/access/RecordAccess.h"

std::optional<RecordMenuItem> recordMenuItem(const Value& record, int recordIndex, const RecordMenuRules& rules)
{
    const Dict rec = record.toDict();
    if (dicBool(rec, KEY("Deleted"))) return std::nullopt;
    RecordMenuItem item;
    item.title = dicString(rec, rules.titleKey);
    if (item.title.isEmpty()) item.title = QStringLiteral("Kein Name");
    if (dicHas(rec, KEY("Color"))) {
        const Color c = dicColor(rec, KEY("Color"));
        item.title = dicString(rec, KEY("Name"));
        item.color = QColor::fromRgbF(c.red, c.green, c.blue, c.alpha);
    }
    const int64_t link = dicLong(rec, KEY("Link"));
    // A tagBase other than 0 wins over tagByPosition: base 100 and index 3 give tag 103. With
    // neither, the record's link is the tag.
    if (rules.tagBase != 0) item.tag = recordIndex + rules.tagBase;
    else if (rules.tagByPosition) item.tag = rules.firstIndex + recordIndex;
    else item.tag = link;
    // A linkToMark of 0 marks nothing, not even a record whose link is 0.
    item.marked = rules.linkToMark != 0 && link == rules.linkToMark;
    // A limit of 5 enables the indexes 0 to 4; 0 or less enables all.
    item.enabled = rules.limit <= 0 || recordIndex < rules.limit;
    return item;
}
