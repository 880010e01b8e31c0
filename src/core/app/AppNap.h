#pragma once
#include "core/messages/Protocol.h"

// App Nap has no counterpart on this desktop: a program that syncs keeps
// running as it is. The requests are logged, so that a protocol reads as before.
inline void setAppNap(bool off)
{
    logMessage(off ? QStringLiteral("disableAppNap") : QStringLiteral("enableAppNap"));
}
