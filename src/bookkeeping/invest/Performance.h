#pragma once
#include "bookkeeping/invest/InvestSettings.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <optional>
#include <vector>

class Books;

// The yearly performance of the securities accounts (accounts whose
// dictionary carries "WKN"). The rows are analyses in doubles of whole
// currency units, taken from the bookings' exact cents:
// "Year", "Anteile", "Kurs", "Dividende", "DivAnteile", "Gebuehren",
// "SumDividende", "DivSumAnteile", "DivSumProz", "Wert", "WertDivid",
// "WertDivAcc", "DivProz", "Jahr1", "Jahr3", "Jahr10", "Jahr15". The first
// row is the start row without "Year"; a value of 0 is left out.

// The journal is in the order a walk by year needs: by date, ascending.
bool bookingsSortedByDate(const Books& books);

// The rows of one securities account, walking the journal in its order
// (which the caller has checked); dividend and fee are the Links of those
// accounts, -1 where there are none.
Array calcPerformance1WKN(const Books& books, Link securities, Link dividend, Link fee);

struct SecuritiesAccount {
    Link konto = 0;
    QString name;
    Array rows;
};
struct PerformanceResult {
    std::vector<SecuritiesAccount> accounts;  // in table order
    Link dividend = -1, fee = -1;
};

// The rows of every securities account; the accounts' dictionaries get
// "PerformanceAkt" (the last row's "Jahr1") and "Performance1", "Performance3",
// "Performance10", "Performance15" (of the row before the last), each account
// marked changed where a value changed. Nil, with nothing done, when the
// journal is not sorted by date ascending.
std::optional<PerformanceResult> calcPerformance(Books& books, const InvestSettings& settings);

// The refusal of a journal in another order.
QString unsortedJournalMessage();
