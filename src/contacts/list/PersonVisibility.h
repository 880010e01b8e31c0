#pragma once
#include "core/values/Values.h"

struct ConditionFields;

// Which persons the list may show at all.

// The settings these rules read, taken once for a pass over many persons.
struct PersonVisibilityRules {
    PersonVisibilityRules();
    bool onlyOwn;            // "ShowOnlyMARecords" of the security settings
    int64_t employee;        // "MitarbeiterLink": the logged-in employee
    bool showInactive;       // "ShowInaktivePers"
    bool ofThisEmployee(const Dict& person) const;
    bool active(const Dict& person) const;
};

// The employee restriction of the company's security settings
// ("ShowOnlyMARecords"): only the persons of the logged-in employee.
bool personOfThisEmployee(const Dict& person);
// show: not deleted and of this employee.
bool personShown(const Dict& person);
// isActiv: not inactive, or inactive persons are shown ("ShowInaktivePers").
bool personActive(const Dict& person);

// The fields a person condition compares, by "ConditionField": 0 "Umsatz",
// 1 "Gewinn", 2 "PLZ" (numbers), 3 "Rech.-Datum", 4 "Erinnerung" (dates).
const ConditionFields& personConditionFields();

// The condition of a condition group ("GroupCondition", "ConditionField",
// "ConditionOperator", "ConditionValue"/"ConditionDate") for a person: 0
// turnover, 1 profit (in currency units), 2 postcode of the first address,
// 3 the last invoice day, 4 the reminder day. The value is read as the
// condition editor takes it ("1.000" is 1000). A group without condition
// lets every person through; an unknown field none.
bool checkPersonCondition(const Dict& person, const Dict& group);
