/*
 * Tests a record's number against a condition's with exact double comparison, so NaN satisfies
 * only the not-equal operator.
 */
#include "framework/list/ConditionCompare.h"

#include "framework/conditions/Condition.h"

bool compareConditionDouble(int64_t op, double comp, double val)
{
    switch (op) {
    case ConditionEqual: return val == comp;
    case ConditionNotEqual: return val != comp;
    case ConditionLess: return val < comp;
    case ConditionGreaterOrEqual: return val >= comp;
    default: return false;
    }
}
