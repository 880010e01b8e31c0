#pragma once
#include "framework/list/RecordCells.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;
class ListState;
struct BuchRecord;

// The list of the recurring bookings: its filters, display pass, cells, info
// line, sort and the commands that change rules.

namespace RegelFilter {
constexpr int64_t all = 0;          // not deleted, both accounts shown in the accounts list
constexpr int64_t markedKonto = 1;  // the same, with the money or contra account marked there
constexpr int64_t changed = 2;
constexpr int64_t unsynced = 3;
constexpr int64_t deleted = 4;
} // namespace RegelFilter

// The interval's label in the list: "1M", "2M", "3M", "6M", "1J", "1x"; "?" for a code the program does not know.
QString regelIntervalLabel(uint16_t interval);

// Whether a rule is drawn red: it waits for a posting (RegelDates: regelWaits).
bool regelRowWaits(const Books& books, int index, uint16_t today);

// The display pass: every rule gets its place in "StructIdx"; then the rules
// the filter and the search show, in table order. The search finds the
// words in the name, the number and the amount ("800,00").
void regelDisplay(ListState& state, const Books& books, int64_t filter);
QString regelSearchText(const Books& books, int index);

// The window's title and info line.
QString regelWindowTitle(bool unsaved);
QString regelInfoLine(const Books& books, const std::vector<int>& markedShown, int64_t selectedRows, int64_t displayed);

// A header sort by the column: kept as "SortKey" and "SortReverse" (the
// ascending flag) in "RegelBaseDic", the direction byte set or cleared, the
// rules sorted. False for a column the rules do not sort by.
int regelSortCode(const QString& column);
bool sortRegeln(Books& books, const QString& column, bool ascending);

// Commands on rules by index.
// Soft-deletes them, the last first.
void deleteRegeln(Books& books, std::vector<int> indices);
// A copy with a new Link, sorted in; its index.
int duplicateRegel(Books& books, int index);
// Divides the amounts of the rules not yet in the first currency by
// "EuroFaktor" (half away from zero) and marks them so; the number changed.
int convertRegelnToEuro(Books& books, const std::vector<int>& indices);
// A new rule for the list: the saved default booking as template when
// fromTemplate; its index, or -1.
int newRegel(Books& books, bool fromTemplate);

// What the list shows in the columns of its own ("Name" among them, so that a waiting rule is red all along).
enum class RegelColumn { Name, Datum, Wert, Haushalt, Von, Nach, Mwst, Interval, Ausgefuehrt };
class RegelCells final : public RecordCells {
public:
    explicit RegelCells(const Books& books) : books_(&books) {}
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& rule, int row) override;
    QColor textColor(const ListColumn& column, const Dict& rule) override;
    // The day the red rows are worked out for (default: today).
    void setToday(uint16_t day) { today_ = day; }

private:
    int indexOf(const Dict& rule) const;
    const Books* books_;
    uint16_t today_ = 0;
};
