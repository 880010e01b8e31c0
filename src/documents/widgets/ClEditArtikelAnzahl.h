#pragma once
#include "documents/edit/LineEdit.h"
#include "framework/widgets/ClDialog.h"

#include <array>
#include <cstdint>
#include <vector>

class ClMyDatePicker;
class ClMyImageView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class RichTextField;

// The line editor: quantity (per day with the days of a time-based line),
// the unit price from the article's price levels, a supplier's purchase price
// or typed net or gross, VAT, discount, designation, line text or one of the
// article's info texts, remark, page break, the rental period and, for
// reminders, a default-interest line. It edits a working copy of the line
// (documents/edit/LineEdit) and steps through the document's lines with Next
// and Previous. One instance for the program, always modal.
class ClEditArtikelAnzahl : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditArtikelAnzahl(QWidget* parent = nullptr);

    // ---- Outlets
    QCheckBox* newPageCheck = nullptr;
    QLabel* ArtikelNrTxt = nullptr;
    QLineEdit* bezeichnungField = nullptr;
    QComboBox* infotextPopup = nullptr;
    RichTextField* textView = nullptr;
    QWidget* preisAnzahlBox = nullptr;
    QLabel *bestandTxt = nullptr, *sollTxt = nullptr, *bestelltTxt = nullptr, *auftragTxt = nullptr;
    QWidget* vkBox = nullptr;
    std::array<QPushButton*, 5> vkButtons{};
    std::array<QLabel*, 5> anzahlTxt{};  // slot 0 is not used
    QComboBox* ekPopup = nullptr;
    QLabel* nettoBruttoTxt = nullptr;
    QLineEdit *nettoField = nullptr, *nettoRabattField = nullptr, *bruttoField = nullptr, *bruttoRabattField = nullptr;
    QLineEdit* rabattField = nullptr;
    QCheckBox *noRabattCheck = nullptr, *manuellCheck = nullptr;
    QComboBox* mwstPopup = nullptr;
    QLineEdit* anzahlField = nullptr;
    std::vector<QToolButton*> anzahlButtons;  // quick quantities: tag = quantity - 1
    QWidget* zinsenBox = nullptr;
    QPushButton* zinsenButton = nullptr;
    QLabel* zinsenTxt = nullptr;
    QLineEdit* zinsenField = nullptr;
    QWidget* zeitraumBox = nullptr;
    ClMyDatePicker *beginDate = nullptr, *endeDate = nullptr;
    QLabel* preiseinheitField = nullptr;
    QLabel* tageTxt = nullptr;
    QLineEdit* tageField = nullptr;
    ClMyImageView* imageView = nullptr;
    QLineEdit* bemerkField = nullptr;
    QPushButton* stammdatenButton = nullptr;

    LineEdit& edit() { return edit_; }

    // Opens on line `index` of document fPos (disp: the line's first row in
    // the document window, -1 none); true when it was left other than with
    // OK, also when it could not open.
    bool openEditor(int fPos, int64_t index, int disp, bool newEntry);

    void setFields();
    void showWerte(bool recompute);

    // ---- Actions
    void changeInfotext(int tag);
    void setVK(int level);
    void setEK(int supplier);
    void changeMwst(int slot);
    void changeNetto();
    void changeBrutto();
    void changeRabatt();
    void changeManuell();
    void changeAnzahl();
    void setAnzahl(int tag);
    void changeBegin();
    void calcZinsen();
    void stammdaten();

    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;

private:
    void typeLikeTheForm();
    void buildForm();
    QWidget* buildTextPart();
    QWidget* buildPricePart();
    QWidget* buildSidePart();
    // Reads the fields and stores the line: 0 stored, 1 the editor stays
    // open, 2 the line is gone (the editor closes as Cancel).
    int collectData();
    void showFigures(const LinePriceFigures& f);
    // The step to the line `delta` away; false at either end.
    bool openNeighbour(int delta);
    void step(uint8_t exitCode, int delta);
    bool begin(int fPos, int64_t index, bool newEntry);

    LineEdit edit_;
    bool filling_ = false;
};

// The program's line editor, made on first use (openLineEditor opens it).
ClEditArtikelAnzahl* lineEditor();
// Deletes it (the tests, between cases).
void resetLineEditor();
