#include "core/state/Globals.h"

Globals g;
TavoSettings tavo;
Dict prefs;

void setMaxBlocksFromSettings()
{
    const Value* small = prefs.find(KEY("PauseNach100"));
    g.maxBlocks = small && small->toBool() ? 100 : 1000;
}
