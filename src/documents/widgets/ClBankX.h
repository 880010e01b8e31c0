#pragma once
#include "documents/sepa/BankHandover.h"
#include "framework/widgets/ClDialog.h"

class ClMyDatePicker;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// The settings of a hand-over to the banking program and the question whether
// to hand the marked documents over: the target program, the sub-type, the
// own account, the creditor id, the three purpose templates and, when all
// marked documents fall due on the same day, that day as the common
// execution date (otherwise each document goes with its own).
class ClBankX : public ClDialog {
    Q_OBJECT
public:
    explicit ClBankX(QWidget* parent = nullptr);

    QComboBox* appPopup = nullptr;      // tag 0 Bank X Pro, 1 MacGiro
    QComboBox* subTypPopup = nullptr;   // the sub-type code as tag
    QLineEdit* kontoField = nullptr;
    QLineEdit* glaeubigerIdField = nullptr;
    QLineEdit* zweckField = nullptr;
    QLineEdit* zweckGutField = nullptr;
    QLineEdit* zweckEinkaufField = nullptr;
    QLabel* anzahlTxt = nullptr;
    QWidget* transferDateBox = nullptr;
    ClMyDatePicker* transferDate = nullptr;
    QGroupBox* bankXBox = nullptr;      // what only Bank X Pro is told
    bool showDatePicker = false;
    bool macGiro = false;

    // Fills the dialog for the numbers of direct debits and transfers and the
    // common due day (0: they differ, no picker) and runs it: the exit code.
    int edit(int lastAnz, int gutAnz, int64_t commonDay);
    // The target program from the pop-up into "BankXMacGiro".
    void changeApp();
    // Stores the settings and closes the dialog with OK.
    void ok() override;

    // The settings as the fields hold them, and the execution day chosen (0: each its own).
    BankXSettings settings() const;
    int64_t executionDay() const;
};

ClBankX* bankXBox();
void resetBankXBox();
