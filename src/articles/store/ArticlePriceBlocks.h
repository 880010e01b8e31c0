#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <vector>

class DictStore;

// One sale price row as the price finder reads it.
struct PriceBlockRow {
    int64_t id = 0;  // "ArtklVkKundenID"
    int32_t threshold = 0;  // "ArtklAnzahl"
    int32_t price = 0;  // "ArtklPreis"
    const DictNode* node = nullptr;  // the row's dictionary; null: the row is no dictionary
    uint64_t entries = 0;  // where its entries lie, their count in the top 16 bits
};

// What the price finder reads of one article, in one place: its price keys,
// its sale price rows, and where the parts of the record lay when the block
// was made.
struct PriceBlock {
    const DictNode* key = nullptr;  // the article's dictionary
    const DictEntry* entries = nullptr;
    const ArrayNode* rowsNode = nullptr;  // "VkArray"; null when it is none
    const Value* items = nullptr;
    int64_t unit = 0;  // "Preiseinheit"
    uint32_t firstRow = 0;
    uint16_t entryCount = 0;
    uint16_t itemCount = 0;
    // Where each price key stands among the entries (or would stand when absent).
    uint8_t pos[5] = {};
    uint8_t present = 0;  // a bit per key
    bool netto = false;
    bool euro = false;
    int8_t vatSlot = 0;  // into the company's VAT table
};

// The sale price figures of the articles, kept by the article store beside
// its records, so that a random article's price reads one block instead of
// following the record's dictionaries one pointer after the other.
//
// A store's article gets its block with its first price. The store renews a
// block on every change it is told of (setChanged, a received record) and
// drops it with the record; a reset drops all. On use the block is checked
// against the record: the record's entries, its price keys, its "VkArray",
// the rows and each row's entries must be where and what they were, so that
// any change of the record's structure or of its own price keys made behind
// the store's back is seen and the record itself is read instead. A row's
// figures changed in place are renewed through the store (the edit dialog,
// the sync and every other writer report the change).
//
// A block holds a reference to the article's dictionary, its "VkArray" and
// its rows, so that none of them can be freed and its address be taken by
// another while the block names it.
//
// Read and changed on the main thread.
class ArticlePriceBlocks {
public:
    ArticlePriceBlocks() = default;
    ArticlePriceBlocks(const ArticlePriceBlocks&) = delete;
    ArticlePriceBlocks& operator=(const ArticlePriceBlocks&) = delete;
    ~ArticlePriceBlocks();

    // Drops every block (and what it holds).
    void clear();
    // Makes the block of a record of the store; null when the record holds
    // something a block cannot stand for (then the record is read).
    const PriceBlock* add(const Dict& record);
    // A record with a block changed: its block is made anew.
    void renew(const Dict& record);
    void forget(const Dict& record);

    // The article's block, or null; its rows follow.
    const PriceBlock* find(const DictNode* article) const;
    const PriceBlockRow* rows(const PriceBlock& b) const { return rows_.data() + b.firstRow; }
    // Fetches ahead what matches() and the price read.
    void prefetch(const PriceBlock& b) const;
    // The block still describes the record (see above).
    bool matches(const PriceBlock& b, const Dict& article) const;

    // Tests and diagnostics: a block made now from the record equals the kept one.
    bool isCurrent(const Dict& record) const;
    int blockCount() const { return count_; }
    size_t memoryBytes() const;

private:
    // Builds the record's block into b and its rows into out; false when the
    // record holds something the block cannot stand for (then the record is read).
    static bool build(const Dict& record, PriceBlock& b, std::vector<PriceBlockRow>& out);
    size_t findSlot(const DictNode* key) const;
    void insert(const PriceBlock& b);
    void eraseAt(size_t slot);
    void hold(const PriceBlock& b, const PriceBlockRow* rows) const;
    void release(const PriceBlock& b) const;
    void grow();
    // Puts a built block (its rows in scratch_) in place of the one at `at` or anew.
    const PriceBlock* place(size_t at, PriceBlock b);
    void compact();

    std::vector<PriceBlock> slots_;  // open addressing, a power of two, at most half full
    std::vector<PriceBlockRow> rows_;
    std::vector<PriceBlockRow> scratch_;
    size_t garbage_ = 0;  // rows no block uses any more
    int count_ = 0;
};
