#pragma once
#include <cstdint>

class Documents;

// Net and gross of one figure of the receivables summary, hundredths of the main currency.
struct NetGross {
    int64_t netto = 0, brutto = 0;
    NetGross& operator+=(const NetGross& o)
    {
        netto += o.netto;
        brutto += o.brutto;
        return *this;
    }
};

// What is owed to the company and what it owes, over every document the user
// may see that is not deleted and not done, each amount in the main currency:
// delivery notes, invoices and reminders (kinds 3, 4, 5-7) as receivables,
// purchase orders and credit notes (kinds 8, 9) as liabilities (negative);
// other kinds are left out.
struct Forderungen {
    NetGross lief, rech, mahn, forderung;
    NetGross bestell, gut, verbindlichkeiten;
    NetGross differenz;  // receivables + liabilities
};
Forderungen calcForderungen(const Documents& docs);
