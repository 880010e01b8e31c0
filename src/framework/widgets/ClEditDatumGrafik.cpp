/*
 * Asks for a date on a month calendar, without a record behind it. open selects the start day,
 * runs modally and converts the selected day back.
 */
#include "framework/widgets/ClEditDatumGrafik.h"

#include "core/units/DayNumbers.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QVBoxLayout>

ClEditDatumGrafik::ClEditDatumGrafik(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditDatumGrafik"));
    datumField = new QCalendarWidget;
    datumField->setLocale(QLocale(QLocale::German, QLocale::Germany));
    datumField->setFirstDayOfWeek(Qt::Monday);
    datumField->setGridVisible(true);
    datumField->setMinimumDate(qdateOfDayNumber(1));
    datumField->setMaximumDate(qdateOfDayNumber(maxDayNumber));
    body()->addWidget(datumField);
    // A double click or Return on a day chooses it.
    connect(datumField, &QCalendarWidget::activated, this, [this] { ok(); });
}

std::optional<Date> ClEditDatumGrafik::open(const std::optional<Date>& date, const QString& title)
{
    session().record().clear();
    setWindowTitle(title);
    const int64_t day = dateToDayNumber(date);
    // The calendar begins at day 1, so a day number of 0 or less selects today instead.
    datumField->setSelectedDate(qdateOfDayNumber(day > 0 ? day : todayDayNumber()));
    // Every exit but OK gives no date, so the caller cannot tell them apart.
    if (openDialog(0, true) != ExitOk) return std::nullopt;
    return dateOfDayNumber(dayNumberOfQDate(datumField->selectedDate()));
}
