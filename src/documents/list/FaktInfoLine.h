#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class Documents;

// The sums of the marked documents in the main currency: credit notes and
// purchase orders count against the others, the open amount is what remains
// after the down payments of invoices and reminders that are not done.
struct FaktSums {
    int64_t brutto = 0, netto = 0, gewinn = 0, offen = 0;
    int64_t menge = 0;  // the lines' quantities, whole units
    int64_t mwst() const { return brutto - netto; }
};
FaktSums faktMarkedSums(const Documents& docs, const std::vector<int>& markedShown);

// The gross total of document `index` in the currency of the flag (1 the
// first currency, 0 the second), as the list output prints it.
QString bruttoSumText(const Documents& docs, int index, int currencyFlag);

// The info line: the sums, then the selected, displayed and not deleted
// documents (in Debug mode also the records and dictionaries of the table).
QString faktInfoLine(const Documents& docs, const FaktSums& sums, int64_t selectedRows, int64_t displayed);
// "Tavolin2 26.5 / Fakturierung (period)", with "* " in front while there are unsaved changes.
QString faktWindowTitle(bool unsaved);
