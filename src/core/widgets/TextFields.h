#pragma once
#include <QString>
#include <cstdint>

class QLineEdit;

// Text fields holding texts and numbers. Every function accepts a missing field.
// A line edit has no separate field editor: setting the text ends any editing in it.
void setFieldString(QLineEdit* field, const QString& text);
QString fieldString(const QLineEdit* field);
// 0 shows an empty field.
void setFieldLong(QLineEdit* field, int64_t value);
// German notation: "1.234,5" is 1234.5.
double fieldDouble(const QLineEdit* field);
// 0.0 shows an empty field.
void setFieldDouble(QLineEdit* field, double value);
// The normal text colour when enabled, the disabled-control text colour when not.
void setFieldEnabledColor(QLineEdit* field, bool enabled);
