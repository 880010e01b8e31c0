#pragma once
#include "bookkeeping/import/BookingImport.h"
#include "framework/widgets/ClDialog.h"

class Books;
class QComboBox;
class QLabel;
class QTableWidget;

// What a booking import would book, before anything is: every line of the
// file with its fields, accounts and number, the lines that cannot be booked
// in red with the reason, and the encoding the file is read in. "Buchen"
// ("okButton") is offered only while no line is faulty; Cancel, which Return
// answers, books nothing.
class ClBuchImport : public ClDialog {
    Q_OBJECT
public:
    ClBuchImport(Books& books, QWidget* parent = nullptr);

    // Shows the file's lines; the exit code of the run (ExitOk: book the plan).
    int openImport(const QString& path, bool keepNumbers);
    const ImportPlan& plan() const { return plan_; }

    QComboBox* encodingPopup = nullptr;
    QTableWidget* lineTable = nullptr;
    QLabel* summaryTxt = nullptr;

    void ok() override;
    void showDialog(const DialogButtons& buttons, bool modal) override;

private:
    void readFile();
    void showDefault();

    Books& books_;
    QString path_;
    bool keepNumbers_ = false;
    ImportPlan plan_;
};
