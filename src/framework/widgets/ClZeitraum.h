#pragma once
#include "framework/period/PeriodEdit.h"
#include "framework/widgets/ClDialog.h"

#include <memory>

class ClMyDatePicker;
class QButtonGroup;
class QComboBox;
class QFormLayout;
class QPushButton;

// The period chooser of reports and totals: a month, a quarter, the year or
// a range of its own, in one of the years the company's data reach (to next
// year); the dates follow the choice, a date changed by hand makes a range
// of its own. "Heute" ends the period today (with Alt: the last twelve
// months), "Alle" takes everything; both close the dialog.
class ClZeitraum : public ClDialog {
    Q_OBJECT
public:
    explicit ClZeitraum(QWidget* parent = nullptr);
    QButtonGroup* monatMatrix = nullptr;    // ids 0-11: January to December
    QButtonGroup* quartalMatrix = nullptr;  // ids 0 the year, 1-4 the quarters, 5 everything
    QComboBox* jahrPopup = nullptr;         // item data: the year
    QComboBox* umsatzPopup = nullptr;       // the turnover basis ("CalcBestell")
    ClMyDatePicker* vonDate = nullptr;
    ClMyDatePicker* bisDate = nullptr;
    QPushButton* heuteButton = nullptr;
    QPushButton* alleButton = nullptr;

    // Edits the caller's period; 0 OK (the values written back), 1 Cancel.
    // A year below 1904 is replaced by this year at once. The first day the
    // data reach is found out unless given (0).
    int openZeitraum(int64_t& start, int64_t& end, int64_t& zeitraum, int64_t& jahr, bool hideMonat, bool gewinnPopup,
                     QObject* calcObjc = nullptr, int64_t earliestDay = 0);

    void calcDates(QObject* sender, int row);
    void changeDate();
    void setMatrix();
    void collectData();
    void heute();
    void alle();
    void ok() override;

    const PeriodEdit* edit() const { return edit_.get(); }

private:
    void showDates();

    std::unique_ptr<PeriodEdit> edit_;
    int64_t* time_start = nullptr;
    int64_t* time_end = nullptr;
    int64_t* zeitraum_ = nullptr;
    int64_t* jahr_ = nullptr;
    bool umsatzShown_ = false;
    QFormLayout* form_ = nullptr;
};
