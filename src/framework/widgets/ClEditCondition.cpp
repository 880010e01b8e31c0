/*
 * Edits one condition in three inputs: field, operator, and a value that is either a text or a
 * date. open fills the popups and inputs from the group and runs the dialog; chooseField shows the
 * value input that fits the field's type. On OK, input() gathers everything, conditionInputError
 * checks it, and applyConditionInput writes it to the working copy. fieldTab and typeTab must be
 * filled before open.
 */
#include "framework/widgets/ClEditCondition.h"

#include "core/messages/MessageBoxes.h"
#include "core/units/DayNumbers.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

ClEditCondition::ClEditCondition(QWidget* parent) : ClDialog(parent)
{
    setWindowTitle(QStringLiteral("Bedingung"));
    fieldPopup = new QComboBox;
    operatorPopup = new QComboBox;
    for (int op = 0; op < conditionOperatorCount; ++op) operatorPopup->addItem(conditionOperatorNames()[op], op);
    valueField = new QLineEdit;
    valueField->setPlaceholderText(QStringLiteral("z. B. 1.000,50"));
    refDate = new ClMyDatePicker;
    refDate->setMinimumDate(qdateOfDayNumber(1));
    refDate->setMaximumDate(qdateOfDayNumber(maxDayNumber));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Feld:"), fieldPopup);
    form->addRow(QStringLiteral("Vergleich:"), operatorPopup);
    auto* values = new QHBoxLayout;
    values->addWidget(valueField);
    values->addWidget(refDate);
    form->addRow(QStringLiteral("Wert:"), values);
    body()->addLayout(form);
    // activated comes only from the user's choice, not from setCurrentIndex, so code that sets the
    // index calls chooseField itself.
    connect(fieldPopup, qOverload<int>(&QComboBox::activated), this, [this] { chooseField(); });
}

ConditionFields ClEditCondition::fields() const { return ConditionFields{fieldTab, typeTab}; }

void ClEditCondition::fillFields()
{
    fieldPopup->clear();
    for (int i = 0; i < fieldTab.size(); ++i) fieldPopup->addItem(fieldTab[i], i);
}

bool ClEditCondition::open(Dict group)
{
    groupDic = group;
    session().record().beginDict(group);
    fillFields();
    const ConditionInput in = conditionInputOf(group, todayDayNumber());
    const int f = fieldPopup->findData(qlonglong(in.field));
    // findData gives -1 for a field that is not in the list; the first entry is taken then, as
    // with the operator below.
    fieldPopup->setCurrentIndex(f >= 0 ? f : 0);
    const int o = operatorPopup->findData(qlonglong(in.op));
    operatorPopup->setCurrentIndex(o >= 0 ? o : 0);
    valueField->setText(in.value);
    refDate->setDate(qdateOfDayNumber(in.day));
    chooseField();
    return openDialog(0, true) == ExitOk;
}

void ClEditCondition::chooseField()
{
    const int type = fields().typeOf(fieldPopup->currentData().toLongLong());
    valueField->setVisible(type == ConditionNumberField);
    refDate->setVisible(type == ConditionDateField);
}

void ClEditCondition::showMoreBox()
{
    const int first = fieldPopup->findData(0);
    if (first >= 0) fieldPopup->setCurrentIndex(first);
    chooseField();
}

// Reads both the text and the date, whichever is visible; the field's type has to decide between
// them. With an empty field list currentData() is invalid and the field reads as 0.
ConditionInput ClEditCondition::input() const
{
    ConditionInput in;
    in.field = fieldPopup->currentData().toLongLong();
    in.op = operatorPopup->currentData().toLongLong();
    in.value = valueField->text();
    in.day = dayNumberOfQDate(refDate->date());
    return in;
}

void ClEditCondition::ok()
{
    const ConditionInput in = input();
    if (const auto error = conditionInputError(in, fields())) {
        errBox(*error);
        valueField->setFocus();
        valueField->selectAll();
        // Without the base call the session is not finished, so the dialog stays open for a
        // correction.
        return;
    }
    // The input has to be in the working copy before the base ends the run.
    applyConditionInput(aktDic(), in, fields());
    ClDialog::ok();
}
