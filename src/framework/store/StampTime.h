#pragma once
#include "core/values/Values.h"

// "Now" as records are stamped with it ("CreateTime", "ChangeTime"). Reading
// the wall clock in local time costs a few microseconds (more where the
// system looks up its time zone each time), so within one millisecond of the
// program clock the same moment is given again: a burst of new records costs
// one reading.
Value stampNow();
