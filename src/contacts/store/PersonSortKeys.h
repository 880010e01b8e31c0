#pragma once
#include <QStringView>
#include <cstdint>
#include <vector>

// The values the person list is sorted by, taken out of the records once, so
// that a comparison allocates nothing and reads no record. Each record has a
// rank (which orders first), then a number, a moment or a text; texts compare
// ignoring case exactly as QString::compare(a, b, Qt::CaseInsensitive) does,
// since they are kept folded as it folds them. Equal values fall to "LastPos",
// then to the index, in both directions.
class PersonSortKeys {
public:
    void reserve(int n);
    // The records' values, one call per record in index order.
    void addNumber(int rank, int64_t value, int64_t lastPos);
    void addReal(double value, int64_t lastPos);
    void addText(int rank, QStringView text, int64_t lastPos);
    int size() const { return int(items_.size()); }
    // The indices in sorted order; the keys are used up.
    std::vector<int> takeOrder(bool ascending);
    // -1, 0 or 1 as the values (rank and value, not "LastPos") at a and b compare.
    int compare(int a, int b) const;

private:
    // What the sort moves: rank and value packed so that comparing the words
    // compares the values wherever they differ.
    struct Item {
        uint64_t lead[4];
        int64_t lastPos;
        uint32_t index;
        // A text's length where the lead holds all of it, else `partial`.
        uint32_t tail;
    };
    static constexpr uint32_t partial = 0xffffffffu;
    static constexpr uint32_t packedChars = 11;
    template <bool ascending>
    bool before(const Item& a, const Item& b) const;
    int compareItems(const Item& a, const Item& b) const;
    int compareWhole(uint32_t a, uint32_t b) const;
    Item& push(int rank, int64_t lastPos);

    std::vector<Item> items_;
    // The folded texts one after another; where each starts and how long it is, by index.
    std::vector<char32_t> folded_;
    std::vector<uint32_t> start_;
    std::vector<uint32_t> length_;
};
