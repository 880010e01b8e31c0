#pragma once
#include <cstdint>

// The comparison of a condition group ("ConditionOperator"): 0 equal, 1 not
// equal, 2 less than, 3 at least; a record's value `val` against the
// condition's value `comp`. Any other operator matches nothing.
bool compareConditionDouble(int64_t op, double comp, double val);
