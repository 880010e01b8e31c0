#include "framework/store/PreparedSide.h"

#include "framework/store/Link.h"
#include "framework/store/SideBySide.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {
constexpr int recordsPerThread = 25000;
} // namespace

bool prepareDictSide(const Array& records, PreparedSide& out, int maxThreads)
{
    out = PreparedSide();
    const int n = records.size();
    const Key linkKey = KEY("Link"), deletedKey = KEY("Deleted");
    // Read without taking a reference to any record, so that the threads change no count;
    // a record that is no dictionary has Link 0 and is not deleted, as the store reads it.
    std::vector<Link> links(size_t(n), 0);
    std::vector<uint8_t> deleted(size_t(n), 0);
    std::atomic<bool> odd{false};
    readSideBySide(n, recordsPerThread, maxThreads, [&](int from, int to, int) {
        for (int i = from; i < to && !odd.load(std::memory_order_relaxed); ++i) {
            const DictNode* d = records.ptrAt(i)->dictNode();
            if (!d) continue;
            if (const Value* l = Dict::find(*d, linkKey)) {
                if (!l->isNumber()) {
                    odd = true;  // the store logs it when it reads the record itself
                    return;
                }
                links[size_t(i)] = l->toInt64();
            }
            const Value* del = Dict::find(*d, deletedKey);
            deleted[size_t(i)] = del && del->toBool();
        }
    });
    if (odd.load()) return false;

    // Room to grow, as the store leaves it when it builds the same itself. The
    // index needs only the Links, so it is built beside the side data.
    bool twice = false;
    auto buildIndex = [&] { twice = !out.index.build(links.data(), n, n + n / 4, maxThreads).empty(); };
    {
        std::jthread indexer;
        try {
            indexer = std::jthread(buildIndex);
        } catch (const std::system_error&) {
            buildIndex();
        }
        out.side.reserve(n + n / 4);
        for (int i = 0; i < n; ++i) {
            const Link l = links[size_t(i)];
            out.high = std::max(out.high, linkCounter(l));
            out.side.append(records.at(i), l, deleted[size_t(i)] != 0);
        }
    }
    if (twice) {
        out = PreparedSide();  // a Link twice: the store says so when it builds its index
        return false;
    }
    out.made = true;
    return true;
}
