#include "framework/store/CleanWhereNeeded.h"

#include "framework/store/SideBySide.h"

#include <cstdint>

namespace {
constexpr int recordsPerThread = 8192;
constexpr int maxThreads = 8;
} // namespace

void cleanWhereNeeded(const std::vector<Value>& records, const std::function<bool(const DictNode&)>& needs,
                      const std::function<void(Dict&)>& clean)
{
    const int n = int(records.size());
    int first = 0;
    while (first < n && !records[size_t(first)].isDict()) ++first;
    if (first == n) return;
    std::vector<uint8_t> needed(size_t(n), 0);
    // The first record is read here alone, so that what needs makes on first
    // use is made before any other thread reads.
    needed[size_t(first)] = needs(*records[size_t(first)].dictNode());
    const int from = first + 1;
    readSideBySide(n - from, recordsPerThread, maxThreads, [&](int begin, int end, int) {
        for (int i = from + begin; i < from + end; ++i)
            if (const DictNode* d = records[size_t(i)].dictNode()) needed[size_t(i)] = needs(*d);
    });
    for (int i = first; i < n; ++i)
        if (needed[size_t(i)]) {
            Dict d = records[size_t(i)].toDict();
            clean(d);
        }
}
