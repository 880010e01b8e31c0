/*
 * Asks for a date or for its deletion, without a record behind it. open resets both inputs, runs
 * modally and turns the picker's day back into a date.
 */
#include "framework/widgets/ClEditDatum.h"

#include "core/units/DayNumbers.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QCheckBox>
#include <QFormLayout>

ClEditDatum::ClEditDatum(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditDatum"));
    datumField = new ClMyDatePicker;
    datumField->setMinimumDate(qdateOfDayNumber(1));
    datumField->setMaximumDate(qdateOfDayNumber(maxDayNumber));
    deleteDateCheck = new QCheckBox(QStringLiteral("Datum löschen"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), datumField);
    form->addRow(QString(), deleteDateCheck);
    body()->addLayout(form);
    connect(deleteDateCheck, &QCheckBox::toggled, this, [this] { changeDeleteDate(); });
}

DialogAnswer<ClEditDatum::Choice> ClEditDatum::open(const std::optional<Date>& date, const QString& title)
{
    session().record().clear();
    setWindowTitle(title);
    deleteDateCheck->setChecked(false);
    deleteDateCheck->show();
    const int64_t day = dateToDayNumber(date);
    // Day numbers start at 1 here, so 0 or less opens on today.
    datumField->setDate(qdateOfDayNumber(day > 0 ? day : todayDayNumber()));
    // toggled fires only on a change, so a box that was already unticked would not update the
    // picker.
    changeDeleteDate();
    const int exit = openDialog(0, true);
    if (exit != ExitOk) return {exit, Choice()};
    // The picker's date comes back even when deletion is ticked, so callers must look at
    // deleteDate first.
    return {exit, Choice{dateOfDayNumber(dayNumberOfQDate(datumField->date())), deleteDateCheck->isChecked()}};
}

void ClEditDatum::changeDeleteDate() { datumField->setVisible(!deleteDateCheck->isChecked()); }
