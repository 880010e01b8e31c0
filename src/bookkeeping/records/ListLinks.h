#pragma once
#include "framework/store/RecordStore.h"

#include <QString>

// The Link for a new record of a bookkeeping list: this station over one
// more than the highest counter the list ever held, so no Link is given out
// twice and nothing walks the list. From the counter 0xFF0000 on, every Link
// comes with the warning box; once the counter is used up (one more would
// carry into the station byte) the list is full: a box says so, the answer is 0.
Link nextCounterLink(const RecordStore& list, const QString& warning, const QString& listName);
