#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class RecordStore;

// The prepared search texts of a store once more, as Latin-1 bytes in a few
// blocks, so that a search over 100,000 persons reads memory in order instead
// of one scattered text after the other. A record whose text is not Latin-1,
// that changed since it was packed, or that is not packed yet, is searched in
// its own text.
class PackedSearchTexts {
public:
    // Makes the blocks from the store's texts (when they are stale or of another size).
    void ensure(const RecordStore& store);
    // Packing in steps (beside the event loop): begin() when not current, then
    // pack() the ranges; until a record is packed, it is searched in its own text.
    bool current(const RecordStore& store) const;
    void begin(const RecordStore& store);
    // Packs the records [from, to) that are not packed, making their texts where needed.
    void pack(const RecordStore& store, int from, int to);
    // One slice of the packing beside the event loop (SideWork): the records'
    // texts made and packed in order until the deadline; true when all are.
    bool prepareSlice(const RecordStore& store, int64_t deadline);
    void markStale() { stale_ = true; }
    // A record changed, came or went; the order changed (order[i]: the old index now at i).
    void recordChanged(int index);
    void recordAppended(int index);
    void recordRemoved(int index);
    void reordered(const std::vector<int>& order);

    // The record's packed text, or nothing when it must be searched in its own text.
    bool packed(int index) const { return index >= 0 && index < int(spans_.size()) && spans_[size_t(index)].length >= 0; }
    const char* data(int index) const { return spans_[size_t(index)].data; }
    int64_t length(int index) const { return spans_[size_t(index)].length; }

private:
    struct Span {
        const char* data = nullptr;  // into one of the blocks
        int64_t length = -1;         // -1: not packed
    };
    // Never changed once made, so that the spans may point into them.
    std::vector<QByteArray> blocks_;
    std::vector<Span> spans_;
    bool stale_ = true;
    int cursor_ = 0;  // where prepareSlice goes on
    bool swept_ = false;
};
