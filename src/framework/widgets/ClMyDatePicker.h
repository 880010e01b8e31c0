#pragma once
#include <QDateEdit>
#include <QCalendarWidget>
#include <QLabel>
#include <QPointer>

class QCalendarWidget;
class QLabel;

// A date field with a calendar on the right mouse button: the program's
// graphical date question (a calendar pop-up where that is not built) opens
// on the field's date (today when the field holds no date); choosing a day
// takes it and shows its weekday in weekdayTxt, Cancel or Escape leave the date.
// Return and Enter go to the window, so that its default button acts.
class ClMyDatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit ClMyDatePicker(QWidget* parent = nullptr);

    QPointer<QLabel> weekdayTxt;
    // The field holds no date (day 0, 1904-01-01).
    bool holdsNoDate() const;
    // The calendar that the right mouse button opened, while it is open.
    QCalendarWidget* chooser() const { return chooser_; }
    void openChooser();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void takeChosen(const QDate& date);
    QPointer<QCalendarWidget> chooser_;
};
