#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

// A table of plain numbers starting at zero, taken already zeroed: the pages
// of a large one that are never used are never touched, and the rest are
// first touched where they are used, not by a fill before. A large table is
// mapped from the system itself, because the allocator's calloc fills one
// it takes from its own reserve, which touches every page.
template <class T>
class ZeroedTable {
public:
    ZeroedTable() = default;
    ZeroedTable(const ZeroedTable&) = delete;
    ZeroedTable& operator=(const ZeroedTable&) = delete;
    ~ZeroedTable() { release(); }

    void assign(size_t n)
    {
        release();
        if (n == 0) n = 1;
        if (n > (size_t(-1) / 2) / sizeof(T)) throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes >= mappedFrom) {
            void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p == MAP_FAILED) throw std::bad_alloc();
            p_ = static_cast<T*>(p);
            mapped_ = bytes;
            return;
        }
        p_ = static_cast<T*>(std::calloc(n, sizeof(T)));
        if (!p_) throw std::bad_alloc();
    }
    T* data() { return p_; }
    T& operator[](size_t i) { return p_[i]; }
    const T& operator[](size_t i) const { return p_[i]; }

private:
    static constexpr size_t mappedFrom = size_t(1) << 20;

    void release()
    {
        if (mapped_) ::munmap(p_, mapped_);
        else std::free(p_);
        p_ = nullptr;
        mapped_ = 0;
    }

    T* p_ = nullptr;
    size_t mapped_ = 0;  // the bytes mapped, 0 when the table came from calloc
};
