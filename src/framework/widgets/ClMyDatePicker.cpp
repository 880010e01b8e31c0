/*
 * Keeps a date and time in step with the text of a line edit, in both directions. Typed or set
 * text reaches followText through textChanged, while setDate, the choosers, the arrow keys and
 * loss of focus go through showDateTime, which writes the text. Both paths share date_ and time_
 * and signal only a real change. An invalid date_ means no date; callers get 1904-01-01 for it.
 */
#include "framework/widgets/ClMyDatePicker.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/TextFields.h"
#include "framework/widgets/ClEditDatumGrafik.h"
#include "framework/widgets/SharedDialogs.h"

#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>

namespace {
// Day names and date text stay German whatever the system language is; the locale is built on the
// first call and kept.
const QLocale& german()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}
} // namespace

ClMyDatePicker::ClMyDatePicker(QWidget* parent) : QLineEdit(parent)
{
    setFieldKind(this, FieldKind::Date);
    setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    setToolTip(QStringLiteral("Datum eingeben, z. B. 15.3.80; rechte Maustaste: Kalender"));
    connect(this, &QLineEdit::textChanged, this, &ClMyDatePicker::followText);
}

QString ClMyDatePicker::format() const
{
    return withTime_ ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy");
}

// withTime_ has to change before showDateTime, because format() reads it there. updateGeometry
// follows since sizeHint depends on it too.
void ClMyDatePicker::setWithTime(bool withTime)
{
    withTime_ = withTime;
    setFieldKind(this, withTime ? FieldKind::DateTime : FieldKind::Date);
    setPlaceholderText(withTime ? QStringLiteral("TT.MM.JJJJ HH:MM") : QStringLiteral("TT.MM.JJJJ"));
    showDateTime(date_, time_);
    updateGeometry();
}

// Never returns an invalid date, so a caller tells an empty field from a real date by
// holdsNoDate().
QDate ClMyDatePicker::date() const { return date_.isValid() ? date_ : epochDate1904(); }
QTime ClMyDatePicker::time() const { return time_; }
QDateTime ClMyDatePicker::dateTime() const { return QDateTime(date(), time_); }

bool ClMyDatePicker::holdsNoDate() const { return !date_.isValid() || date_ <= epochDate1904(); }

bool ClMyDatePicker::isReadable() const { return fieldReadable(this); }

// Each setter passes the other bound back unchanged, so the two can be called in either order.
void ClMyDatePicker::setMinimumDate(const QDate& first) { setFieldDateRange(this, first, fieldLastDay(this)); }
void ClMyDatePicker::setMaximumDate(const QDate& last) { setFieldDateRange(this, fieldFirstDay(this), last); }

void ClMyDatePicker::showDateTime(const QDate& date, const QTime& time)
{
    // The epoch day counts as none: setDate(1904-01-01) stores an invalid date and clears the
    // text.
    const bool none = !date.isValid() || date <= epochDate1904();
    const QDate oldDate = date_;
    const QTime oldTime = time_;
    // The members are set before setText because that runs followText at once through textChanged.
    // Finding the same values there, it stays silent, and the signals below go out once.
    date_ = none ? QDate() : date;
    time_ = time.isValid() ? time : QTime(0, 0);
    const QString text = none ? QString() : german().toString(QDateTime(date_, time_), format());
    if (QLineEdit::text() != text) setText(text);
    // Without a time in the format, a change of time_ alone is not signalled.
    if (date_ != oldDate || (withTime_ && time_ != oldTime)) {
        emit dateChanged(this->date());
        emit dateTimeChanged(dateTime());
    }
}

void ClMyDatePicker::setDate(const QDate& date) { showDateTime(date, time_); }

void ClMyDatePicker::setDateTime(const QDateTime& dateTime) { showDateTime(dateTime.date(), dateTime.time()); }

// A text that reads as a date is the field's date at once, typed or set.
void ClMyDatePicker::followText()
{
    const TypedDate r = readFieldDate(this);
    QDate d = date_;
    QTime t = time_;
    // Emptying the text drops the date but keeps time_. Any status other than Empty and Read
    // leaves both as they were.
    if (r.status == TypedDate::Status::Empty) d = QDate();
    else if (r.status == TypedDate::Status::Read) d = r.date, t = r.time;
    else return;
    // This runs on each keystroke: typing "1.1.80" passes "1.1.", which is readable itself, so
    // dateChanged can fire before the typing is finished.
    const bool changed = d != date_ || (withTime_ && t != time_);
    date_ = d;
    time_ = t;
    if (changed) {
        emit dateChanged(date());
        emit dateTimeChanged(dateTime());
    }
}

void ClMyDatePicker::openChooser()
{
    if (chooser_) chooser_->close();
    auto* cal = new QCalendarWidget(this);
    cal->setWindowFlags(Qt::Popup);
    // The pop-up deletes itself on closing; chooser_ is a QPointer and turns null with it.
    cal->setAttribute(Qt::WA_DeleteOnClose);
    cal->setWindowTitle(QStringLiteral("Datum"));
    cal->setLocale(german());
    cal->setFirstDayOfWeek(Qt::Monday);
    cal->setSelectedDate(holdsNoDate() ? programClock().now().date() : date());
    connect(cal, &QCalendarWidget::activated, this, &ClMyDatePicker::takeChosen);
    connect(cal, &QCalendarWidget::clicked, this, &ClMyDatePicker::takeChosen);
    cal->move(mapToGlobal(QPoint(0, height())));
    chooser_ = cal;
    cal->show();
}

void ClMyDatePicker::chooseDate()
{
    // The program's graphical date question where it is built, else the calendar pop-up.
    if (ClEditDatumGrafik* grafik = sharedDialogs().editDatumGrafik) {
        const int64_t day = holdsNoDate() ? todayDayNumber() : dayNumberOfQDate(date());
        // An empty answer means the question was cancelled, and the date stays.
        if (const auto chosen = grafik->open(dayNumberToDate(day), QStringLiteral("Datum")))
            takeChosen(qdateOfDayNumber(dateToDayNumber(chosen)));
    } else {
        openChooser();
    }
}

// Common end of both choosers. setDate signals first, so slots on dateChanged still see the
// previous weekday in the label.
void ClMyDatePicker::takeChosen(const QDate& day)
{
    setDate(day);
    if (weekdayTxt) weekdayTxt->setText(german().dayName(day.dayOfWeek(), QLocale::ShortFormat));
    if (chooser_) chooser_->close();
}

void ClMyDatePicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        chooseDate();
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void ClMyDatePicker::contextMenuEvent(QContextMenuEvent* event)
{
    // The press of the right button opened the calendar already; the menu key opens it here.
    if (event->reason() != QContextMenuEvent::Mouse) chooseDate();
    event->accept();
}

void ClMyDatePicker::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: event->ignore(); return;  // the window's default button acts
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (isReadOnly() || !isReadable()) break;
        {
            // Without a held date the target is today itself; otherwise Up turns 31.12.2026 into
            // 01.01.2027. A target outside the field's range swallows the key and changes nothing.
            const QDate from = holdsNoDate() ? programClock().now().date() : date();
            const QDate to = holdsNoDate() ? from : from.addDays(event->key() == Qt::Key_Up ? 1 : -1);
            if (to < fieldFirstDay(this) || to > fieldLastDay(this)) return;
            setDate(to);
            selectAll();
            return;
        }
    default: break;
    }
    QLineEdit::keyPressEvent(event);
}

void ClMyDatePicker::focusOutEvent(QFocusEvent* event)
{
    // A date read from a short form ("1.1.") shows as it is kept.
    if (isReadable()) showDateTime(date_, time_);
    QLineEdit::focusOutEvent(event);
}

QSize ClMyDatePicker::sizeHint() const
{
    // Line edits are as wide as 17 "x"; this one as its longest date, with the same frame.
    QSize s = QLineEdit::sizeHint();
    const QFontMetrics& fm = fontMetrics();
    // Taking 17 "x" off the base hint leaves the frame: with a hint of 133 and an "x" 7 wide, 133
    // - 119 = 14. The widest text and 6 spare pixels are added to that.
    const int frame = s.width() - fm.horizontalAdvance(QLatin1Char('x')) * 17;
    s.setWidth(frame + fm.horizontalAdvance(withTime_ ? QStringLiteral("88.88.8888 88:88") : QStringLiteral("88.88.8888")) + 6);
    return s;
}

QSize ClMyDatePicker::minimumSizeHint() const { return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height()); }
