#include "core/widgets/TextFields.h"

#include "core/text/Format.h"
#include "core/units/DecimalText.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

void setFieldString(QLineEdit* field, const QString& text)
{
    if (field) field->setText(text);
}

QString fieldString(const QLineEdit* field) { return field ? field->text() : QString(); }

void setFieldLong(QLineEdit* field, int64_t value)
{
    setFieldString(field, value == 0 ? QString() : fmt(QStringLiteral("%ld"), value));
}

double fieldDouble(const QLineEdit* field) { return decimalToDouble(fieldString(field)); }

void setFieldDouble(QLineEdit* field, double value)
{
    setFieldString(field, value == 0.0 ? QString() : doubleText(value));
}

void setFieldEnabledColor(QLineEdit* field, bool enabled)
{
    if (!field) return;
    const QPalette app = QApplication::palette(field);
    const QColor c = app.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    QPalette p = field->palette();
    for (QPalette::ColorGroup grp : {QPalette::Active, QPalette::Inactive})
        p.setColor(grp, QPalette::Text, c);
    field->setPalette(p);
}
