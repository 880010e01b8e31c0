#pragma once
#include <cstdint>

class QLineEdit;

// Text fields that hold cents or hundredths. A null field reads as 0 and is
// left alone. A line edit has no separate field editor: setting the text ends
// any editing in it.

// "1234,50"; 0 shows an empty field.
void setFieldMoney(QLineEdit* field, int64_t cents);
// "1.234,50".
void setFieldAmountGrouped(QLineEdit* field, int64_t cents);
// The cents of the field's text, exactly rounded half away from zero; reads "1.234,50" too.
int64_t fieldMoney(const QLineEdit* field);
// "1,5" for 150; 0 shows an empty field.
void setFieldHundredths(QLineEdit* field, int64_t value);
int64_t fieldHundredths(const QLineEdit* field);
