#pragma once
#include "framework/store/Link.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_map>

// The pending records of one list, so that a pass never walks every record of
// every list. A record enters when it is marked changed (or when the recount
// finds it pending) and is then, by its Link:
//   queued   to be sent (deleted records in a queue of their own, sent first),
//   waiting  sent and not yet acknowledged: looked at again once a resend may be due,
//   parked   pending only for stations that are not connected: looked at again
//            when a connection becomes ready.
// It leaves when it is no longer pending or no longer in the list. Entries of
// the queues that a later change overtook are skipped when they come up.
class PendingIndex {
public:
    // The record is to be sent (again); a record already queued keeps its place.
    void queue(Link link, bool deleted);
    // The next queued record of that kind, taken out of the queue (put it back,
    // wait or park it, or forget it).
    std::optional<Link> takeQueued(bool deleted);
    // Back at the front (its send was refused for want of room), or at the back
    // (it must wait, for instance while its dialog is open).
    void putFront(Link link, bool deleted);
    void putBack(Link link, bool deleted);

    // Copies were sent at `since` (local seconds): look again from since + delay.
    void wait(Link link, int64_t since);
    // The next waiting record whose time has come (since + delay < now), taken out.
    std::optional<Link> takeDue(int64_t now, int64_t delay);

    void park(Link link);
    // A connection became ready: every parked record is queued again.
    void unparkAll();
    // The partners changed: every record not queued (waiting or parked) is queued again.
    void requeueAll();

    void forget(Link link);
    void clear();
    bool contains(Link link) const { return members_.count(link) != 0; }
    // Records in the index.
    int64_t size() const { return int64_t(members_.size()); }
    bool empty() const { return members_.empty(); }

private:
    enum class State : uint8_t { Queued, Taken, Waiting, Parked };
    struct Member {
        State state = State::Taken;
        bool deleted = false;
        uint32_t generation = 0;  // grows with every move; older queue entries are stale
    };
    struct Entry {
        Link link;
        uint32_t generation;
    };
    struct Wait {
        int64_t since;
        Link link;
        uint32_t generation;
    };
    Member& moved(Link link, State state);
    bool current(const Entry& e, State state) const;

    std::unordered_map<Link, Member> members_;
    std::deque<Entry> queues_[2];  // [0] records that are not deleted, [1] deleted ones
    std::deque<Wait> waiting_;
};
