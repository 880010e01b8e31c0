#pragma once
#include <QString>
#include <cstdint>
#include <vector>

// The prepared, case-folded search text of each record, by the record's
// place in its dictionary array; made when first asked for and dropped when
// the record changes.
class SearchTexts {
public:
    bool has(int slot) const { return slot >= 0 && slot < size() && valid_[size_t(slot)]; }
    // The stored text; has() must be true.
    const QString& at(int slot) const { return texts_[size_t(slot)]; }
    // Stores the text of a slot (case-folded here); the array grows as needed.
    const QString& set(int slot, const QString& text);
    void invalidate(int slot);
    void invalidateAll();
    // Keeps as many slotCount as the array has records; new slotCount are empty.
    void resize(int slotCount);
    void append() { texts_.emplace_back(); valid_.push_back(0); }
    void erase(int slot);
    // The slot that stood at order[i] moves to i.
    void permute(const std::vector<int>& order);
    int size() const { return int(texts_.size()); }

private:
    std::vector<QString> texts_;
    std::vector<uint8_t> valid_;
};
