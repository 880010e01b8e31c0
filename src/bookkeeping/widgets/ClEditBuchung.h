#pragma once
#include "bookkeeping/edit/BookingEdit.h"
#include "contacts/widgets/ClRecordDialog.h"

#include <QPointer>

class Books;
class ClBase;
class ClMyDatePicker;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The dialog of one booking: text, amounts kept in step with the VAT rate,
// date, number, the money account and the contra account (or, for a
// transfer, a second money account) from two tables, and the rest of the
// booking's fields. OK, Next and Previous check the number and store through
// BookingEdit; Next and Previous step through the rows of the list window
// that opened it. Its fields carry object names ("nameField", "bruttoField",
// "nettoField", "mwstPopup", "datumField", "nrField", "geldTable",
// "gegenTable", "umbuchungPopup", "kontoNrField", ...).
class ClEditBuchung : public ClRecordDialog {
    Q_OBJECT
public:
    // With recurring the dialog edits the rules: their final booking day, interval and last posting.
    explicit ClEditBuchung(Books& books, QWidget* parent = nullptr, bool recurring = false);

    // The list whose rows Next and Previous step through (none: the dialog closes at the end).
    void setList(ClBase* list) { list_ = list; }
    BookingEdit& edit() { return edit_; }

    // Opens the booking at the index (row: its row in the list, -1 for none)
    // modally; true when it was left other than with OK.
    bool openBuchung(int index, int64_t row, bool newEntry, const QString& title = QString());

    int collectData(bool ask) override;
    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;

    QLineEdit* nameField = nullptr;
    QLineEdit* bruttoField = nullptr;
    QLineEdit* nettoField = nullptr;
    QComboBox* mwstPopup = nullptr;
    QComboBox* waehrungPopup = nullptr;
    ClMyDatePicker* datumField = nullptr;
    QLabel* weekdayTxt = nullptr;
    QLineEdit* nrField = nullptr;
    QComboBox* intervalPopup = nullptr;       // rules only
    ClMyDatePicker* lastBuchDate = nullptr;   // rules only: "RegelLastBuchDate"
    QCheckBox* haushaltCheck = nullptr;
    QCheckBox* noGeldKtoCheck = nullptr;
    QCheckBox* remindCheck = nullptr;
    ClMyDatePicker* remindDate = nullptr;
    QLabel* faktLinkTxt = nullptr;
    QLineEdit* anteileField = nullptr;
    QLineEdit* kursField = nullptr;
    QComboBox* umbuchungPopup = nullptr;
    QTableWidget* geldTable = nullptr;
    QLabel* geldKontoTxt = nullptr;
    QTableWidget* gegenTable = nullptr;
    QLineEdit* kontoNrField = nullptr;
    QLabel* gegenKontoTxt = nullptr;
    QPlainTextEdit* remarkField = nullptr;
    QPushButton* voreinstellungButton = nullptr;

protected:
    RecordStore& sortedStore() override;
    bool openNeighbour(int64_t row, int delta, bool wasNew, bool modal) override;

private:
    void fillTable(QTableWidget* table, const std::vector<int>& rows, int selected);
    void showAccounts();
    void setEditWerte();
    void readFields();
    void changeBrutto();
    void changeNetto();
    void changeMwstsatz();
    void changeUmbuchung();
    void changeKontoNr();
    void redisplayList();
    void saveAppointment();

    Books& books_;
    BookingEdit edit_;
    QPointer<ClBase> list_;
    bool noRowChange_ = false;
    bool sortNow_ = true;
};
