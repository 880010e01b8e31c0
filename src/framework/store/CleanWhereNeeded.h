#pragma once
#include "core/values/Values.h"

#include <functional>
#include <vector>

// Cleans the records of a long list where they need it. Which ones is found
// on several threads that only read, without taking a reference (a record may
// stand in the list twice); those are then cleaned here, one after the other,
// in the list's order. needs may say yes too often, never too seldom.
void cleanWhereNeeded(const std::vector<Value>& records, const std::function<bool(const DictNode&)>& needs,
                      const std::function<void(Dict&)>& clean);
