#pragma once
#include "framework/store/Link.h"

#include <QString>

// The warning a list gives with every new Link once its counter nears the end:
// from the counter `from` on (the general lists only above 0xFF0000).
struct LinkCounterWarning {
    QString text;
    int64_t from = 0;
};
LinkCounterWarning listboxCounterWarning();

// The Link that follows the highest counter of a list, with this machine's
// station. Near the end every Link comes with the counter warning; once the
// counter is at 0xFFFFFF the list is full: a message says so and the answer is 0.
Link linkAfterCounter(int64_t highestCounter, const QString& moduleName,
                      const LinkCounterWarning& warning = listboxCounterWarning());
