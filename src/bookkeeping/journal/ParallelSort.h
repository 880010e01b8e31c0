#pragma once
#include "core/state/Sizes.h"

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

// Below these counts threads cost more than they save (Sizes<ParallelSortSizes>).
struct ParallelSortSizes {
    size_t sortApart = 200'000;  // parallelSort: the least vector sorted in parts
    size_t chunk = 100'000;      // parallelChunks: the least part a thread takes
};

// Calls f(begin, end) for consecutive parts of 0 .. n, on several threads
// when there is enough to do; f must write only what its part owns.
template <class F>
void parallelChunks(size_t n, F f)
{
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::min<size_t>({8, hw, n / std::max<size_t>(1, Sizes<ParallelSortSizes>::current().chunk)});
    if (parts < 2) {
        f(size_t(0), n);
        return;
    }
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p) threads.emplace_back([&, p] { f(n * p / parts, n * (p + 1) / parts); });
    f(0, n / parts);
    for (std::thread& t : threads) t.join();
}

// Merges the sorted runs [a, b) and [b, c) of `from` into `to` from a on,
// cut into `pieces` parts of equal length that are merged on threads of their
// own; the result is that of one std::merge. A cut after d elements takes i
// of them from the first run, i the first place whose element no element of
// the second run's d - i goes after.
template <class T, class Less>
void mergeInPieces(const T* from, size_t a, size_t b, size_t c, T* to, size_t pieces, const Less& less,
                   std::vector<std::thread>& threads)
{
    const size_t m = b - a, n = c - b;
    size_t doneFirst = 0, done = 0;
    for (size_t k = 1; k <= pieces; ++k) {
        const size_t d = (m + n) * k / pieces;
        size_t lo = d > n ? d - n : 0, hi = std::min(d, m);
        while (lo < hi) {
            const size_t mid = lo + (hi - lo) / 2;
            if (less(from[b + (d - mid - 1)], from[a + mid])) hi = mid;
            else lo = mid + 1;
        }
        const T* first = from + a;
        const T* second = from + b;
        threads.emplace_back([=, &less] {
            std::merge(first + doneFirst, first + lo, second + (done - doneFirst), second + (d - lo), to + a + done, less);
        });
        doneFirst = lo;
        done = d;
    }
}

// Sorts a large vector of plain keys on several threads: each thread sorts
// one part, then the parts are merged pairwise, every merge cut into pieces
// so that each round keeps all threads busy. The comparator must read only
// data no other thread writes. The merges go through `buffer`, which a caller
// may keep for the next sort.
template <class T, class Less>
void parallelSort(std::vector<T>& v, Less less, std::vector<T>& buffer)
{
    const size_t n = v.size();
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    size_t parts = std::min<size_t>(8, hw);
    if (n < Sizes<ParallelSortSizes>::current().sortApart || parts < 2) {
        std::sort(v.begin(), v.end(), less);
        return;
    }
    std::vector<size_t> bounds;
    for (size_t p = 0; p <= parts; ++p) bounds.push_back(n * p / parts);
    {
        std::vector<std::thread> threads;
        for (size_t p = 0; p < parts; ++p)
            threads.emplace_back([&, p] { std::sort(v.begin() + long(bounds[p]), v.begin() + long(bounds[p + 1]), less); });
        for (std::thread& t : threads) t.join();
    }
    if (buffer.size() < n) buffer.resize(n);
    std::vector<T>* from = &v;
    std::vector<T>* to = &buffer;
    while (bounds.size() > 2) {
        const size_t runs = bounds.size() - 1;
        const size_t pieces = std::max<size_t>(1, parts / (runs / 2));
        std::vector<size_t> merged;
        std::vector<std::thread> threads;
        for (size_t p = 0; p + 1 < bounds.size(); p += 2) {
            merged.push_back(bounds[p]);
            if (p + 2 < bounds.size()) {
                mergeInPieces(from->data(), bounds[p], bounds[p + 1], bounds[p + 2], to->data(), pieces, less, threads);
            } else {
                const size_t a = bounds[p], b = bounds[p + 1];
                std::copy(from->begin() + long(a), from->begin() + long(b), to->begin() + long(a));
            }
        }
        for (std::thread& t : threads) t.join();
        merged.push_back(n);
        bounds.swap(merged);
        std::swap(from, to);
    }
    if (from != &v) v.swap(*from);
}
