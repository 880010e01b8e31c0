#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// An open-addressing map from a non-zero pointer-sized id to a number, for the
// archive codec's many lookups of shared containers and interned keys.
class PointerMap {
public:
    PointerMap() : slots_(64) {}

    // The number stored for id, or nullptr.
    uint32_t* find(uintptr_t id)
    {
        size_t mask = slots_.size() - 1;
        for (size_t i = hash(id) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.id == id) return &s.value;
            if (s.id == 0) return nullptr;
        }
    }
    void insert(uintptr_t id, uint32_t value)
    {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        place(id, value);
        ++used_;
    }

    // The slot an id is looked for from, before the table's mask.
    static size_t hash(uintptr_t id)
    {
        uint64_t h = uint64_t(id) * 0x9E3779B97F4A7C15ull;
        return size_t(h >> 17);
    }

private:
    struct Slot {
        uintptr_t id = 0;
        uint32_t value = 0;
    };
    void place(uintptr_t id, uint32_t value)
    {
        size_t mask = slots_.size() - 1;
        size_t i = hash(id) & mask;
        while (slots_[i].id != 0) i = (i + 1) & mask;
        slots_[i] = {id, value};
    }
    void grow()
    {
        std::vector<Slot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const Slot& s : old)
            if (s.id) place(s.id, s.value);
    }
    std::vector<Slot> slots_;
    size_t used_ = 0;
};
