#pragma once
#include <algorithm>
#include <thread>
#include <vector>

// Calls f(begin, end) for consecutive parts of 0 .. n, on several threads
// when there is enough to do; f must write only what its part owns.
template <class F>
void parallelChunks(size_t n, F f)
{
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::min<size_t>({8, hw, n / 100'000});
    if (parts < 2) {
        f(size_t(0), n);
        return;
    }
    std::vector<std::thread> threads;
    for (size_t p = 1; p < parts; ++p) threads.emplace_back([&, p] { f(n * p / parts, n * (p + 1) / parts); });
    f(0, n / parts);
    for (std::thread& t : threads) t.join();
}

// Sorts a large vector of plain keys on several threads: each thread sorts
// one part, then the parts are merged pairwise, each pair on a thread of its
// own. The comparator must read only data no other thread writes. The
// merges go through `buffer`, which a caller may keep for the next sort.
template <class T, class Less>
void parallelSort(std::vector<T>& v, Less less, std::vector<T>& buffer)
{
    const size_t n = v.size();
    const unsigned hw = std::max(1u, std::thread::hardware_concurrency());
    size_t parts = std::min<size_t>(8, hw);
    if (n < 200'000 || parts < 2) {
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
        std::vector<size_t> merged;
        std::vector<std::thread> threads;
        for (size_t p = 0; p + 1 < bounds.size(); p += 2) {
            merged.push_back(bounds[p]);
            if (p + 2 < bounds.size()) {
                const size_t a = bounds[p], b = bounds[p + 1], c = bounds[p + 2];
                threads.emplace_back([=, &less] {
                    std::merge(from->begin() + long(a), from->begin() + long(b), from->begin() + long(b),
                               from->begin() + long(c), to->begin() + long(a), less);
                });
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
