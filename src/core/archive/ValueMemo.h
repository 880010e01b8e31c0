#pragma once
#include "core/values/Value.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// The values a reader keeps, by number, for objects that may be referenced
// again, in blocks. The memos of the threads that read parts of an archive
// are taken over as whole blocks, numbered on after these, and never copied.
class ValueMemo {
public:
    size_t size() const { return size_; }
    void push_back(const Value& v)
    {
        // Blocks of a fixed size: a growing memo is copied only within its
        // first block, which starts small for the many small archives.
        if (!open_ || blocks_.back().size() == blockSize) {
            starts_.push_back(size_);
            blocks_.emplace_back().reserve(blocks_.size() == 1 ? 1024 : blockSize);
            open_ = true;
        }
        blocks_.back().push_back(v);
        ++size_;
    }
    const Value& operator[](size_t i) const
    {
        if (blocks_.size() == 1) return blocks_.front()[i];
        const size_t b = size_t(std::upper_bound(starts_.begin(), starts_.end(), i) - starts_.begin()) - 1;
        return blocks_[b][i - starts_[b]];
    }
    // Another memo's values after these: the first is numbered size().
    void append(ValueMemo&& other)
    {
        for (std::vector<Value>& block : other.blocks_) {
            if (block.empty()) continue;
            starts_.push_back(size_);
            size_ += block.size();
            blocks_.push_back(std::move(block));
        }
        open_ = false;  // what is kept next starts a block of its own
        other.blocks_.clear();
        other.starts_.clear();
        other.size_ = 0;
        other.open_ = false;
    }

private:
    static constexpr size_t blockSize = size_t(1) << 16;
    std::vector<std::vector<Value>> blocks_;
    std::vector<size_t> starts_;  // the number of each block's first value
    size_t size_ = 0;
    bool open_ = false;  // the last block takes what is kept next
};
