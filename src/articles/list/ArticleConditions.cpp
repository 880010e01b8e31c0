/*
 * Decides whether an article belongs to a condition group by fetching the chosen field as a double
 * and comparing it with the group's value, both brought to the same scale first.
 */
#include "articles/list/ArticleConditions.h"

#include "articles/functions/Stock.h"
#include "core/access/RecordAccess.h"
#include "core/units/DecimalText.h"
#include "framework/conditions/Condition.h"

namespace {
double conditionValue(const Dict& group)
{
    // A missing value counts as 0. Text is parsed as a decimal, while any other type is converted
    // directly.
    const Value* v = group.find(KEY("ConditionValue"));
    if (!v) return 0;
    return v->isText() ? decimalToDouble(v->toText()) : v->toDouble();
}
} // namespace

bool checkArticleCondition(const Dict& article, const Dict& group, bool* unknownField)
{
    if (!group.contains(KEY("GroupCondition"))) return true;
    const int64_t op = dicLong(group, KEY("ConditionOperator"));
    double val = 0;
    switch (dicLong(group, KEY("ConditionField"))) {
    case 0: val = dicLong(article, KEY("Umsatz")) / 100.0; break;
    case 1: val = dicLong(article, KEY("Gewinn")) / 100.0; break;
    case 2: val = dicLong(article, KEY("Verkauft")) / 100.0; break;
    // Stored hundredths become units: 1250 is compared as 12.5.
    case 3: val = dicLong(article, KEY("Bestand")) / 100.0; break;
    case 4: val = artklSoll(article) / 100.0; break;
    case 5: val = dicLong(article, KEY("Auftrag")) / 100.0; break;
    case 6: val = dicLong(article, KEY("Bestellt")) / 100.0; break;
    case 7: return compareConditionDouble(op, conditionDay(group, KEY("ConditionDate")), conditionDay(article, KEY("RemindTime")));
    default:
        // The flag is only ever set, never cleared, so the caller must start it at false.
        if (unknownField) *unknownField = true;
        return false;
    }
    // The group's value comes first and the article's second, as in the date case; swapping them
    // would turn "less" into "greater".
    return compareConditionDouble(op, conditionValue(group), val);
}
