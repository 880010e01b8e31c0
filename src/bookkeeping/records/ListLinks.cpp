#include "bookkeeping/records/ListLinks.h"

#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"

Link nextCounterLink(const RecordStore& list, const QString& warning, const QString& listName)
{
    const int64_t high = list.highWaterCounter();
    if (high >= linkLastCounter) {
        errBox(fmt(loc(QStringLiteral("Die Liste „%@“ ist voll: Es können keine weiteren Datensätze angelegt werden.")),
                   listName));
        return 0;
    }
    if (high >= linkWarnCounter) errBox(warning);
    return makeLink(ownStation(), high + 1);
}

int appendTableEntry(RecordStore& list, const Dict& dict, const QString& what)
{
    int index = -1;
    list.addListEntry(&dict, false, &index);
    if (index < 0)
        errBox(fmt(QStringLiteral("%@ kann nicht angelegt werden:|Es ist nicht genug Speicher frei."), what));
    return index;
}
