#pragma once
#include <QCalendarWidget>
#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// A date field that takes typed German dates ("15.03.1980", "15.3.80",
// "1.1.", "15031980"; see readTypedDate), optionally with a time
// ("15.03.2027 14:30"), and shows them as "15.03.1980". An empty field holds
// no date. A text that is no date keeps the date read before and is refused
// with a message where the dialog reads its fields (FieldKind::Date).
// The right mouse button (and the menu key) opens the program's graphical
// date question (a calendar pop-up where that is not built) on the field's
// date, today when it holds none; choosing a day takes it and shows its
// weekday in weekdayTxt, Cancel or Escape leave the date. Up and Down step a
// day. Return and Enter go to the window, so that its default button acts.
class ClMyDatePicker : public QLineEdit {
    Q_OBJECT
public:
    explicit ClMyDatePicker(QWidget* parent = nullptr);

    QPointer<QLabel> weekdayTxt;
    void setWithTime(bool withTime);
    bool withTime() const { return withTime_; }

    // The date the field holds; 1904-01-01 when it holds none.
    QDate date() const;
    QTime time() const;
    QDateTime dateTime() const;
    // 1904-01-01 and an invalid date show an empty field.
    void setDate(const QDate& date);
    void setDateTime(const QDateTime& dateTime);
    // The field holds no date (day 0, 1904-01-01).
    bool holdsNoDate() const;
    // The typed text is a date of the field's range (an empty field is none).
    bool isReadable() const;
    void setMinimumDate(const QDate& first);
    void setMaximumDate(const QDate& last);
    // The calendar is always on the right mouse button.
    void setCalendarPopup(bool) {}

    // The calendar that the right mouse button opened, while it is open.
    QCalendarWidget* chooser() const { return chooser_; }
    void openChooser();
    // The graphical date question (or the calendar pop-up) on the field's date.
    void chooseDate();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The date (or the time) changed: typed, chosen or set.
    void dateChanged(const QDate& date);
    void dateTimeChanged(const QDateTime& dateTime);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void takeChosen(const QDate& date);
    void showDateTime(const QDate& date, const QTime& time);
    void followText();
    QString format() const;
    QPointer<QCalendarWidget> chooser_;
    bool withTime_ = false;
    QDate date_;  // invalid: none
    QTime time_{0, 0};
};
