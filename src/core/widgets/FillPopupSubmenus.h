#pragma once
#include "core/widgets/UiAction.h"
#include "core/values/Values.h"

#include <cstdint>

class QMenu;
class QObject;

// Like fillPopupFromRecords on a menu: every record is used (limit > 0 only
// disables the items from that record index on), titles are cut to 60
// characters, and a record whose title begins with "-----" opens a submenu of
// that title which takes it and the records up to the next such record.
// The tag is the item's data. Returns 0.
int fillPopupWithSubmenus(QMenu* menu, int firstIndex, int keptTail, const Array& records, Key titleKey,
                          const UiAction& action, bool tagByPosition, int64_t linkToMark, QObject* target,
                          int limit);
