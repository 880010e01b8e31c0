#pragma once
#include "core/values/Values.h"

// Whether an article belongs to a condition group: the group's field
// ("ConditionField": 0 "Umsatz", 1 "Gewinn", 2 "Verkauft", 3 "Bestand", 4 the
// target in force, 5 "Auftrag", 6 "Bestellt", each / 100; 7 the day of
// "RemindTime") against its value ("ConditionValue" read as a German decimal,
// or the day of "ConditionDate") by its operator. A group without condition
// holds every article; a field the articles do not know none (unknownField
// is then set).
bool checkArticleCondition(const Dict& article, const Dict& group, bool* unknownField = nullptr);
