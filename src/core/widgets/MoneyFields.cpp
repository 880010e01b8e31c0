/*
 * Converts between line edit text and amounts held as whole hundredths, so no floating-point value
 * is involved here.
 */
#include "core/widgets/MoneyFields.h"

#include "core/units/AmountText.h"
#include "core/units/DecimalText.h"

#include <QLineEdit>

void setFieldMoney(QLineEdit* field, int64_t cents)
{
    if (!field) return;
    field->setText(cents == 0 ? QString() : amountText(cents, QString(), false));
}

// Unlike setFieldMoney, this writes out 0 as well.
void setFieldAmountGrouped(QLineEdit* field, int64_t cents)
{
    if (field) field->setText(amountText(cents, QString(), true));
}

int64_t fieldMoney(const QLineEdit* field) { return field ? decimalToHundredths(field->text()) : 0; }

void setFieldHundredths(QLineEdit* field, int64_t value)
{
    if (!field) return;
    field->setText(value == 0 ? QString() : hundredthsText(value));
}

// Cents and hundredths share one scale, so "1,5" reads as 150 either way.
int64_t fieldHundredths(const QLineEdit* field) { return fieldMoney(field); }
