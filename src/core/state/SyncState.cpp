/*
 * Holds the one synchronisation state and sets its block limit from prefs.
 */
#include "core/state/SyncState.h"

#include "core/state/Globals.h"

SyncState& syncState()
{
    static SyncState state;
    return state;
}

void setMaxBlocksFromSettings()
{
    const Value* small = prefs.find(KEY("PauseNach100"));
    // A missing setting counts as off.
    syncState().maxBlocks = small && small->toBool() ? 100 : 1000;
}
