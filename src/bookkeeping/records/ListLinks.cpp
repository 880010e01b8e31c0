/*
 * Builds a new record's Link from the store's high-water counter, testing for the full list before
 * the warning so that only one box appears.
 */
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
    // The warning stops nothing; the Link is still made.
    if (high >= linkWarnCounter) errBox(warning);
    return makeLink(ownStation(), high + 1);
}
