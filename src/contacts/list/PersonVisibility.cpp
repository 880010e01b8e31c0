/*
 * Decides from the settings and a person's record whether the list may show that person, and
 * evaluates the condition of a condition group. PersonVisibilityRules copies the settings when
 * constructed, and the free functions build a fresh one for each call. Conditions go to the shared
 * checker, with a callback that supplies the person's value for a field number.
 */
#include "contacts/list/PersonVisibility.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/settings/SecData.h"
#include "framework/conditions/Condition.h"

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

// Reads the settings anew on each call; a loop over many persons should keep one
// PersonVisibilityRules instead.
bool personOfThisEmployee(const Dict& person) { return PersonVisibilityRules().ofThisEmployee(person); }

// Inactive persons pass here too; personActive() is the separate test for them.
bool personShown(const Dict& person) { return !dicBool(person, KEY("Deleted")) && personOfThisEmployee(person); }

bool personActive(const Dict& person) { return PersonVisibilityRules().active(person); }

const ConditionFields& personConditionFields()
{
    // Names and types are matched by position, and the same positions are the case numbers in
    // checkPersonCondition(), so all three must change together.
    static const ConditionFields fields{{QStringLiteral("Umsatz"), QStringLiteral("Gewinn"), QStringLiteral("PLZ"),
                                         QStringLiteral("Rech.-Datum"), QStringLiteral("Erinnerung")},
                                        {ConditionNumberField, ConditionNumberField, ConditionNumberField,
                                         ConditionDateField, ConditionDateField}};
    return fields;
}

bool checkPersonCondition(const Dict& person, const Dict& group)
{
    return checkConditionGroup(person, group, personConditionFields(), [](int64_t field, const Dict& p) -> std::optional<double> {
        switch (field) {
        case 0: return conditionHundredths(dicMoney(p, KEY("Umsatz")));
        case 1: return conditionHundredths(dicMoney(p, KEY("Gewinn")));
        // A postcode that cannot be read as a number is compared as 0.
        case 2: return readConditionNumber(persAdrString(p, KEY("PLZ"), 0)).value_or(0.0);
        case 3: return double(dicLong(p, KEY("LastBuy")));
        case 4: return conditionDay(p, KEY("RemindTime"));
        default: return std::nullopt;
        }
    });
}
