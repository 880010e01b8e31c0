#pragma once
#include "core/values/Values.h"

#include <cstdint>

// The state of the synchronisation between the tick and the sync's connections:
// the timers of the next pass, the connections as the network menu shows them,
// what was received since the last save. Main thread only; reset by initGlobals.
struct SyncState {
    Array connections;              // one row per connection, as the sync reports them
    Array bonjourServers;           // servers found on the local network
    int64_t nextSync_ms = 0;        // pause after the last pass before the next one
    uint8_t syncNow = 0;            // a pass is wanted at the next tick
    uint8_t syncedSinceSave = 0;    // records were received since the last save
    int64_t maxBlocks = 0;          // blocks per pass (setMaxBlocksFromSettings)
    int64_t syncId = 0;             // this run's identity toward the other machines
    int64_t lastSyncActivity = 0;   // local seconds of the last exchange
    int64_t lastMenuRedraw_ms = 0;
    uint8_t sleeping = 0;           // the machine goes to sleep: no connection is made
};

// The synchronisation's state.
SyncState& syncState();

// maxBlocks from the company setting "PauseNach100": 100 blocks per sync pass
// while it is on, else 1000. Called where the company's network starts and
// wherever the setting changes.
void setMaxBlocksFromSettings();
