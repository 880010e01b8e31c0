/*
 * Carries settings into the controls of a window and back again. The constructor pairs each
 * binding with the control of that object name, prepare sets the input kinds, and load fills the
 * controls and notes in `shown` what each then displays. changed, acceptRanges and store compare
 * the present state with that note, so load has to come before them. A caller runs acceptRanges
 * before store, which compares no ranges itself.
 */
#include "app/widgets/PrefBoundFields.h"

#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/units/DecimalText.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/PopupSelection.h"
#include "core/widgets/TextFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>

namespace {
FieldKind inputKind(SettingKind k)
{
    switch (k) {
    case SettingKind::Whole: return FieldKind::Integer;
    case SettingKind::Hundredths: return FieldKind::Percent;
    case SettingKind::Money: return FieldKind::Money;
    case SettingKind::Decimal: return FieldKind::Decimal;
    default: return FieldKind::Text;
    }
}

// Bounds are kept in the setting's own unit, so those of a Hundredths setting have to be turned
// into decimal text before the user reads them.
QString rangeText(const SettingBinding& b, int64_t v)
{
    return b.kind == SettingKind::Hundredths ? hundredthsText(v) : QString::number(v);
}
} // namespace

// The integer division cuts toward zero: 12,7 is read as 1270 hundredths and gives 12.
int64_t fieldWhole(const QLineEdit* field) { return decimalToHundredths(fieldString(field)) / 100; }

// Both loops climb from the field to its window. QTabWidget keeps its pages in an inner
// QStackedWidget, so the ancestor whose parent is such a stack is the page to select; nested tabs
// are switched as well. Scrolling follows once the page is current.
void refuseField(QLineEdit* field, const QString& message)
{
    errBox(message);
    // The tab and the scrolled part that hold the field show it.
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
    for (QWidget* w = field; w && !w->isWindow(); w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) scroll->ensureWidgetVisible(field);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

QString outOfRangeMessage(const QLineEdit* field, const QString& name, const QString& lowest, const QString& highest)
{
    return fmt(QStringLiteral("|„%@“ liegt nicht zwischen %@ und %@.|Bitte geben Sie im Feld „%@“ eine Zahl von %@ bis %@ ein."),
               fieldString(field).trimmed(), lowest, highest, name, lowest, highest);
}

PrefBoundFields::PrefBoundFields(QWidget* window, std::span<const SettingBinding> bindings)
{
    for (const SettingBinding& b : bindings) {
        QWidget* w = window->findChild<QWidget*>(QString::fromLatin1(b.control));
        Q_ASSERT_X(w, "PrefBoundFields", b.control);
        // Only the address of the binding is kept, so the array behind the span must outlive this
        // object. A control that is not found stops a debug build at the assertion and is left out
        // otherwise.
        if (w) bound_.push_back({&b, w, QVariant()});
    }
}

void PrefBoundFields::prepare()
{
    // The accessible name goes to the field as its name here and is used again in the range
    // message, so it must be set beforehand.
    for (const Bound& b : bound_)
        if (auto* f = qobject_cast<QLineEdit*>(b.control)) setFieldKind(f, inputKind(b.binding->kind), f->accessibleName());
}

// Compares what is displayed, not the setting's value: check mark, text or list position. Any
// other widget gives an invalid QVariant and so never counts as changed.
QVariant PrefBoundFields::stateOf(const Bound& b)
{
    if (auto* c = qobject_cast<QCheckBox*>(b.control)) return c->isChecked();
    if (auto* f = qobject_cast<QLineEdit*>(b.control)) return f->text();
    if (auto* p = qobject_cast<QComboBox*>(b.control)) return p->currentIndex();
    return QVariant();
}

void PrefBoundFields::load()
{
    for (Bound& b : bound_) {
        const Value v = settingValue(*b.binding);
        if (auto* c = qobject_cast<QCheckBox*>(b.control)) {
            c->setChecked(v.toBool());
        } else if (auto* f = qobject_cast<QLineEdit*>(b.control)) {
            switch (b.binding->kind) {
            case SettingKind::Hundredths: setFieldHundredths(f, v.toInt64()); break;
            case SettingKind::Money: setFieldMoney(f, v.toInt64()); break;
            case SettingKind::Decimal: setFieldDouble(f, v.toDouble()); break;
            case SettingKind::Text: setFieldString(f, v.toText()); break;
            default: setFieldLong(f, v.toInt64()); break;
            }
        } else if (auto* p = qobject_cast<QComboBox*>(b.control)) {
            if (b.binding->kind == SettingKind::Index) selectPopupIndex(p, int(v.toInt64()));
            else selectPopupTag(p, v.toInt64());
        }
        // Read back from the control, not taken from the setting, so that formatting or rounding
        // by the field does not look like an edit.
        b.shown = stateOf(b);
    }
}

bool PrefBoundFields::changed(const QString& control) const
{
    for (const Bound& b : bound_)
        if (control == QLatin1String(b.binding->control)) return stateOf(b) != b.shown;
    return false;
}

bool PrefBoundFields::acceptRanges()
{
    for (const Bound& b : bound_) {
        auto* f = qobject_cast<QLineEdit*>(b.control);
        const SettingBinding& s = *b.binding;
        // Bounds of 0 and 0 mean that the setting has no range. An untouched field is passed over
        // too, so an old value outside the range does not block the user.
        if (!f || !f->isEnabled() || (s.lowest == 0 && s.highest == 0) || stateOf(b) == b.shown) continue;
        const int64_t v = s.kind == SettingKind::Hundredths ? fieldHundredths(f) : fieldWhole(f);
        if (settingInRange(s, v)) continue;
        refuseField(f, outOfRangeMessage(f, f->accessibleName(), rangeText(s, s.lowest), rangeText(s, s.highest)));
        return false;
    }
    return true;
}

void PrefBoundFields::store()
{
    for (Bound& b : bound_) {
        if (!b.control->isEnabled() || stateOf(b) == b.shown) continue;
        const SettingBinding& s = *b.binding;
        Value v;
        if (auto* c = qobject_cast<QCheckBox*>(b.control)) {
            v = Value(c->isChecked());
        } else if (auto* f = qobject_cast<QLineEdit*>(b.control)) {
            switch (s.kind) {
            case SettingKind::Hundredths: v = Value::int64(fieldHundredths(f)); break;
            case SettingKind::Money: v = Value::int64(fieldMoney(f)); break;
            case SettingKind::Decimal: v = Value(fieldDouble(f)); break;
            case SettingKind::Text: v = Value(fieldString(f)); break;
            default: v = Value::int64(fieldWhole(f)); break;
            }
        } else if (auto* p = qobject_cast<QComboBox*>(b.control)) {
            const int64_t chosen = s.kind == SettingKind::Index ? popupIndex(p) : popupTag(p);
            // The setting and `shown` both stay as they were.
            if (chosen < 0) continue;  // nothing chosen
            v = Value::int64(chosen);
        }
        storeSetting(s, v);
        // The stored state becomes the new reference, so a second store without further edits
        // writes nothing.
        b.shown = stateOf(b);
    }
}
