#pragma once
#include <cstdint>

class DocumentServices;

// The day a recurring document falls due again: the invoice date plus the
// interval in days (0), weeks (1), calendar months (2) or years (3).
int64_t recurringDueDay(int64_t invoiceDay, int64_t interval, int64_t unit);
// Offers every due recurring invoice once, among the documents that existed
// when it started (the copies it makes are not offered again). Answers the
// number of copies made.
int offerRecurringInvoices(DocumentServices& docs);
