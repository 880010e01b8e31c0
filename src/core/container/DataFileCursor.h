#pragma once
#include "core/container/ReadAhead.h"

#include <QString>
#include <cstdint>
#include <cstring>

// Reads a data file held in memory. Every read is checked against what is left,
// so no size taken from the file can lead beyond its end. With a source still
// reading the file, each read waits for its bytes and fails when they do not come.
class DataFileCursor {
public:
    DataFileCursor(const uint8_t* data, int64_t size, QString path, ReadAhead* source = nullptr)
        : data_(data), size_(size), path_(std::move(path)), source_(source)
    {
    }

    const QString& path() const { return path_; }
    // Whether the file may end before a table: then that and every later table stay empty.
    bool endBeforeTableAllowed() const { return endAllowed_; }
    void setEndBeforeTableAllowed(bool allowed) { endAllowed_ = allowed; }
    int64_t remaining() const { return size_ - pos_; }
    int64_t position() const { return pos_; }
    const uint8_t* here() const { return data_ + pos_; }
    // The bytes may be overwritten where they lie (a table decrypted in place):
    // data is the same memory the cursor reads, owned by the caller.
    void allowInPlace(uint8_t* data)
    {
        if (data == data_) writable_ = data;
    }
    // Where the bytes from here may be overwritten; null when they may not.
    uint8_t* writableHere() const { return writable_ ? writable_ + pos_ : nullptr; }
    // Whether the n bytes from here are there, once the source has read them.
    bool arrived(int64_t n) const { return !source_ || source_->waitFor(pos_ + n); }

    bool read(void* dest, int64_t n)
    {
        if (n < 0 || n > remaining() || !arrived(n)) return false;
        if (n) std::memcpy(dest, data_ + pos_, size_t(n));
        pos_ += n;
        return true;
    }
    bool skip(int64_t n)
    {
        if (n < 0 || n > remaining() || !arrived(n)) return false;
        pos_ += n;
        return true;
    }
    // The little-endian 32-bit word at offset off from here, when it is there.
    bool peekWord(int64_t off, uint32_t* w) const
    {
        if (off < 0 || off + 4 > remaining() || !arrived(off + 4)) return false;
        const uint8_t* p = data_ + pos_ + off;
        *w = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        return true;
    }

private:
    const uint8_t* data_;
    int64_t size_;
    int64_t pos_ = 0;
    QString path_;
    ReadAhead* source_ = nullptr;
    uint8_t* writable_ = nullptr;
    bool endAllowed_ = false;
};
