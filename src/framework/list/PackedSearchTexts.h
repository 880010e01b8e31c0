#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class RecordStore;

// The prepared search texts of a store once more, as Latin-1 bytes in one
// block, so that a search over 100,000 persons reads memory in order instead
// of one scattered text after the other. A record whose text is not Latin-1,
// or that changed since the block was made, is searched in its own text.
class PackedSearchTexts {
public:
    // Makes the block from the store's texts (when it is stale or has another size).
    void ensure(const RecordStore& store);
    void markStale() { stale_ = true; }
    // A record changed, came or went; the order changed (order[i]: the old index now at i).
    void recordChanged(int index);
    void recordAppended(int index);
    void recordRemoved(int index);
    void reordered(const std::vector<int>& order);

    // The record's packed text, or nothing when it must be searched in its own text.
    bool packed(int index) const { return index >= 0 && index < int(spans_.size()) && spans_[size_t(index)].length >= 0; }
    const char* data(int index) const { return bytes_.constData() + spans_[size_t(index)].start; }
    int64_t length(int index) const { return spans_[size_t(index)].length; }

private:
    struct Span {
        int64_t start = 0;
        int64_t length = -1;  // -1: not packed
    };
    QByteArray bytes_;
    std::vector<Span> spans_;
    bool stale_ = true;
};
