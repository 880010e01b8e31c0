/*
 * Tests and resets the unsaved-changes flags of several windows at once; a name that was never set
 * counts as unchanged.
 */
#include "core/modules/ChangeFlags.h"

bool ChangeFlags::anyChanged(const QStringList& windows) const
{
    for (const QString& w : windows)
        if (listChanged(w)) return true;
    return false;
}

void ChangeFlags::clear(const QStringList& windows)
{
    for (const QString& w : windows) flags_[w] = false;
}

ChangeFlags& changeFlags()
{
    static ChangeFlags flags;
    return flags;
}
