/*
 * Holds what is known of each record in parallel arrays, where one index means the same record in
 * each. Identities, links and flags are filled together, while the texts stay empty until
 * setText() first needs them. Every change of order or length must therefore treat the texts as
 * optional, and the HasText flag tells a stored text from a mere empty place.
 */
#include "framework/store/StoreSideData.h"

#include "framework/store/CaseFolding.h"
#include "framework/store/Permute.h"

#include <algorithm>
#include <thread>

void StoreSideData::clear()
{
    identities_.clear();
    links_.clear();
    flags_.clear();
    texts_.clear();
}

void StoreSideData::reserve(int n)
{
    const size_t k = n > 0 ? size_t(n) : 0;
    identities_.reserve(k);
    links_.reserve(k);
    flags_.reserve(k);
    // The texts get their room when the first one is made (textsFor).
}

void StoreSideData::append(const Value& identity, Link link, bool deleted)
{
    identities_.push_back(identity);
    links_.push_back(link);
    flags_.push_back(deleted ? Deleted : 0);
    // While no texts exist nothing is added here; setText() later makes places for all records at
    // once.
    if (!texts_.empty()) texts_.emplace_back();
}

void StoreSideData::sizeForFill(int n, int room)
{
    reserve(std::max(n, room));
    // size() reads the links, so it answers n from here on, while the identities have no elements
    // until nullIdentities().
    links_.resize(size_t(n));
    flags_.resize(size_t(n));
    texts_.clear();
}

void StoreSideData::nullIdentities(int n) { identities_.resize(size_t(n)); }

void StoreSideData::erase(int index)
{
    if (index < 0 || index >= size()) return;
    identities_.erase(identities_.begin() + index);
    links_.erase(links_.begin() + index);
    flags_.erase(flags_.begin() + index);
    if (!texts_.empty()) texts_.erase(texts_.begin() + index);
}

void StoreSideData::permute(const std::vector<int>& order)
{
    if (order.size() < Sizes<StoreSideDataSizes>::current().permuteApart) {
        permuteInPlace(identities_, order);
        permuteInPlace(links_, order);
        permuteInPlace(flags_, order);
        if (!texts_.empty()) permuteInPlace(texts_, order);
        return;
    }
    // Each array on a thread of its own: they share nothing, and moving a
    // value or a text copies its bytes without touching any reference count.
    std::thread identities([&] { permuteInPlace(identities_, order); });
    std::thread texts;
    if (!texts_.empty()) texts = std::thread([&] { permuteInPlace(texts_, order); });
    permuteInPlace(links_, order);
    permuteInPlace(flags_, order);
    // Both threads use order and the arrays by reference, so they must end before this returns.
    identities.join();
    if (texts.joinable()) texts.join();
}

void StoreSideData::clearMarks()
{
    for (uint8_t& f : flags_) f &= uint8_t(~Marked);
}

const QString& StoreSideData::setText(int i, const QString& text)
{
    if (texts_.empty()) {
        // Takes the room the flags have, so that later appends need not move the texts.
        texts_.reserve(std::max(flags_.capacity(), flags_.size()));
        texts_.resize(flags_.size());
    }
    texts_[size_t(i)] = caseFolded(text);
    flags_[size_t(i)] |= HasText;
    return texts_[size_t(i)];
}

void StoreSideData::dropText(int i)
{
    if (texts_.empty()) return;
    texts_[size_t(i)] = QString();
    flags_[size_t(i)] &= uint8_t(~HasText);
}

void StoreSideData::dropTexts()
{
    texts_.clear();
    // The flags go with the texts: a HasText bit left behind would send text() into an empty
    // array.
    for (uint8_t& f : flags_) f &= uint8_t(~HasText);
}
