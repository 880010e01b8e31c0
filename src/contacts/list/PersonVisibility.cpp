#include "contacts/list/PersonVisibility.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/settings/SecData.h"
#include "core/units/DayNumbers.h"

#include <QLocale>

namespace {
bool compareCondition(int64_t op, double comp, double val)
{
    switch (op) {
    case 0: return val == comp;
    case 1: return val != comp;
    case 2: return val < comp;
    case 3: return val >= comp;
    default: return false;
    }
}

double dayOf(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isDate() ? double(dayNumberOfDate(v->toDate())) : 0.0;
}

double numberOf(const QString& text)
{
    bool ok = false;
    const double v = QLocale(QLocale::German).toDouble(text.trimmed(), &ok);
    return ok ? v : text.trimmed().toDouble();
}
} // namespace

PersonVisibilityRules::PersonVisibilityRules()
    : onlyOwn(dicBool(secData, KEY("ShowOnlyMARecords"))), employee(dicLong(secData, KEY("MitarbeiterLink"))),
      showInactive(prefBool(KEY("ShowInaktivePers"), false))
{
}

bool PersonVisibilityRules::ofThisEmployee(const Dict& person) const
{
    return !onlyOwn || dicLong(person, KEY("Mitarbeiter")) == employee;
}

bool PersonVisibilityRules::active(const Dict& person) const { return showInactive || !dicBool(person, KEY("Inaktiv")); }

bool personOfThisEmployee(const Dict& person) { return PersonVisibilityRules().ofThisEmployee(person); }

bool personShown(const Dict& person) { return !dicBool(person, KEY("Deleted")) && personOfThisEmployee(person); }

bool personActive(const Dict& person) { return PersonVisibilityRules().active(person); }

bool checkPersonCondition(const Dict& person, const Dict& group)
{
    if (!group.contains(KEY("GroupCondition"))) return true;
    const int64_t op = dicLong(group, KEY("ConditionOperator"));
    const double value = numberOf(dicString(group, KEY("ConditionValue")));
    const double date = dayOf(group, KEY("ConditionDate"));
    switch (dicLong(group, KEY("ConditionField"))) {
    case 0: return compareCondition(op, value, double(dicLong(person, KEY("Umsatz"))) / 100.0);
    case 1: return compareCondition(op, value, double(dicLong(person, KEY("Gewinn"))) / 100.0);
    case 2: return compareCondition(op, value, numberOf(persAdrString(person, KEY("PLZ"), 0)));
    case 3: return compareCondition(op, date, double(dicLong(person, KEY("LastBuy"))));
    case 4: return compareCondition(op, date, dayOf(person, KEY("RemindTime")));
    default:
        logError(QStringLiteral("checkCondition: No keyConditionField"));
        return false;
    }
}
