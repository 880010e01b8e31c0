#pragma once
#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

// The threads to read on: maxThreads, or the machine's for 0.
inline int sideBySideThreads(int maxThreads)
{
    return maxThreads > 0 ? maxThreads : int(std::max(1u, std::thread::hardware_concurrency()));
}

// Reads the items [0, n) in ranges side by side: read(from, to, part) for
// each range, part numbering the ranges from 0 (the first is read on the
// calling thread). A range gets at least `least` items; there are at most
// sideBySideThreads(maxThreads) ranges. A range whose thread cannot start is
// read here after the first. Answers the number of parts (never more than
// those threads), so that what the ranges counted apart can be summed.
template <class Read>
int readSideBySide(int n, int least, int maxThreads, Read read)
{
    const int threads = std::clamp(n / std::max(1, least), 1, sideBySideThreads(maxThreads));
    const int per = (n + threads - 1) / threads;
    std::vector<std::jthread> pool;
    int from = per;
    int part = 1;
    for (; part < threads && from < n; ++part, from += per) {
        try {
            pool.emplace_back(read, from, std::min(n, from + per), part);
        } catch (const std::system_error&) {
            break;
        }
    }
    read(0, std::min(n, per), 0);
    if (from < n) read(from, n, part++);  // the ranges no thread could take, as one
    return part;
}

// Sorts a long range in four quarters side by side and merges them; the
// order must be strict (equal items told apart, by their index say), so the
// result is the one of a single sort.
template <class It, class Less>
void sortSideBySide(It first, It last, Less less)
{
    constexpr std::ptrdiff_t manyItems = 20'000;
    const std::ptrdiff_t n = last - first;
    if (n < manyItems || std::thread::hardware_concurrency() < 2) {
        std::sort(first, last, less);
        return;
    }
    const auto at = [&](std::ptrdiff_t q) { return first + n * q / 4; };
    {
        std::jthread t1([&] { std::sort(at(1), at(2), less); });
        std::jthread t2([&] { std::sort(at(2), at(3), less); });
        std::jthread t3([&] { std::sort(at(3), at(4), less); });
        std::sort(at(0), at(1), less);
    }
    {
        std::jthread upper([&] { std::inplace_merge(at(2), at(3), at(4), less); });
        std::inplace_merge(at(0), at(1), at(2), less);
    }
    std::inplace_merge(at(0), at(2), at(4), less);
}

template <class T, class Less>
void sortSideBySide(std::vector<T>& v, Less less)
{
    sortSideBySide(v.begin(), v.end(), less);
}
