/*
 * Walks the documents, asks about each recurring one that is due, and copies it on request.
 */
#include "core/company/RecurringInvoices.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/DocumentServices.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"

int64_t recurringDueDay(int64_t invoiceDay, int64_t interval, int64_t unit)
{
    QDate d = qdateOfDayNumber(invoiceDay);
    switch (unit) {
    case 1: d = d.addDays(interval * 7); break;
    // QDate keeps to the month's end: January 31 plus one month gives February 28 or 29.
    case 2: d = d.addMonths(int(interval)); break;
    case 3: d = d.addYears(int(interval)); break;
    default: d = d.addDays(interval); break;
    }
    return dayNumberOfQDate(d);
}

int offerRecurringInvoices(DocumentServices& docs)
{
    const int64_t count = docs.documentCount();  // copies appended below are not walked
    const int64_t today = todayDayNumber();
    int copies = 0;
    for (int64_t i = 0; i < count; ++i) {
        Dict d = docs.documentDictionary(i);
        int64_t interval = dicLong(d, KEY("FaktInterval"));
        if (interval == 0 || dicBool(d, KEY("Deleted"))) continue;
        uint16_t invoiceDay = docs.invoiceDate(i);
        if (invoiceDay == 0) continue;
        // The due day itself already counts as due.
        if (today < recurringDueDay(invoiceDay, interval, dicLong(d, KEY("FaktIntervalUnit")))) continue;
        BoxAnswer answer = askBox(fmt(QStringLiteral("Neue Rechnung an %@ ist fällig"), dicString(d, KEY("Name"))),
                            QStringLiteral("Später"), QStringLiteral("Nicht mehr"), QStringLiteral("Erstellen"));
        // "Später" leaves the interval alone, so the next run asks again.
        if (answer == BoxAnswer::First) continue;
        if (answer == BoxAnswer::Last && docs.duplicateFaktur(i) >= 0) ++copies;
        // Cleared only after copying, so duplicateFaktur still finds the interval in the original.
        dicSetLong(d, KEY("FaktInterval"), 0);
        docs.markFakturChanged(d);
    }
    // Sorting waits until the walk is over, because i is a position in the list.
    if (copies > 0) docs.sortFakturList(docs.currentSortCode());
    return copies;
}
