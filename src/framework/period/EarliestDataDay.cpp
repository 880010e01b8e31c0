/*
 * Finds the smallest day among bookings and invoices in one pass over the documents.
 */
#include "framework/period/EarliestDataDay.h"

#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/DocumentServices.h"

int64_t earliestDataDay()
{
    int64_t first = bookkeepingServices().earliestBookingDay();
    DocumentServices& docs = documentServices();
    const int64_t n = docs.documentCount();
    for (int64_t i = 0; i < n; ++i) {
        const int64_t day = docs.invoiceDate(i);
        // 0 stands for no day: starting from 0, the invoice dates 0, 900, 850 lead to 850.
        if (day > 0 && (first == 0 || day < first)) first = day;
    }
    return first;
}
