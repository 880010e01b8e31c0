#include "framework/widgets/ClMyDatePicker.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/widgets/ClEditDatumGrafik.h"
#include "framework/widgets/SharedDialogs.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

ClMyDatePicker::ClMyDatePicker(QWidget* parent) : QDateEdit(parent)
{
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    setMinimumDate(epochDate1904());
    setDate(epochDate1904());
}

bool ClMyDatePicker::holdsNoDate() const { return !date().isValid() || date() <= epochDate1904(); }

void ClMyDatePicker::openChooser()
{
    if (chooser_) chooser_->close();
    auto* cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setWindowTitle(QStringLiteral("Datum"));
    cal->setLocale(QLocale(QLocale::German, QLocale::Germany));
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setSelectedDate(holdsNoDate() ? programClock().now().date() : date());
    connect(cal, &QCalendarWidget::activated, this, &ClMyDatePicker::takeChosen);
    connect(cal, &QCalendarWidget::clicked, this, &ClMyDatePicker::takeChosen);
    cal->move(mapToGlobal(QPoint(0, height())));
    chooser_ = cal;
    cal->show();
}

void ClMyDatePicker::takeChosen(const QDate& day)
{
    setDate(day);
    if (weekdayTxt) weekdayTxt->setText(QLocale(QLocale::German, QLocale::Germany).dayName(day.dayOfWeek(), QLocale::ShortFormat));
    if (chooser_) chooser_->close();
}

void ClMyDatePicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // The program's graphical date question where it is built, else the calendar pop-up.
        if (ClEditDatumGrafik* grafik = sharedDialogs().editDatumGrafik) {
            const int64_t day = holdsNoDate() ? todayDayNumber() : dayNumberOfQDate(date());
            if (const auto chosen = grafik->open(dayNumberToDate(day), QStringLiteral("Datum")))
                takeChosen(qdateOfDayNumber(dateToDayNumber(chosen)));
        } else {
            openChooser();
        }
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void ClMyDatePicker::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();  // the window's default button acts
        return;
    }
    QDateEdit::keyPressEvent(event);
}
