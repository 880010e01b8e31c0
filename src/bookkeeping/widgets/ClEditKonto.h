#pragma once
#include "bookkeeping/accountlist/KontoEdit.h"
#include "framework/widgets/ClDialog.h"

class Books;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

// The dialog of one account. A money account has its opening balance with
// its currency and the private-money check; a contra account its private
// share, VAT rate and income check. OK refuses an account number that is
// missing or that another account holds; the pure input-VAT account keeps
// its name, group, VAT and share. Cancel removes a new account again. Its
// fields carry object names ("bezeichnungField", "kontoNrField", ...).
class ClEditKonto : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditKonto(Books& books, QWidget* parent = nullptr);

    // Opens the account at the index (row: its row in the list, -1 for none)
    // modally; answers the exit code.
    int openKonto(int index, int64_t row, bool newEntry);
    KontoEdit& edit() { return edit_; }

    void ok() override;
    void cancel() override;

    QLineEdit* bezeichnungField = nullptr;
    QLineEdit* abkuerzungField = nullptr;
    QCheckBox* hideCheck = nullptr;
    QLineEdit* kontoNrField = nullptr;
    QComboBox* gruppePopup = nullptr;
    QLabel* privatanteilTxt = nullptr;
    QLineEdit* privatanteilField = nullptr;
    QLabel* privatanteilTxt2 = nullptr;
    QLabel* anfangsstandTxt = nullptr;
    QLineEdit* anfangsstandField = nullptr;
    QComboBox* waehrungPopup = nullptr;
    QLabel* mwstTxt = nullptr;
    QComboBox* mwstPopup = nullptr;
    QCheckBox* privatkontoCheck = nullptr;
    QCheckBox* einnahmekontoCheck = nullptr;
    QLineEdit* bemerkungField = nullptr;
    QPlainTextEdit* textView = nullptr;
    QCheckBox* inaktivCheck = nullptr;
    QCheckBox* ignoreCheck = nullptr;
    QGroupBox* ilviBox = nullptr;
    QLineEdit* fondAnteileField = nullptr;
    QLineEdit* wknField = nullptr;

private:
    KontoEdit::Fields readFields() const;

    Books& books_;
    KontoEdit edit_;
    QFormLayout* form_ = nullptr;
    QString shownInfo_;
};
