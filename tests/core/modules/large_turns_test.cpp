#include "core/modules/LargeTurns.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using namespace std::chrono_literals;

// Who took the turn, in order, and that no two held it at once.
struct Journal {
    std::mutex mutex;
    std::vector<int> order;
    std::atomic<int> holding{0};
    bool overlapped = false;

    void held(int who)
    {
        if (holding.fetch_add(1) != 0) overlapped = true;
        {
            const std::lock_guard lock(mutex);
            order.push_back(who);
        }
        std::this_thread::sleep_for(5ms);
        holding.fetch_sub(1);
    }
};
} // namespace

TEST(LargeTurns, TurnsGoInTheOrderOfThePlacesNotOfTheCalls)
{
    LargeTurns turns;
    const uint64_t first = turns.place(), second = turns.place(), third = turns.place(), fourth = turns.place();
    Journal journal;
    // The later places ask first; the first place is the last to be ready.
    std::thread d([&] {
        turns.take(fourth);
        journal.held(4);
        turns.pass(fourth);
    });
    std::thread c([&] {
        turns.take(third);
        journal.held(3);
        turns.pass(third);
    });
    std::this_thread::sleep_for(20ms);
    {
        const std::lock_guard lock(journal.mutex);
        EXPECT_TRUE(journal.order.empty()) << "no later place goes before an earlier one has passed";
    }
    std::thread b([&] { turns.pass(second); });  // a small dictionary: needs no turn
    turns.take(first);
    journal.held(1);
    turns.pass(first);
    b.join();
    c.join();
    d.join();
    EXPECT_EQ(journal.order, (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(journal.overlapped);
}

TEST(LargeTurns, PassingTwiceOrWithoutATurnFreesTheLaterPlaces)
{
    LargeTurns turns;
    const uint64_t failed = turns.place(), held = turns.place(), later = turns.place();
    turns.pass(failed);  // a read that ended before it knew its size
    turns.pass(failed);
    turns.take(held);
    std::atomic<bool> laterHas{false};
    std::thread t([&] {
        turns.take(later);
        laterHas = true;
        turns.pass(later);
    });
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(laterHas) << "the turn is held";
    // Given on from another thread (as the digest's thread gives the file's memory back), then again at the read's end.
    std::thread([&] { turns.pass(held); }).join();
    turns.pass(held);
    t.join();
    EXPECT_TRUE(laterHas);
    // A place handed out after everything passed takes the turn at once.
    const uint64_t next = turns.place();
    turns.take(next);
    turns.pass(next);
}
