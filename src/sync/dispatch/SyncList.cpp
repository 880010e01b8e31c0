/*
 * Holds the steps that the lists share: walking the pending index during a send pass and counting
 * off a partner's acknowledgement. The list's own handler does the sending, and its return value
 * or a full pass ends the walk.
 */
#include "sync/dispatch/SyncList.h"

#include "framework/store/RecordStore.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/site/SyncSite.h"

#include <optional>
#include <unordered_set>

void SyncList::walkPending(SyncSite& site, bool deletedPass, const std::function<bool(Link)>& handle,
                           const HeldRecords& held)
{
    bool go = true;
    // A record put back in the queue comes up again only in a later pass: once
    // one that was handled comes up, the queue has gone round.
    std::unordered_set<Link> seen;
    auto takeQueued = [&](bool deleted) -> std::optional<Link> {
        const std::optional<Link> l = pending().takeQueued(deleted);
        if (!l || seen.insert(*l).second) return l;
        // If the queue yields A, B and then A again, A goes back to the front for the next pass
        // and the empty answer ends the loop.
        pending().putFront(*l, deleted);
        return std::nullopt;
    };
    while (go && !site.passFull())
        if (auto l = takeQueued(deletedPass)) go = handle(*l);
        else break;
    if (!deletedPass) {
        SyncHost& host = site.host();
        const int64_t now = host.localSecondsNow();
        const int64_t delay = secNextSync(host);
        while (go && !site.passFull())
            if (auto l = pending().takeDue(now, delay)) go = handle(*l);
            else break;
    }
    // Runs after an early stop too, or held records would be lost from the queue. The handler
    // fills held during the walk, so the caller must pass that same vector.
    for (const auto& [link, deleted] : held) pending().putBack(link, deleted);
}

int SyncList::acknowledge(SyncHost& host, RecordStore& store, int index, int64_t station, const SyncBlockHeader& h,
                          const QByteArray& content, uint32_t result)
{
    if (result == SYNC_RET_OK && index >= 0) {
        Dict local = store.dict(index);
        updatePending(host, local, station, int64_t(h.sendtime), false, echoedDigest(content));
        if (!hasSyncPending(local)) pending().forget(Link(h.recId));
    }
    return SYNC_RET_NO_ACK;
}
