#pragma once
#include <memory>

// A list window of a module made on first use and kept in its slot, ready (awakeFromNib).
template <class W, class... A>
W& madeOnce(std::unique_ptr<W>& slot, A&... args)
{
    if (!slot) {
        slot = std::make_unique<W>(args...);
        slot->awakeFromNib();
    }
    return *slot;
}
