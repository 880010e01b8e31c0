#pragma once
#include "bookkeeping/afa/AfaEdit.h"
#include "framework/widgets/ClDialog.h"

class Books;
class ClMyDatePicker;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The dialog of one depreciation entry: description, purchase day, net and
// gross price with the VAT kept in step, currency, years, the account it was
// paid from, the names and groups of the two accounts the set-up makes, and
// the set-up itself ("Konten anlegen", offered until it was done once). Its
// fields carry object names ("nameField", "kaufdatumField", "nettoField",
// "bruttoField", "mwstBetragField", "mwstPopup", "waehrungPopup",
// "jahreField", "vonKontoPopup", "geldNameField", "geldGruppePopup",
// "gegenNameField", "gegenGruppePopup", "remarkField", "kontenAnlegenButton").
class ClEditAfA : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditAfA(Books& books, QWidget* parent = nullptr);

    AfaEdit& edit() { return edit_; }

    // Opens the entry at the index (row: its row in the list, -1 for none)
    // modally; the exit code.
    int openAfA(int index, int row, bool newEntry);

    // 0 stored or nothing to store, 1 the dialog stays open (a message said why).
    int collectData();
    void createKonten();
    void ok() override;
    void cancel() override;

    QLineEdit* nameField = nullptr;
    ClMyDatePicker* kaufdatumField = nullptr;
    QLineEdit* nettoField = nullptr;
    QLineEdit* bruttoField = nullptr;
    QLineEdit* mwstBetragField = nullptr;
    QComboBox* mwstPopup = nullptr;
    QComboBox* waehrungPopup = nullptr;
    QLineEdit* jahreField = nullptr;
    QComboBox* vonKontoPopup = nullptr;
    QLineEdit* geldNameField = nullptr;
    QComboBox* geldGruppePopup = nullptr;
    QLineEdit* gegenNameField = nullptr;
    QComboBox* gegenGruppePopup = nullptr;
    QPlainTextEdit* remarkField = nullptr;
    QPushButton* kontenAnlegenButton = nullptr;

private:
    void showAmounts();
    void changeNetto();
    void changeBrutto();
    void changeMwstsatz();
    void fillGroups(QComboBox* popup, bool money, int32_t selected);
    void redisplayList();

    Books& books_;
    AfaEdit edit_;
};
