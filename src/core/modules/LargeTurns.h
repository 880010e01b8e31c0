#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>

// The turns of the large dictionaries read side by side: one is unarchived at
// a time, so that two files and their temporaries are not held together on top
// of everything read. Each read has a place, in the order the modules start
// reading, which is the order the main thread takes them in. A large
// dictionary waits until every read placed before it has had its turn or found
// it needs none: the first file the main thread needs is then not left for
// last by one that happened to be ready a moment sooner.
class LargeTurns {
public:
    // A new read's place, after every place handed out before.
    uint64_t place();
    // Waits until no earlier place is left and the turn is free, and takes it.
    void take(uint64_t place);
    // The place is done with: the turn it holds goes on, and later places stop
    // waiting for it. May be called again, and from any thread.
    void pass(uint64_t place);

    // The one every module's read shares.
    static LargeTurns& shared();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<uint64_t> open_;  // places not passed yet
    uint64_t next_ = 0;
    std::optional<uint64_t> holder_;
};
