/*
 * Builds the field rows of the record dialogs and carries field values into a record without
 * touching what the user left alone. A dialog fills its fields, calls markShown or
 * markShownWithin, and later calls the take functions. These ask fieldEdited first and then
 * compare with the record, so a write needs both a changed field and a different value. The order
 * matters: a field filled after it was marked looks edited.
 */
#include "contacts/widgets/FormParts.h"

#include "contacts/widgets/RichTextField.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace {
constexpr const char* shownProperty = "tavolinShown";
// The data role that marks the item a pop-up got for a tag it does not list.
constexpr int missingItemRole = Qt::UserRole + 7;

// An editable pop-up is remembered by its text, because typing can change the text while the index
// stays. Widgets of other kinds give an invalid value, which fieldEdited takes as changed.
QVariant shownState(const QWidget* w)
{
    if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
    if (auto* popup = qobject_cast<const QComboBox*>(w))
        return popup->isEditable() ? QVariant(popup->currentText()) : QVariant(popup->currentIndex());
    if (auto* box = qobject_cast<const QAbstractButton*>(w)) return box->isChecked();
    return QVariant();
}

bool isField(const QWidget* w)
{
    // The line edit inside an editable pop-up is the pop-up's.
    if (qobject_cast<const QLineEdit*>(w)) return !qobject_cast<const QComboBox*>(w->parentWidget());
    // Plain push buttons hold no state to remember, so only checkable buttons count.
    if (auto* box = qobject_cast<const QAbstractButton*>(w)) return box->isCheckable();
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const RichTextField*>(w);
}

// The division drops the decimals towards zero: 1299 hundredths give 12, and -150 give -1.
int64_t wholeNumber(const QLineEdit* field) { return fieldMoney(field) / 100; }
} // namespace

QLineEdit* formField(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setMinimumWidth(60);
    return f;
}

QLineEdit* numberField(int width, FieldKind kind, const QString& name)
{
    QLineEdit* f = formField();
    f->setAlignment(Qt::AlignRight);
    f->setFixedWidth(width);
    setFieldKind(f, kind, name);
    return f;
}

QWidget* formRow(std::initializer_list<QWidget*> widgets, std::initializer_list<int> stretches)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto s = stretches.begin();
    bool grows = false;
    for (QWidget* x : widgets) {
        // Widgets beyond the end of the stretch list get 0. Three widgets with {0, 1} get 0, 1 and
        // 0, and since one of them grows, no empty space is added at the end.
        const int stretch = s != stretches.end() ? *s++ : 0;
        grows = grows || stretch > 0;
        h->addWidget(x, stretch);
    }
    if (!grows) h->addStretch(1);
    return w;
}

QFormLayout* formLayout(QWidget* owner)
{
    auto* f = new QFormLayout(owner);
    f->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Fields of a fixed width, such as those of numberField, keep it; the others fill the row.
    f->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    f->setVerticalSpacing(4);
    f->setHorizontalSpacing(6);
    return f;
}

void markShown(QWidget* field)
{
    if (!field) return;
    if (auto* rich = qobject_cast<RichTextField*>(field)) {
        // A rich text is not copied for comparison; the modified flag of its document serves as
        // the mark.
        rich->editor()->document()->setModified(false);
        return;
    }
    field->setProperty(shownProperty, shownState(field));
}

void markShownWithin(QWidget* root)
{
    if (!root) return;
    if (isField(root)) markShown(root);
    // findChildren goes down through all levels, so it also meets the inner line edit of an
    // editable pop-up, which isField leaves out.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (isField(w)) markShown(w);
}

bool fieldEdited(const QWidget* field)
{
    if (!field) return false;
    if (auto* rich = qobject_cast<const RichTextField*>(field)) return rich->editor()->document()->isModified();
    const QVariant shown = field->property(shownProperty);
    return !shown.isValid() || shown != shownState(field);
}

void storeText(Dict& d, Key k, const QString& text, bool lineBreaks)
{
    // The bars are put in before the comparison, because the record holds the text in that form;
    // otherwise each text with line breaks would look different.
    const QString stored = lineBreaks ? lineBreaksToBars(text) : text;
    if (dicString(d, k) != stored) dicSetString(d, k, stored);
}

void storeLong(Dict& d, Key k, int64_t v)
{
    if (dicLong(d, k) != v) dicSetLong(d, k, v);
}

void storeBool(Dict& d, Key k, bool v)
{
    if (dicBool(d, k) != v) dicSetBool(d, k, v);
}

void takeText(Dict& d, Key k, const QLineEdit* field)
{
    if (fieldEdited(field)) storeText(d, k, field->text());
}

void takePlainText(Dict& d, Key k, const QLineEdit* field)
{
    if (fieldEdited(field)) storeText(d, k, field->text(), false);
}

void takeNumberText(Dict& d, Key k, const QLineEdit* field)
{
    if (fieldEdited(field)) storeText(d, k, field->text().trimmed());
}

void takeText(Dict& d, Key k, const QComboBox* editable, bool lineBreaks)
{
    if (fieldEdited(editable)) storeText(d, k, editable->currentText(), lineBreaks);
}

void takeLong(Dict& d, Key k, const QLineEdit* field)
{
    if (fieldEdited(field)) storeLong(d, k, wholeNumber(field));
}

void takeHundredths(Dict& d, Key k, const QLineEdit* field)
{
    if (fieldEdited(field)) storeLong(d, k, fieldHundredths(field));
}

void takeDouble(Dict& d, Key k, const QLineEdit* field)
{
    // A stored 3.14159 shown as 3,14 ends here when the field was not edited. Without this test
    // the exact comparison below would find a difference and store the rounded number.
    if (!fieldEdited(field)) return;
    if (const double v = fieldDouble(field); dicDouble(d, k) != v) dicSetDouble(d, k, v);
}

void takeBool(Dict& d, Key k, const QAbstractButton* box)
{
    if (fieldEdited(box)) storeBool(d, k, box->isChecked());
}

void takeTag(Dict& d, Key k, const QComboBox* popup)
{
    if (fieldEdited(popup)) storeLong(d, k, tagOf(popup));
}

void takeRichText(Dict& d, Key k, const RichTextField* field)
{
    if (!fieldEdited(field)) return;
    const RichText text = field->richText();
    // The modified flag can be set although the text ended up as it was, so the content is
    // compared too.
    if (text == dicAttributedString(d, k)) return;
    if (text.isEmpty()) d.remove(k);
    else d.set(k, Value(text));
}

void takeDay(Dict& d, Key k, const ClMyDatePicker* picker)
{
    if (!fieldEdited(picker)) return;
    const std::optional<Date> shown =
        picker->holdsNoDate() ? std::nullopt : std::optional<Date>(dateOfDayNumber(dayNumberOfQDate(picker->date())));
    const Value* v = d.find(k);
    const std::optional<Date> stored = v && v->isDate() ? std::optional<Date>(v->toDate()) : std::nullopt;
    // Only the days are compared, so a stored date keeps its time of day when the field shows the
    // same day. A value under the key that is not a date counts as none and is replaced or
    // removed.
    if (stored && dateToDayNumber(shown) == dateToDayNumber(stored)) return;
    if (shown) dicSetDate(d, k, *shown);
    else d.remove(k);
}

void takeDayNumber(Dict& d, Key k, const ClMyDatePicker* picker)
{
    if (fieldEdited(picker)) storeLong(d, k, picker->holdsNoDate() ? 0 : dayNumberOfQDate(picker->date()));
}

void takeRemindTime(Dict& d, Key k, const QAbstractButton* on, const ClMyDatePicker* picker)
{
    if (!fieldEdited(on) && !fieldEdited(picker)) return;
    if (!on->isChecked() || picker->holdsNoDate()) {
        d.remove(k);
        return;
    }
    const QDateTime shown = picker->dateTime();
    const Value* v = d.find(k);
    // Whole minutes since the epoch are compared: seconds 125 and 179 both give 2 and count as the
    // same time, while 180 gives 3.
    const bool same = v && v->isDate() && dateTimeOfDate(v->toDate()).toSecsSinceEpoch() / 60 == shown.toSecsSinceEpoch() / 60;
    if (!same) dicSetDate(d, k, dateOfDateTime(shown));
}

void selectTag(QComboBox* popup, int64_t tag, const QString& missingTitle)
{
    // The extra item of an earlier record goes first, so at most one stays in the pop-up. The loop
    // runs backwards because removing an item shifts those behind it.
    for (int i = popup->count() - 1; i >= 0; --i)
        if (popup->itemData(i, missingItemRole).toBool()) popup->removeItem(i);
    int i = popup->findData(QVariant::fromValue(qlonglong(tag)));
    // With items for the tags 1, 2 and 3, tag 9 gets a fourth item at index 3. A later call with
    // tag 2 removes it and selects index 1. Since indexes can move here, the pop-up must be marked
    // as shown after this call.
    if (i < 0) {
        popup->addItem(missingTitle.isEmpty() ? QStringLiteral("(nicht in der Liste)") : missingTitle,
                       QVariant::fromValue(qlonglong(tag)));
        i = popup->count() - 1;
        popup->setItemData(i, true, missingItemRole);
        popup->setItemData(i, popup->palette().color(QPalette::Disabled, QPalette::Text), Qt::ForegroundRole);
    }
    popup->setCurrentIndex(i);
}

// Without a current item the data is invalid and the result is 0, the same as for an item with tag
// 0.
int64_t tagOf(const QComboBox* popup) { return popup->currentData().toLongLong(); }
