#pragma once
#include "framework/store/Link.h"

#include <QString>

// The Link that follows the highest counter of a list, with this machine's
// station. Above 0xFF0000 every Link comes with the counter warning; once the
// counter is at 0xFFFFFF the list is full: a message says so and the answer is 0.
Link linkAfterCounter(int64_t highestCounter, const QString& moduleName);
