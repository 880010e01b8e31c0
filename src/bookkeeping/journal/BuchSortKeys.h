#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class BookingStore;
struct BuchRecord;

// What the journal's comparator orders a booking by, taken out once per
// record so that a sort reads no dictionary and looks up no account while it
// compares. Texts are compared case-folded unit by unit: their first sixteen
// units go into `primary`, `secondary` and `more`; only between two longer
// texts that agree there are the folded units behind read.
struct BuchSortKey {
    int64_t primary = 0;
    int64_t secondary = 0;
    int64_t more[2] = {};
    uint32_t textAt = 0;   // where a longer text's folded units begin in the text buffer
    uint32_t textLen = 0;  // the text's length in units (0: no text)
    int32_t number = 0;
    uint32_t link = 0;
    int32_t index = 0;  // the record's place before the sort
    uint16_t date = 0;
};

// The part of the keys that the dictionaries give, by dictionary slot, kept
// from one sort to the next for the sort code it was made for. A record's
// part is made again once the record was reported changed; anything that
// moves the dictionaries empties it.
class DictPartCache {
public:
    struct Part {
        int64_t primary = 0, secondary = 0;
    };
    // What a text code adds: the units 8 to 15 and where the longer text lies.
    struct TextPart {
        int64_t more[2] = {};
        uint32_t textAt = 0, textLen = 0;
    };
    void forget(int slot)
    {
        if (slot >= 0 && size_t(slot) < valid.size()) valid[size_t(slot)] = 0;
    }
    void clear()
    {
        valid.clear();
        parts.clear();
        textParts.clear();
        folded.clear();
        code = -1;
    }

    int code = -1;
    std::vector<Part> parts;
    std::vector<TextPart> textParts;  // for a text code only
    std::vector<uint8_t> valid;
    std::u16string folded;  // the folded units of the texts longer than the prefixes, one after the other
};

class BuchSortKeys {
public:
    // For the list's records under the sort code (its low 7 bits).
    BuchSortKeys(const BookingStore& list, int sortCode);

    bool byText() const { return text_; }
    bool readsDict() const;
    // The key of one record; a longer text's folded units go into `folded`.
    BuchSortKey key(int index, std::u16string& folded) const;
    // The keys of every record of the list; the dictionaries' parts come
    // from the cache, which reads those it lacks once each, in the order they
    // lie in memory, and holds the longer texts.
    void all(std::vector<BuchSortKey>& keys, DictPartCache& cache) const;

    // -1, 0 or 1 ascending: the column's value, then date, number and Link.
    // fa and fb are the text buffers of the keys (or null without text).
    // Inline: a sort calls it some twenty million times.
    static int compare(const BuchSortKey& a, const char16_t* fa, const BuchSortKey& b, const char16_t* fb)
    {
        if (a.primary != b.primary) return a.primary < b.primary ? -1 : 1;
        if (a.secondary != b.secondary) return a.secondary < b.secondary ? -1 : 1;
        if (a.more[0] != b.more[0]) return a.more[0] < b.more[0] ? -1 : 1;
        if (a.more[1] != b.more[1]) return a.more[1] < b.more[1] ? -1 : 1;
        if (fa && fb)
            if (const int c = compareTexts(a, fa, b, fb)) return c;
        if (a.date != b.date) return a.date < b.date ? -1 : 1;
        if (a.number != b.number) return a.number < b.number ? -1 : 1;
        if (a.link != b.link) return a.link < b.link ? -1 : 1;
        return 0;
    }

private:
    // Two texts whose first sixteen folded units agree.
    static int compareTexts(const BuchSortKey& a, const char16_t* fa, const BuchSortKey& b, const char16_t* fb);
    using DictPart = DictPartCache::Part;
    using TextPart = DictPartCache::TextPart;
    DictPart dictPart(const Dict& d, TextPart* text, std::u16string& folded) const;
    void recordPart(int index, const BuchRecord& r, BuchSortKey& k) const;

    const BookingStore& list_;
    int code_;
    bool text_;
};

// A double as an integer of the same order (NaN counts as the lowest).
int64_t orderedBits(double v);
// The order of texts the journal and the charts sort by: unit by unit, case-folded.
int compareFolded(QStringView a, QStringView b);
