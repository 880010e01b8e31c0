/*
 * Moves texts and numbers in and out of line edits and checks typed input before it is used. A
 * field's kind, its name for messages and its permitted days are stored as dynamic properties on
 * the line edit itself, so plain QLineEdits suffice. acceptField is the entry point for checking:
 * fieldReadable sends dates through readFieldDate, which knows the field's range, and everything
 * else to textReadable. On failure the message is put together from the same properties, and the
 * user is taken back to the field.
 */
#include "core/widgets/TextFields.h"

#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
constexpr const char* kindProperty = "tavolinFieldKind";
constexpr const char* nameProperty = "tavolinFieldName";
constexpr const char* firstDayProperty = "tavolinFirstDay";
constexpr const char* lastDayProperty = "tavolinLastDay";


// The label of the form row that holds the field (or the row it stands in).
QString formLabel(const QWidget* field)
{
    // Climbs from the field towards its window and asks the form layouts under each parent for a
    // label. A field inside a container is thus found through the container's row, and the nearest
    // label wins.
    for (const QWidget* w = field; w && w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        for (const QFormLayout* form : w->parentWidget()->findChildren<QFormLayout*>()) {
            const auto* label = qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(w)));
            if (label && !label->text().isEmpty()) return label->text();
        }
    }
    return QString();
}

// A name set with setFieldKind comes before the form label. Mnemonic mark and colon are stripped,
// so "&Netto:" becomes "Netto".
QString fieldName(const QLineEdit* f)
{
    QString name = f->property(nameProperty).toString();
    if (name.isEmpty()) name = formLabel(f);
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) name.chop(1);
    return name;
}

// Tabs and scroll areas that hold the field show it.
void bringIntoView(QWidget* field)
{
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (auto* stack = qobject_cast<QStackedWidget*>(parent)) {
            // A QTabWidget keeps its pages in a stacked widget of its own. Switching through the
            // tab widget keeps the tab bar in step with the page.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
            else stack->setCurrentWidget(w);
        }
    }
    // A second pass, because scrolling makes sense only once the right pages are showing. Nested
    // scroll areas are each moved.
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(field);
}

QString whatItTakes(FieldKind kind, const QDate& first, const QDate& last)
{
    switch (kind) {
    case FieldKind::Integer: return QStringLiteral("eine ganze Zahl, z. B. 12");
    case FieldKind::Decimal: return QStringLiteral("eine Zahl, z. B. 1.234,5");
    case FieldKind::Percent: return QStringLiteral("einen Prozentsatz, z. B. 12,5");
    case FieldKind::Money: return QStringLiteral("einen Betrag, z. B. 1.234,50");
    case FieldKind::Date:
    case FieldKind::DateTime: {
        const QString range = fmt(QStringLiteral("zwischen dem %@ und dem %@"), first.toString(QStringLiteral("dd.MM.yyyy")),
                                  last.toString(QStringLiteral("dd.MM.yyyy")));
        return kind == FieldKind::Date
            ? fmt(QStringLiteral("ein Datum %@, z. B. 15.03.1980, 15.3.80 oder 15.3."), range)
            : fmt(QStringLiteral("ein Datum %@ mit oder ohne Uhrzeit, z. B. 15.03.2027 14:30"), range);
    }
    // Text needs no wording, since textReadable accepts any text of that kind.
    case FieldKind::Text: break;
    }
    return QString();
}

QString notA(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Integer: return QStringLiteral("ist keine ganze Zahl");
    case FieldKind::Date:
    case FieldKind::DateTime: return QStringLiteral("ist kein Datum");
    default: return QStringLiteral("ist keine Zahl");
    }
}

// For "12,5x" in a decimal field named Menge the second part reads "Bitte geben Sie im Feld
// „Menge“ eine Zahl, z. B. 1.234,5 ein."; without a place the middle part is left out.
QString unreadableMessage(FieldKind kind, const QString& text, const QString& place, const QDate& first, const QDate& last)
{
    const QString wanted = whatItTakes(kind, first, last);
    return fmt(QStringLiteral("|„%@“ %@.|%@"), text.trimmed(), notA(kind),
               place.isEmpty() ? fmt(QStringLiteral("Bitte geben Sie %@ ein."), wanted)
                               : fmt(QStringLiteral("Bitte geben Sie %@ %@ ein."), place, wanted));
}
} // namespace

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
    // The colour comes from the application's palette, not the field's. The field's own palette
    // may still hold the grey of an earlier call, and enabling would then bring back that grey.
    const QPalette app = QApplication::palette(field);
    const QColor c = app.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    QPalette p = field->palette();
    // Only these two groups are changed, so a field that is really disabled keeps its own disabled
    // colour.
    for (QPalette::ColorGroup grp : {QPalette::Active, QPalette::Inactive})
        p.setColor(grp, QPalette::Text, c);
    field->setPalette(p);
}

void setFieldKind(QLineEdit* field, FieldKind kind, const QString& name)
{
    if (!field) return;
    field->setProperty(kindProperty, int(kind));
    // An empty name leaves an earlier one in place, so the kind can be changed alone.
    if (!name.isEmpty()) field->setProperty(nameProperty, name);
}

FieldKind fieldKind(const QLineEdit* field)
{
    const QVariant v = field ? field->property(kindProperty) : QVariant();
    // A field that was never given a kind counts as Text and therefore passes every check.
    return v.isValid() ? FieldKind(v.toInt()) : FieldKind::Text;
}

bool textReadable(FieldKind kind, const QString& text)
{
    if (text.trimmed().isEmpty()) return true;
    switch (kind) {
    case FieldKind::Text: return true;
    case FieldKind::Integer: {
        const std::optional<DecimalNumber> n = readEntireDecimal(text);
        // Being a number is not enough: "12,5" can be read but is not whole, so it is refused.
        return n && isWholeNumber(*n);
    }
    case FieldKind::Decimal: return readEntireDecimal(text).has_value();
    case FieldKind::Percent: return readEntireDecimal(text, u"%").has_value();
    case FieldKind::Money: return readEntireDecimal(text, u"€").has_value();
    case FieldKind::Date:
    case FieldKind::DateTime:
        // Checks only whether the text is a date at all. A field's permitted days are not known
        // here; readFieldDate adds that test.
        return readTypedDate(text, programClock().now().date(), kind == FieldKind::DateTime).status
            != TypedDate::Status::Unreadable;
    }
    return true;
}

void setFieldDateRange(QLineEdit* field, const QDate& first, const QDate& last)
{
    if (!field) return;
    field->setProperty(firstDayProperty, first);
    field->setProperty(lastDayProperty, last);
}

QDate fieldFirstDay(const QLineEdit* field)
{
    const QVariant v = field ? field->property(firstDayProperty) : QVariant();
    return v.isValid() ? v.toDate() : qdateOfDayNumber(1);
}

QDate fieldLastDay(const QLineEdit* field)
{
    const QVariant v = field ? field->property(lastDayProperty) : QVariant();
    return v.isValid() ? v.toDate() : qdateOfDayNumber(maxDayNumber);
}

// A date outside the range keeps its value in the result and only the status changes, so callers
// must look at the status before using the date.
TypedDate readFieldDate(const QLineEdit* field)
{
    if (!field) return TypedDate();
    TypedDate r = readTypedDate(field->text(), programClock().now().date(), fieldKind(field) == FieldKind::DateTime);
    // Both ends belong to the range: with a last day of 31.12.2027 that day is read and 01.01.2028
    // is not.
    if (r.status == TypedDate::Status::Read && (r.date < fieldFirstDay(field) || r.date > fieldLastDay(field)))
        r.status = TypedDate::Status::Unreadable;
    return r;
}

bool fieldReadable(const QLineEdit* field)
{
    if (!field) return true;
    const FieldKind kind = fieldKind(field);
    if (kind == FieldKind::Date || kind == FieldKind::DateTime)
        return readFieldDate(field).status != TypedDate::Status::Unreadable;
    return textReadable(kind, field->text());
}


// With no field to ask, the message names the full range of day numbers, the same one a field has
// when none was set.
QString unreadableTextMessage(FieldKind kind, const QString& text, const QString& place)
{
    return unreadableMessage(kind, text, place, qdateOfDayNumber(1), qdateOfDayNumber(maxDayNumber));
}

bool acceptField(QLineEdit* field)
{
    // A missing field counts as readable, so the lines below can use the pointer without a check.
    if (fieldReadable(field)) return true;
    const QString name = fieldName(field);
    errBox(unreadableMessage(fieldKind(field), field->text(), name.isEmpty() ? QString() : fmt(QStringLiteral("im Feld „%@“"), name),
                             fieldFirstDay(field), fieldLastDay(field)));
    // Comes before the focus, because a field on a hidden page cannot take it right away. With the
    // text selected, typing replaces the rejected input.
    bringIntoView(field);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    return false;
}
