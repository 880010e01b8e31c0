#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <vector>

class BuchStore;
struct BuchRecord;

// What the journal's comparator orders a booking by, taken out once per
// record so that a sort reads no dictionary and looks up no account while it
// compares. Texts are compared case-folded unit by unit; their first sixteen
// units go into `primary`, `secondary` and `more`, and the whole text is
// read only between longer texts that agree there.
struct BuchSortKey {
    int64_t primary = 0;
    int64_t secondary = 0;
    int64_t more[2] = {};
    bool longText = false;
    int32_t number = 0;
    uint32_t link = 0;
    uint16_t date = 0;
    int32_t index = 0;  // the record's place before the sort
    int32_t slot = -1;  // its dictionary's, where a text is compared
};

class BuchSortKeys {
public:
    // For the list's records under the sort code (its low 7 bits).
    BuchSortKeys(const BuchStore& list, int sortCode);

    bool byText() const { return text_; }
    // The key of one record; with a text code its text too.
    BuchSortKey key(int index, QString* text) const;
    // The keys of every record of the list, and the texts longer than the
    // prefixes by dictionary slot. The dictionaries are read once each, in
    // the order they lie in memory.
    void all(std::vector<BuchSortKey>& keys, std::vector<QString>& texts) const;

    // -1, 0 or 1 ascending: the column's value, then date, number and Link.
    static int compare(const BuchSortKey& a, const QString* ta, const BuchSortKey& b, const QString* tb);

private:
    struct DictPart {
        int64_t primary = 0, secondary = 0;
        int64_t more[2] = {};
        bool longText = false;
    };
    bool readsDict() const;
    DictPart dictPart(const Dict& d, QString* text) const;
    void recordPart(int index, const BuchRecord& r, BuchSortKey& k) const;
    static void take(BuchSortKey& k, const DictPart& p);

    const BuchStore& list_;
    int code_;
    bool text_;
};

// A double as an integer of the same order (NaN counts as the lowest).
int64_t orderedBits(double v);
// The order of texts the journal and the charts sort by: unit by unit, case-folded.
int compareFolded(QStringView a, QStringView b);
