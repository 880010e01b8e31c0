#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class Documents;

// What the info line of a document window says about its selected lines.
struct SelectionInfo {
    int64_t count = 0;     // selected lines
    int64_t sale = 0;      // net sale after the line and document discounts, hundredths
    int64_t purchase = 0;  // net purchase, hundredths
    int64_t profit = 0;
    int64_t base = 0;      // what the percentage is taken of (sale, or purchase with "GewinnProzAufEK")
    double percent() const { return base == 0 ? 0.0 : double(profit) * 100.0 / double(base); }
};

// The figures of the lines of document `index` (each once); separator and
// subtotal lines and lines whose article is gone count only in `count`.
SelectionInfo selectionInfo(Documents& docs, int index, const std::vector<int64_t>& lines);
// "Markiert: …  Summe: …  Gewinn: … = …%" (purchase orders and letters: the
// purchase sum only), with the service quantity of the last layout pass.
QString infoLineText(Documents& docs, int index, const SelectionInfo& info, int64_t serviceQty);

// The window's title: "* " while its document has unsaved changes, the
// document's title, "✓" when it is done.
QString formularWindowTitle(Documents& docs, int index, bool changed);
