/*
 * Turns arrays of records into pop-up menu items. Both public functions run the same loop and hand
 * it their array and a title function, so skipping, tagging and marking work alike for payment
 * methods and form layouts.
 */
#include "contacts/functions/PersonMenus.h"

#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"

namespace {
std::vector<RecordMenuItem> itemsOf(const Array& records, Link selected, int* position,
                                    QString (*title)(const Dict&))
{
    std::vector<RecordMenuItem> items;
    if (position) *position = 0;
    for (const Value& v : records.items()) {
        if (!v.isDict()) continue;
        const Dict d = v.toDict();
        if (dicBool(d, KEY("Deleted"))) continue;
        RecordMenuItem item;
        item.title = title(d);
        item.tag = dicLong(d, KEY("Link"));
        item.marked = item.tag == selected;
        // The place counts the items built so far, not the records: with record 0 deleted and
        // record 1 selected, position becomes 0, which is the row in the menu.
        if (item.marked && position) *position = int(items.size());
        items.push_back(item);
    }
    return items;
}

QString zahlartTitle(const Dict& z)
{
    // SkontoProz is held in hundredths of a percent, so 250 becomes 2.5 before it is formatted.
    return fmt(QStringLiteral("%@/%@/%ld/%ld/%g%%"), dicString(z, KEY("Name")),
               dicBool(z, KEY("Netto")) ? QStringLiteral("N") : QStringLiteral("B"), dicLong(z, KEY("Zahlfrist")),
               dicLong(z, KEY("Skontofrist")), double(dicLong(z, KEY("SkontoProz"))) / 100.0);
}

QString formatTitle(const Dict& f) { return dicString(f, KEY("Name")); }
} // namespace

std::vector<RecordMenuItem> zahlartMenuItems(const Persons& pers, Link selected, int* position)
{
    return itemsOf(pers.zahlartArray(), selected, position, zahlartTitle);
}

std::vector<RecordMenuItem> formatMenuItems(const Array& formats, Link selected, int* position)
{
    return itemsOf(formats, selected, position, formatTitle);
}
