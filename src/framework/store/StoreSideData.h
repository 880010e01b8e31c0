#pragma once
#include "framework/store/Link.h"
#include "framework/store/UnwrittenAllocator.h"
#include "core/state/Sizes.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <vector>

// From this many records, a permute moves each array on a thread of its own
// (Sizes<StoreSideDataSizes>).
struct StoreSideDataSizes {
    size_t permuteApart = 200'000;
};

// What a store knows of each of its records without reading the record, by
// index: which record stands there (its dictionary, compared by identity),
// its Link, whether it is deleted or marked, and its prepared search text.
// Kept in contiguous arrays, so that filters, marks and lookups over 100,000
// records do not walk through the records themselves.
class StoreSideData {
public:
    int size() const { return int(links_.size()); }
    void clear();
    void reserve(int n);
    void append(const Value& identity, Link link, bool deleted);
    // Sizes an empty side for n records, with room for `room`, to be filled by
    // place (side by side, each place once): the Links and flags hold nothing
    // until filled; the identities have room only until nullIdentities(n),
    // which may run beside fill().
    void sizeForFill(int n, int room);
    void nullIdentities(int n);
    void fill(int i, Link link, bool deleted)
    {
        links_[size_t(i)] = link;
        flags_[size_t(i)] = deleted ? Deleted : 0;
    }
    void fillIdentity(int i, const Value& identity) { identities_[size_t(i)] = identity; }
    void erase(int index);
    // The record that stood at order[i] is now at i.
    void permute(const std::vector<int>& order);

    const Value& identity(int i) const { return identities_[size_t(i)]; }
    Link link(int i) const { return links_[size_t(i)]; }
    const Link* links() const { return links_.data(); }
    bool deleted(int i) const { return flags_[size_t(i)] & Deleted; }
    void setDeleted(int i, bool on) { setFlag(i, Deleted, on); }
    bool marked(int i) const { return flags_[size_t(i)] & Marked; }
    void setMarked(int i, bool on) { setFlag(i, Marked, on); }
    void clearMarks();
    bool hasText(int i) const { return flags_[size_t(i)] & HasText; }
    const QString& text(int i) const { return texts_[size_t(i)]; }
    // Stores the text case-folded and answers it.
    const QString& setText(int i, const QString& text);
    void dropText(int i);
    void dropTexts();

private:
    enum : uint8_t { Deleted = 1, Marked = 2, HasText = 4 };
    void setFlag(int i, uint8_t f, bool on)
    {
        if (on) flags_[size_t(i)] |= f;
        else flags_[size_t(i)] &= uint8_t(~f);
    }
    std::vector<Value> identities_;
    std::vector<Link, UnwrittenAllocator<Link>> links_;
    std::vector<uint8_t, UnwrittenAllocator<uint8_t>> flags_;
    // Empty until the first search text is made, then one per record: most
    // lists are never searched, and a million empty texts are 24 MB.
    std::vector<QString> texts_;
};
