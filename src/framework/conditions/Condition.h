#pragma once
#include "core/values/Values.h"
#include "framework/list/ConditionCompare.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// A condition group ("GroupCondition") holds the records whose field of
// "ConditionField" compares with its value by its operator
// ("ConditionOperator"): a number ("ConditionValue", a text as the user
// typed it, "1.000,50") or a date ("ConditionDate", compared by day number).

// The operators by code: 0 equal, 1 not equal, 2 the record's value below
// the condition's, 3 at or above it; any other code never passes.
enum ConditionOperator : int64_t { ConditionEqual = 0, ConditionNotEqual = 1, ConditionLess = 2, ConditionGreaterOrEqual = 3 };
constexpr int conditionOperatorCount = 4;
// "ist gleich", "ist ungleich", "ist kleiner", "ist größer oder gleich", looked up once.
const QStringList& conditionOperatorNames();

// The fields a module offers, by index: their names and types.
enum ConditionFieldType : int { ConditionNumberField = 0, ConditionDateField = 2 };
struct ConditionFields {
    QStringList names;
    std::vector<int> types;
    int count() const { return int(names.size()); }
    int typeOf(int64_t field) const { return field >= 0 && field < int64_t(types.size()) ? types[size_t(field)] : -1; }
    QString nameOf(int64_t field) const { return field >= 0 && field < names.size() ? names[int(field)] : QString(); }
};

// A condition value as typed, read by the program's decimal reader:
// "1.000,50", "12,5", "-3", "0.5"; nil for anything that is not wholly a number.
std::optional<double> readConditionNumber(const QString& text);
// What a record's value is compared with: "ConditionValue" read as a decimal
// for a number field (a stored text that is no number reads as 0), the day
// number of "ConditionDate" for a date field.
double conditionComparand(const Dict& group, int fieldType);
// A record's date under `key` as the day number compared; 0 without one.
double conditionDay(const Dict& record, Key key);
// A record's amount or quantity in hundredths as the value compared.
inline double conditionHundredths(int64_t hundredths) { return double(hundredths) / 100.0; }

// A module's test of a record against a group: a group without
// "GroupCondition" passes; otherwise `recordValue` gives the record's value
// of the field (nil for a field the module does not know: the test fails,
// and says so once per field) and the operator decides.
using ConditionRecordValue = std::function<std::optional<double>(int64_t field, const Dict& record)>;
bool checkConditionGroup(const Dict& record, const Dict& group, const ConditionFields& fields,
                         const ConditionRecordValue& recordValue);

// What the condition editor shows and takes: field, operator, value text, date (a day number).
struct ConditionInput {
    int64_t field = 0;
    int64_t op = ConditionEqual;
    QString value;
    int64_t day = 0;
};
// The input for a group: its keys, 0 where missing; the date of "ConditionDate", else `today`.
ConditionInput conditionInputOf(const Dict& group, int64_t today);
// Why the input cannot be taken (a number field whose value is no number), or nil.
std::optional<QString> conditionInputError(const ConditionInput& input, const ConditionFields& fields);
// Takes the input into the group and names it "Bedingung: <field> <operator> <value or date>".
void applyConditionInput(Dict& group, const ConditionInput& input, const ConditionFields& fields);
