/*
 * Lets the user edit a period through month and quarter cells, a year list and two date fields,
 * all kept in step by one PeriodEdit. Each input changes edit_ first; showDates and setMatrix then
 * redraw the fields and cells from it. The caller's four variables are held by pointer only while
 * openZeitraum runs, and collectData writes them when the dialog is confirmed. "Heute" and "Alle"
 * set the period and confirm in one step.
 */
#include "framework/widgets/ClZeitraum.h"

#include "core/access/PrefAccess.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/UiState.h"
#include "framework/period/EarliestDataDay.h"
#include "framework/widgets/ClMyDatePicker.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>

namespace {
QPushButton* matrixCell(const QString& title)
{
    auto* b = new QPushButton(title);
    b->setCheckable(true);
    b->setAutoDefault(false);
    return b;
}

// Needs a group that is not exclusive, since an exclusive one would not let its checked button be
// cleared. An id that no button has clears the whole group.
void selectOnly(QButtonGroup* group, int id)
{
    for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == id);
}
} // namespace

ClZeitraum::ClZeitraum(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("Zeitraum"));
    setWindowTitle(QStringLiteral("Zeitraum"));
    const QLocale german(QLocale::German, QLocale::Germany);

    auto* months = new QGroupBox(QStringLiteral("Monat"));
    auto* monthGrid = new QGridLayout(months);
    monatMatrix = new QButtonGroup(this);
    monatMatrix->setExclusive(false);  // none is chosen while a quarter or a range is
    for (int m = 0; m < 12; ++m) {
        QPushButton* b = matrixCell(german.monthName(m + 1, QLocale::LongFormat));
        monatMatrix->addButton(b, m);
        // Fills two columns of six downwards: August is m = 7, so row 1, column 1.
        monthGrid->addWidget(b, m % 6, m / 6);
    }
    auto* quarters = new QGroupBox(QStringLiteral("Quartal"));
    auto* quarterRows = new QVBoxLayout(quarters);
    quartalMatrix = new QButtonGroup(this);
    quartalMatrix->setExclusive(false);
    const char* qTitles[] = {"Ganzes Jahr", "1. Quartal", "2. Quartal", "3. Quartal", "4. Quartal", "Alle"};
    for (int q = 0; q < 6; ++q) {
        QPushButton* b = matrixCell(QString::fromUtf8(qTitles[q]));
        quartalMatrix->addButton(b, q);
        quarterRows->addWidget(b);
    }
    auto* matrices = new QHBoxLayout;
    matrices->addWidget(months, 2);
    matrices->addWidget(quarters, 1);
    body()->addLayout(matrices);

    jahrPopup = new QComboBox;
    umsatzPopup = new QComboBox;
    umsatzPopup->addItem(QStringLiteral("Umsatz aus Rechnungen"));
    umsatzPopup->addItem(QStringLiteral("Einkauf aus Bestellungen"));
    vonDate = new ClMyDatePicker;
    bisDate = new ClMyDatePicker;
    for (ClMyDatePicker* p : {vonDate, bisDate}) {
        // Day 1 and maxDayNumber bound the pickers to dates that the day numbers can express.
        p->setMinimumDate(qdateOfDayNumber(1));
        p->setMaximumDate(qdateOfDayNumber(maxDayNumber));
        p->setCalendarPopup(false);
    }
    form_ = new QFormLayout;
    form_->addRow(QStringLiteral("Jahr:"), jahrPopup);
    form_->addRow(QStringLiteral("Von:"), vonDate);
    form_->addRow(QStringLiteral("Bis:"), bisDate);
    form_->addRow(QStringLiteral("Berechnung:"), umsatzPopup);
    body()->addLayout(form_);

    heuteButton = new QPushButton(QStringLiteral("Heute"));
    alleButton = new QPushButton(QStringLiteral("Alle"));
    heuteButton->setToolTip(QStringLiteral("Bis heute; mit Alt: die letzten zwölf Monate"));
    for (QPushButton* b : {heuteButton, alleButton}) {
        b->setAutoDefault(false);
        // Both go in at position 1, so the second, "Alle", ends up before "Heute".
        buttonRow()->insertWidget(1, b);
    }

    // idClicked comes from clicks and not from setChecked, so setMatrix can set the cells without
    // calling back here.
    connect(monatMatrix, &QButtonGroup::idClicked, this, [this](int id) { calcDates(monatMatrix, id); });
    connect(quartalMatrix, &QButtonGroup::idClicked, this, [this](int id) {
        // The cell "Alle" takes everything and closes, as the button does.
        if (id == PeriodEdit::quarterAllRow) alle();
        else calcDates(quartalMatrix, id);
    });
    // activated is sent for a choice by the user only; filling the list in openZeitraum does not
    // trigger it.
    connect(jahrPopup, qOverload<int>(&QComboBox::activated), this, [this] { calcDates(jahrPopup, 0); });
    // dateChanged is also sent when code sets a date, which is why showDates blocks the pickers'
    // signals.
    connect(vonDate, &ClMyDatePicker::dateChanged, this, [this] { changeDate(); });
    connect(bisDate, &ClMyDatePicker::dateChanged, this, [this] { changeDate(); });
    connect(heuteButton, &QPushButton::clicked, this, [this] { heute(); });
    connect(alleButton, &QPushButton::clicked, this, [this] { alle(); });
}

// Runs the dialog on the caller's variables, which must live until it returns. start, end and
// zeitraum are written in collectData only, but jahr takes the corrected year before the dialog
// opens and keeps it after Cancel.
int ClZeitraum::openZeitraum(int64_t& start, int64_t& end, int64_t& zeitraum, int64_t& jahr, bool hideMonat,
                             bool gewinnPopup, QObject*, int64_t earliestDay)
{
    session().record().clear();
    time_start = &start;
    time_end = &end;
    zeitraum_ = &zeitraum;
    jahr_ = &jahr;
    // A new PeriodEdit for each opening, so nothing carries over from the last period. It stays
    // after closing, and edit() still returns it until the next opening.
    edit_ = std::make_unique<PeriodEdit>(start, end, zeitraum, jahr, todayDayNumber(),
                                         earliestDay > 0 ? earliestDay : earliestDataDay());
    jahr = edit_->year();

    {
        const QSignalBlocker block(jahrPopup);
        jahrPopup->clear();
        for (int y : edit_->years()) jahrPopup->addItem(QString::number(y), y);
        // findData gives -1 for a year not in the list; nothing is then selected, and collectData
        // falls back to the year of edit_.
        jahrPopup->setCurrentIndex(jahrPopup->findData(edit_->year()));
    }
    jahrPopup->setEnabled(!hideMonat);
    umsatzShown_ = gewinnPopup;
    form_->setRowVisible(umsatzPopup, gewinnPopup);
    // A stored value outside the list is pulled to its nearest entry: with two entries, 7 becomes
    // 1 and -3 becomes 0.
    umsatzPopup->setCurrentIndex(int(std::clamp<int64_t>(prefLong(KEY("CalcBestell"), 0), 0, umsatzPopup->count() - 1)));
    // The parent of a cell is its group box, so title and frame go along with the cells.
    monatMatrix->buttons().first()->parentWidget()->setVisible(!hideMonat);
    quartalMatrix->buttons().first()->parentWidget()->setVisible(!hideMonat);
    showDates();
    setMatrix();
    const int code = openDialog(0, true);
    // The pointers refer to the caller's variables; cleared here, they keep a later collectData
    // from writing to them, as it returns when time_start is null.
    time_start = time_end = zeitraum_ = jahr_ = nullptr;
    return code;
}

void ClZeitraum::showDates()
{
    // Without the blockers, setting the first date would call changeDate with the new start and
    // the old end, and turn the chosen month or quarter into a range.
    const QSignalBlocker a(vonDate), b(bisDate);
    vonDate->setDate(qdateOfDayNumber(edit_->start()));
    bisDate->setDate(qdateOfDayNumber(edit_->end()));
}

// The sender tells which control the row belongs to; for the year list the row is unused and the
// year comes from the item data.
void ClZeitraum::calcDates(QObject* sender, int row)
{
    if (!edit_) return;
    if (sender == monatMatrix) edit_->chooseMonth(row);
    else if (sender == quartalMatrix) edit_->chooseQuarter(row);
    else if (sender == jahrPopup) edit_->chooseYear(jahrPopup->currentData().toInt());
    showDates();
    // The click has already toggled the cell, so a second click on the chosen month would leave it
    // unchecked; setting the cells from edit_ puts that right.
    setMatrix();
}

void ClZeitraum::changeDate()
{
    if (!edit_) return;
    // The fields are not written back here, so the user's typing in them is not disturbed; only
    // the cells follow.
    edit_->changeDates(dayNumberOfQDate(vonDate->date()), dayNumberOfQDate(bisDate->date()));
    setMatrix();
}

void ClZeitraum::setMatrix()
{
    if (!edit_) return;
    const PeriodEdit::Matrix m = edit_->matrix();
    selectOnly(monatMatrix, m.monthRow);
    selectOnly(quartalMatrix, m.quarterRow);
}

void ClZeitraum::collectData()
{
    if (!edit_ || !time_start) return;
    *time_start = edit_->start();
    *time_end = edit_->end();
    *zeitraum_ = edit_->code();
    *jahr_ = jahrPopup->currentData().isValid() ? jahrPopup->currentData().toLongLong() : edit_->year();
    // A hidden choice keeps the setting as it was.
    if (umsatzShown_) prefSetLong(KEY("CalcBestell"), umsatzPopup->currentIndex());
}

void ClZeitraum::heute()
{
    if (!edit_) return;
    const bool option = uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier);
    // edit_ is changed before the redraw, and ok() comes last because it copies the values out and
    // closes.
    edit_->today(todayDayNumber(), option);
    showDates();
    setMatrix();
    ok();
}

void ClZeitraum::alle()
{
    if (!edit_) return;
    edit_->all();
    showDates();
    setMatrix();
    ok();
}

void ClZeitraum::ok()
{
    // Must run before the base ok(), while openZeitraum is still waiting and the pointers are set.
    collectData();
    ClDialog::ok();
}
