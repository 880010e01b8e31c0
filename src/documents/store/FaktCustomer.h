#pragma once
#include "core/values/Values.h"

class Documents;

// Makes the person the customer (or supplier) of document `index`: its Link,
// addresses, name and number, its discount (unless keepDiscount), payment
// method with cash discount and net presentation, form layout, additional
// text, references and groups; the kind becomes `kind`, or with -1 the start
// kind (a purchase order for a person who is only a supplier), unless the
// kind was set by hand or serial letters are printed. Warns about a blocked
// or defaulting customer.
void setFakturKunde(Documents& docs, int index, const Dict& person, int kind, bool keepDiscount);

// Warns about a blocked person ("RechStatus" 8) or, with the setting
// "WarnMahnung" (default 3), about a defaulting payer whose status has reached
// reminder level "WarnMahnung" + 4. Answers whether the person is blocked.
bool warnMahnStatus(Documents& docs, const Dict& person);
