#pragma once
#include "core/values/Values.h"

class Documents;
struct FaktRecord;

// Appends a document: a copy of the template record (its bytes, with a
// dictionary of its own) and of the template dictionary (without its sync
// keys), or a new one with the company's defaults (currency, net
// presentation, weight line, bundle members, start kind). withLink makes it a
// new document: a new Link, no numbers, the current employee, no addresses
// below 1, "CreateTime" now, the first form layout when no template
// dictionary was given, marked changed. Without it (a received record) it
// keeps the template's Link. Answers its index, or -1 when none could be
// appended (the list is full or memory ran out; a message said so).
int newFaktur(Documents& docs, const FaktRecord* templRecord, const Dict* templDict, bool withLink);

// A copy of document `index` as a new draft: no kind dates, numbers, booking,
// print, mail, bank or stock flags, down payments, attachments or reminder;
// "SourceLink" names the source. With offerChoice and a line that is not
// available the user chooses between all lines and only those (then the copy
// becomes an order). The copy opens in its window. Answers its index, or -1
// when the user cancelled or none could be made.
int duplicateFaktur(Documents& docs, int index, bool offerChoice);
