#include "framework/store/StampTime.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

Value stampNow()
{
    Clock& clock = programClock();
    // A clock that a test moves by hand may jump without its milliseconds: no reuse.
    if (dynamic_cast<ManualClock*>(&clock)) return Value(dateOfDateTime(clock.now()));
    static const Clock* lastClock = nullptr;
    static int64_t lastMs = -1;
    static Date last;
    const int64_t ms = clock.msClock();
    if (&clock != lastClock || ms != lastMs) {
        last = dateOfDateTime(clock.now());
        lastClock = &clock;
        lastMs = ms;
    }
    return Value(last);
}
