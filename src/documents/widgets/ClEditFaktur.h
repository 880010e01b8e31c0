#pragma once
#include "documents/edit/HeaderEdit.h"
#include "framework/widgets/ClDialog.h"

#include <array>
#include <functional>

class ClMyDatePicker;
class DialogAttachments;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RichTextField;

// The header dialog of a document: the date of each kind, the numbers, value
// date and reminder, the processing flags, the discount, the sums and down
// payments, the repetition interval, the references, remark, info text, shop
// order id and the attachments. It edits a working copy (HeaderEdit) and
// writes it on OK; Cancel and the close box leave the document as it was.
// One instance for the program (openEditFakt).
class ClEditFaktur : public ClDialog {
    Q_OBJECT
public:
    // The kinds the dialog offers (0 to 10; the spare kinds are not offered).
    static constexpr int shownKinds = 11;

    explicit ClEditFaktur(QWidget* parent = nullptr);
    ~ClEditFaktur() override;

    // Fills the dialog with document fPos and runs it modally; true when it
    // was left other than with OK (also when it did not open). With the row
    // `disp` of the document list (0 and up) Next and Previous step through
    // that list's rows.
    bool openEditFakt(int fPos, int disp, bool newEntry);

    // The document list the dialog steps through: the table index of the
    // document in a row (-1 outside the rows) and the selection of a row.
    struct ListRows {
        std::function<int(int64_t row)> indexOfRow;
        std::function<void(int64_t row)> markRow;
    };
    static void setListRows(ListRows rows);

    // ---- Outlets (object names as the members, for the tests)
    std::array<QCheckBox*, shownKinds> checkTab{};
    std::array<ClMyDatePicker*, shownKinds> dateTab{};
    std::array<QPushButton*, shownKinds> pdfTab{};
    QCheckBox *valutaCheck = nullptr, *remindCheck = nullptr;
    QLabel *valutaWeekdayTxt = nullptr, *remindWeekdayTxt = nullptr;
    ClMyDatePicker *valutaDate = nullptr, *remindDate = nullptr;
    QLineEdit *rechNrField = nullptr, *faktNrField = nullptr, *buchNrField = nullptr, *kundNrField = nullptr;
    QLabel* kundeNameTxt = nullptr;
    QCheckBox *gebuchtCheck = nullptr, *lagerSubCheck = nullptr, *lagerAddCheck = nullptr, *erledigtCheck = nullptr,
              *gedrucktCheck = nullptr, *faxCheck = nullptr, *emailCheck = nullptr, *autorBezahltCheck = nullptr,
              *vertreterBezahltCheck = nullptr;
    QLineEdit* intervalField = nullptr;
    QComboBox* intervalPopup = nullptr;
    QCheckBox* rabattCheck = nullptr;
    QLineEdit* rabattField = nullptr;
    QLabel *rabattTxt = nullptr, *nettoSumTxt = nullptr, *bruttoSumTxt = nullptr, *anzahlungTxt = nullptr;
    QLineEdit *ihrZeichenField = nullptr, *unserZeichenField = nullptr, *bemerkField = nullptr, *shopIdField = nullptr;
    RichTextField* textView = nullptr;
    QPushButton* anhangButton = nullptr;

    HeaderEdit& edit() { return edit_; }

    // ---- Actions
    void changeFormArt(int kind);
    void changeRabatt();
    void setValuta();
    void setReminder();
    void openPdf(int kind);
    void openAnhang();

    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;

private:
    // Stores like OK, then shows the document of the row `delta` away.
    void step(uint8_t exitCode, int delta);
    // The fields as the logic takes them, stored; false when the dialog stays or was closed.
    bool storeInput();
    void buildForm();
    void fillFields();
    void showKind(int kind);
    // The fields as the logic takes them; false (said, with the focus) when a number does not fit.
    bool collectInput(HeaderInput& in);

    HeaderEdit edit_;
    DialogAttachments* attachments_ = nullptr;
};

// The program's header dialog, made on first use; resetEditFakturDialog
// deletes it (tests, the end of the program).
ClEditFaktur* editFakturDialog();
void resetEditFakturDialog();
