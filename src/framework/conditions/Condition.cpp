/*
 * Tests records against a condition group and carries a condition between its group and the
 * editor. For a test, checkConditionGroup gets the record's value from the caller's function and
 * the other side from conditionComparand; both are doubles, dates as day numbers, so one
 * comparison serves both field types. For editing, conditionInputOf reads the group,
 * conditionInputError judges the input and applyConditionInput writes it back. The last does no
 * checking of its own, so the error has to be asked for first.
 */
#include "framework/conditions/Condition.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"

#include <QRegularExpression>
#include <QSet>

// A name's place in the list is its operator code, and applyConditionInput indexes with it, so the
// order must follow ConditionOperator.
const QStringList& conditionOperatorNames()
{
    static const QStringList names = {loc(QStringLiteral("ist gleich")), loc(QStringLiteral("ist ungleich")),
                                      loc(QStringLiteral("ist kleiner")), loc(QStringLiteral("ist größer oder gleich"))};
    return names;
}

// A value of another type counts as no date. The 0 is then compared like a real day, so such a
// record lies below every condition with a positive day number.
double conditionDay(const Dict& record, Key key)
{
    const Value* v = record.find(key);
    return v && v->isDate() ? double(dayNumberOfDate(v->toDate())) : 0.0;
}

std::optional<double> readConditionNumber(const QString& text)
{
    // Digits with "." grouping thousands or standing for the decimal point,
    // "," the decimal point; nothing before or after the number.
    static const QRegularExpression number(
        QStringLiteral("^[+\\-\\x{2212}]?(\\d+([.,]\\d*)?|[.,]\\d+|\\d{1,3}(\\.\\d{3})+(,\\d*)?)$"));
    // The pattern decides before decimalToDouble runs, because that also gives a number, 0, for
    // text that is none. "1.000,50" and "5," match; "1,000.50" and "12 kg" do not.
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch()) return std::nullopt;
    return decimalToDouble(t);
}

double conditionComparand(const Dict& group, int fieldType)
{
    if (fieldType == ConditionDateField) return double(dateToDayNumber(dicDate(group, KEY("ConditionDate"))));
    return decimalToDouble(dicString(group, KEY("ConditionValue")));
}

bool checkConditionGroup(const Dict& record, const Dict& group, const ConditionFields& fields,
                         const ConditionRecordValue& recordValue)
{
    // A group without the flag passes before the field is looked at, so recordValue is not called
    // for it.
    if (!dicBool(group, KEY("GroupCondition"))) return true;
    const int64_t field = dicLong(group, KEY("ConditionField"));
    // An empty recordValue is treated like a field without a value: the test fails.
    const std::optional<double> value = recordValue ? recordValue(field, record) : std::nullopt;
    if (!value || fields.typeOf(field) < 0) {
        // A filter pass asks for every record: the message comes once per field.
        static QSet<qint64> said;
        // The set lives as long as the program and holds only the field's index, so a field
        // reported for one group stays silent for others too.
        if (!said.contains(field)) {
            said.insert(field);
            errBox(QStringLiteral("checkCondition: No keyConditionField"));
        }
        return false;
    }
    // The condition's side goes in first and the record's last. The order matters for codes 2 and
    // 3: with 100 in the group and 50 in the record, "ist kleiner" passes.
    return compareConditionDouble(dicLong(group, KEY("ConditionOperator")),
                                  conditionComparand(group, fields.typeOf(field)), *value);
}

ConditionInput conditionInputOf(const Dict& group, int64_t today)
{
    ConditionInput in;
    in.field = dicLong(group, KEY("ConditionField"));
    in.op = dicLong(group, KEY("ConditionOperator"));
    in.value = dicString(group, KEY("ConditionValue"));
    // `today` stands in only when the key is missing altogether.
    in.day = group.contains(KEY("ConditionDate")) ? dateToDayNumber(dicDate(group, KEY("ConditionDate"))) : today;
    return in;
}

std::optional<QString> conditionInputError(const ConditionInput& input, const ConditionFields& fields)
{
    // Only number fields are checked; text left in the value of a date field does not block the
    // input.
    if (fields.typeOf(input.field) != ConditionNumberField) return std::nullopt;
    if (readConditionNumber(input.value)) return std::nullopt;
    return loc(QStringLiteral("Der Vergleichswert muss eine Zahl sein, zum Beispiel 1.000,50."));
}

// Value and date are both written whatever the field's type, so neither is lost when the user
// later switches to a field of the other type.
void applyConditionInput(Dict& group, const ConditionInput& input, const ConditionFields& fields)
{
    dicSetLong(group, KEY("ConditionField"), input.field);
    dicSetLong(group, KEY("ConditionOperator"), input.op);
    dicSetString(group, KEY("ConditionValue"), input.value.trimmed());
    const std::optional<Date> date = dayNumberToDate(input.day);
    dicSetDate(group, KEY("ConditionDate"), date ? &*date : nullptr);
    // The range check guards the list access; an unknown code leaves the operator's place in the
    // name empty.
    const QString op = input.op >= 0 && input.op < conditionOperatorCount ? conditionOperatorNames()[int(input.op)] : QString();
    const QString value = fields.typeOf(input.field) == ConditionDateField ? dayNumberText(input.day, 1)
                                                                           : dicString(group, KEY("ConditionValue"));
    dicSetString(group, KEY("Name"), fmt(QStringLiteral("%@: %@ %@ %@"), loc(QStringLiteral("Bedingung")),
                                         fields.nameOf(input.field), op, value));
}
