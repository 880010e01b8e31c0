#pragma once
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

// An allocator whose vectors grow without writing their new plain elements
// (resize default-initialises instead of zeroing). A vector sized for a
// million Links and then filled side by side has its pages first touched by
// the threads that fill them, instead of all by the one that sized it.
template <class T>
struct UnwrittenAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnwrittenAllocator<U>;
    };
    UnwrittenAllocator() noexcept = default;
    template <class U>
    UnwrittenAllocator(const UnwrittenAllocator<U>&) noexcept
    {
    }

    template <class U>
    void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
