#include "framework/list/ConditionCompare.h"

bool compareConditionDouble(int64_t op, double comp, double val)
{
    switch (op) {
    case 0: return val == comp;
    case 1: return val != comp;
    case 2: return val < comp;
    case 3: return val >= comp;
    default: return false;
    }
}
