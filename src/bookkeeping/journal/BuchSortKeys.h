#pragma once
#include <QString>
#include <cstdint>
#include <vector>

class BuchStore;

// What the journal's comparator orders a booking by, taken out once per
// record so that a sort reads no dictionary and looks up no account while it
// compares. Texts are case-folded; their first characters go into `primary`
// and the whole text decides only between records that agree there.
struct BuchSortKey {
    int64_t primary = 0;
    int64_t secondary = 0;
    int32_t number = 0;
    uint32_t link = 0;
    uint16_t date = 0;
    int32_t index = 0;  // the record's place before the sort
};

class BuchSortKeys {
public:
    // For the list's records under the sort code (its low 7 bits).
    BuchSortKeys(const BuchStore& list, int sortCode);

    bool byText() const { return text_; }
    // The key of one record; with a text code its folded text too.
    BuchSortKey key(int index, QString* text) const;
    // The keys (and texts) of every record of the list.
    void all(std::vector<BuchSortKey>& keys, std::vector<QString>& texts) const;

    // -1, 0 or 1 ascending: the column's value, then date, number and Link.
    static int compare(const BuchSortKey& a, const QString* ta, const BuchSortKey& b, const QString* tb);

private:
    const BuchStore& list_;
    int code_;
    bool text_;
};

// A double as an integer of the same order (NaN counts as the lowest).
int64_t orderedBits(double v);
