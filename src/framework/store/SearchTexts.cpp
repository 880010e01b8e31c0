/*
 * Keeps a case-folded text and a validity flag per slot in two arrays that grow, shrink and
 * reorder together, so an empty text that was stored still differs from one never made.
 */
#include "framework/store/SearchTexts.h"

#include <algorithm>

const QString& SearchTexts::set(int slot, const QString& text)
{
    static const QString none;
    if (slot < 0) return none;
    // Slot 5 in an array of 3 grows it to 6; slots 3 and 4 start with flag 0.
    if (slot >= size()) resize(slot + 1);
    texts_[size_t(slot)] = text.toCaseFolded();
    valid_[size_t(slot)] = 1;
    return texts_[size_t(slot)];
}

void SearchTexts::invalidate(int slot)
{
    if (slot >= 0 && slot < size()) {
        valid_[size_t(slot)] = 0;
        texts_[size_t(slot)] = QString();
    }
}

void SearchTexts::invalidateAll()
{
    for (size_t i = 0; i < texts_.size(); ++i) {
        valid_[i] = 0;
        texts_[i] = QString();
    }
}

void SearchTexts::resize(int slotCount)
{
    const size_t n = slotCount > 0 ? static_cast<size_t>(slotCount) : 0;
    texts_.resize(n);
    valid_.resize(n, 0);
}

void SearchTexts::erase(int slot)
{
    if (slot < 0 || slot >= size()) return;
    texts_.erase(texts_.begin() + slot);
    valid_.erase(valid_.begin() + slot);
}

void SearchTexts::permute(const std::vector<int>& order)
{
    // An order of another length can't be matched to the slots, so the texts are dropped, to be
    // set again.
    if (int(order.size()) != size()) {
        resize(int(order.size()));
        invalidateAll();
        return;
    }
    std::vector<QString> texts(order.size());
    std::vector<uint8_t> valid(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Texts are moved out, so order must name each slot once.
        texts[i] = std::move(texts_[size_t(order[i])]);
        valid[i] = valid_[size_t(order[i])];
    }
    texts_.swap(texts);
    valid_.swap(valid);
}
