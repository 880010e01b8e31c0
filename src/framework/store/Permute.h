#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// Puts v in a new order, order[i] being the index of the item that goes to i,
// by moving the items along the cycles of the order within v. A large list
// takes no new room this way: on this kind of machine the fresh pages of a
// second list of 200,000 items cost more than the moving itself. An order
// that is not a permutation of v's indices is applied as a gather from a
// copy: an item told twice is copied, one not told is dropped, an index out
// of range gives an empty item.
template <class T, class Allocator>
void permuteInPlace(std::vector<T, Allocator>& v, const std::vector<int>& order)
{
    const size_t n = order.size();
    std::vector<uint64_t> pending((n + 63) / 64, 0);
    bool permutation = n == v.size();
    for (size_t i = 0; permutation && i < n; ++i) {
        const int k = order[i];
        permutation = k >= 0 && size_t(k) < n && !(pending[size_t(k) / 64] >> (size_t(k) % 64) & 1);
        if (permutation) pending[size_t(k) / 64] |= uint64_t(1) << (size_t(k) % 64);
    }
    if (!permutation) {
        std::vector<T, Allocator> out;
        out.reserve(n);
        for (int k : order) out.push_back(k >= 0 && size_t(k) < v.size() ? v[size_t(k)] : T());
        v.swap(out);
        return;
    }
    // A set bit: the place still waits for its item.
    for (size_t start = 0; start < n; ++start) {
        if (!(pending[start / 64] >> (start % 64) & 1)) continue;
        T held = std::move(v[start]);
        size_t j = start;
        for (;;) {
            pending[j / 64] &= ~(uint64_t(1) << (j % 64));
            const size_t k = size_t(order[j]);
            if (k == start) {
                v[j] = std::move(held);
                break;
            }
            v[j] = std::move(v[k]);
            j = k;
        }
    }
}
