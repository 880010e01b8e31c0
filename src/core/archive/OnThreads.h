#pragma once
#include <system_error>
#include <thread>
#include <vector>

// Runs work(w) for every w in [0, parts): 0 on the calling thread, the others
// on threads of their own, and one whose thread cannot start here after 0.
// Returns when all are done.
template <class Work>
void runOnThreads(int parts, Work&& work)
{
    std::vector<std::jthread> pool;
    std::vector<int> here;
    for (int w = 1; w < parts; ++w) {
        try {
            pool.emplace_back(work, w);
        } catch (const std::system_error&) {
            here.push_back(w);
        }
    }
    work(0);
    for (int w : here) work(w);
}
