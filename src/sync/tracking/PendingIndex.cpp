/*
 * Tracks each pending record by a state in members_, while the queues merely hold hints in the
 * order of work. Every move raises the member's generation, so older queue entries need not be
 * searched for and are dropped when they reach the front. A taken record stays a member without a
 * queue entry until the caller queues, waits, parks or forgets it.
 */
#include "sync/tracking/PendingIndex.h"

PendingIndex::Member& PendingIndex::moved(Link link, State state)
{
    Member& m = members_[link];
    m.state = state;
    ++m.generation;
    return m;
}

bool PendingIndex::current(const Entry& e, State state) const
{
    auto it = members_.find(e.link);
    return it != members_.end() && it->second.state == state && it->second.generation == e.generation;
}

void PendingIndex::queue(Link link, bool deleted)
{
    auto it = members_.find(link);
    // With a changed deleted flag the record goes on to the other queue, and its old entry goes
    // stale.
    if (it != members_.end() && it->second.state == State::Queued && it->second.deleted == deleted) return;
    Member& m = moved(link, State::Queued);
    m.deleted = deleted;
    queues_[deleted ? 1 : 0].push_back({link, m.generation});
}

std::optional<Link> PendingIndex::takeQueued(bool deleted)
{
    auto& q = queues_[deleted ? 1 : 0];
    while (!q.empty()) {
        const Entry e = q.front();
        q.pop_front();
        if (!current(e, State::Queued)) continue;
        moved(e.link, State::Taken);
        return e.link;
    }
    return std::nullopt;
}

void PendingIndex::putFront(Link link, bool deleted)
{
    Member& m = moved(link, State::Queued);
    m.deleted = deleted;
    queues_[deleted ? 1 : 0].push_front({link, m.generation});
}

void PendingIndex::putBack(Link link, bool deleted)
{
    Member& m = moved(link, State::Queued);
    m.deleted = deleted;
    queues_[deleted ? 1 : 0].push_back({link, m.generation});
}

void PendingIndex::wait(Link link, int64_t since)
{
    Member& m = moved(link, State::Waiting);
    waiting_.push_back({since, link, m.generation});
}

std::optional<Link> PendingIndex::takeDue(int64_t now, int64_t delay)
{
    while (!waiting_.empty()) {
        const Wait w = waiting_.front();
        if (!current({w.link, w.generation}, State::Waiting)) {
            waiting_.pop_front();
            continue;
        }
        // Being due is strict: sent at 100 with a delay of 30, a record is held back at 130 and
        // taken at 131. The search stops at the first live entry not yet due, so wait expects
        // rising times.
        if (w.since + delay >= now) return std::nullopt;
        waiting_.pop_front();
        moved(w.link, State::Taken);
        return w.link;
    }
    return std::nullopt;
}

void PendingIndex::park(Link link) { moved(link, State::Parked); }

void PendingIndex::unparkAll()
{
    // The order of requeueing is that of the hash map, not that of parking.
    for (auto& [link, m] : members_) {
        if (m.state != State::Parked) continue;
        m.state = State::Queued;
        ++m.generation;
        queues_[m.deleted ? 1 : 0].push_back({link, m.generation});
    }
}

void PendingIndex::requeueAll()
{
    for (auto& [link, m] : members_) {
        // Taken records are left alone, as their caller still has to place them.
        if (m.state != State::Parked && m.state != State::Waiting) continue;
        m.state = State::Queued;
        ++m.generation;
        queues_[m.deleted ? 1 : 0].push_back({link, m.generation});
    }
}

void PendingIndex::forget(Link link) { members_.erase(link); }

void PendingIndex::clear()
{
    members_.clear();
    queues_[0].clear();
    queues_[1].clear();
    waiting_.clear();
}
