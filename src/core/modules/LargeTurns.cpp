/*
 * Lets callers through one at a time in the order of their places, using one mutex and a condition
 * variable.
 */
#include "core/modules/LargeTurns.h"

uint64_t LargeTurns::place()
{
    const std::lock_guard lock(mutex_);
    open_.insert(next_);
    return next_++;
}

void LargeTurns::take(uint64_t place)
{
    std::unique_lock lock(mutex_);
    // The caller's own place is still open here: with 3 and 5 open, 5 waits until 3 is passed.
    changed_.wait(lock, [&] { return !holder_ && (open_.empty() || *open_.begin() >= place); });
    holder_ = place;
}

void LargeTurns::pass(uint64_t place)
{
    {
        const std::lock_guard lock(mutex_);
        if (holder_ == place) holder_.reset();
        open_.erase(place);
    }
    changed_.notify_all();
}

LargeTurns& LargeTurns::shared()
{
    static LargeTurns turns;
    return turns;
}
