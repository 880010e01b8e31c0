#pragma once
#include "core/units/DateParse.h"

#include <QDate>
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

// ---- Typed input that must be read
// What a field holds, so that a typed text is checked before it is read: a
// number that is "12,5x" or a date that is "31.02." is never read as
// something else. An empty field can always be read (as none or 0).
enum class FieldKind { Text, Integer, Decimal, Percent, Money, Date, DateTime };
// `name` names the field in the message; without it the label of its form row does.
void setFieldKind(QLineEdit* field, FieldKind kind, const QString& name = QString());
FieldKind fieldKind(const QLineEdit* field);
bool textReadable(FieldKind kind, const QString& text);
bool fieldReadable(const QLineEdit* field);
// The days a date field takes (1904-01-02 ... 2083-06-05 unless set).
void setFieldDateRange(QLineEdit* field, const QDate& first, const QDate& last);
QDate fieldFirstDay(const QLineEdit* field);
QDate fieldLastDay(const QLineEdit* field);
// A date field's text read with today from the program clock; a date outside
// the field's days is unreadable.
TypedDate readFieldDate(const QLineEdit* field);
// A field that cannot be read gets a German message (through the prompter)
// that names it and what it takes, and the focus with its text selected (a
// tab or scroll area holding it brings it into view); false then.
bool acceptField(QLineEdit* field);
// The same message for a text typed elsewhere (a table cell); `place` says
// where: "in der Spalte „Netto“" (empty: nowhere).
QString unreadableTextMessage(FieldKind kind, const QString& text, const QString& place);
