#pragma once
#include "core/widgets/UiAction.h"
#include "core/values/Values.h"

#include <cstdint>

class QComboBox;
class QObject;

// Replaces the items between the first `firstIndex` and the last `keptTail`
// items with one item per record that is not "Deleted", titled by `titleKey`
// (or "Kein Name"). Tag: record index + tagBase when tagBase != 0, else
// firstIndex + record index with tagByPosition, else the record's "Link".
// With limit > 0 only the first `limit` records are used. The item whose
// record has the Link `linkToMark` (when != 0) gets the check mark.
// Returns that item's position, or -1 when no item is marked.
int fillPopupFromRecords(QComboBox* popup, int firstIndex, int keptTail, const Array& records, Key titleKey,
                         const UiAction& action, bool tagByPosition, int64_t linkToMark, QObject* target,
                         int limit, int64_t tagBase = 0);

// Removes the items between the first `firstIndex` and the last `keptTail`.
void removeMiddlePopupItems(QComboBox* popup, int firstIndex, int keptTail);
