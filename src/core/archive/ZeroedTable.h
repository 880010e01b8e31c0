#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

// A table of plain numbers starting at zero, taken from the allocator already
// zeroed: the pages of a large one that are never used are never touched,
// and the rest are first touched where they are used, not by a fill before.
template <class T>
class ZeroedTable {
public:
    ZeroedTable() = default;
    ZeroedTable(const ZeroedTable&) = delete;
    ZeroedTable& operator=(const ZeroedTable&) = delete;
    ~ZeroedTable() { std::free(p_); }

    void assign(size_t n)
    {
        std::free(p_);
        p_ = static_cast<T*>(std::calloc(n ? n : 1, sizeof(T)));
        if (!p_) throw std::bad_alloc();
    }
    T* data() { return p_; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }

private:
    T* p_ = nullptr;
};
