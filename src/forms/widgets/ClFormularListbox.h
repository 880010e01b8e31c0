#pragma once
#include "framework/widgets/ClListbox.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The form layouts of the documents ("FormularFormatArray"), shown for one
// document kind at a time: their names, the background PDFs of page 1 and of
// pages 2 to n per layout, and the company's common background graphics. An
// ordinary window that edits the documents' array in place; its changes mark
// the documents file changed.
class ClFormularListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClFormularListbox(QWidget* parent = nullptr);
    ~ClFormularListbox() override;

    // Shows the layouts of the running company for that document kind (0 to 12).
    void openFormateBox(int64_t kind);
    int64_t formularArt() const { return formularArt_; }

    void newEntry() override;
    void editEntry() override;
    void deleteEntry() override;
    void doubleClick(int row) override;
    // Nothing to undo: the list edits the documents' array directly.
    void cancel() override {}

    void changeFormArt(int popupIndex);
    void changeUseGrafik(int page);
    void chooseGrafik(int page);
    void changeOwnKindName();
    void changeNoPrintLogo();

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    InfoLine infoLine() override;
    void didAwake() override;
    bool shouldEdit(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    class Cells;
    int storeIndex(int row) const;
    void layoutChanged(int storeIndex);
    // Asks for the PDF of page 1 or of pages 2 to n; empty when cancelled.
    QString askForGraphic(int page);
    void setGraphicOfRow(int storeIndex, int page, const QString& how);
    void showCommonGraphics();
    void editNameOfLastRow();

    int64_t formularArt_ = 4;
    // "useGrafik1Check", "chooseGrafik1Button", "grafikPath1Field", the same
    // with 2, "formularArtPopup", "ownKindNameCheck", "noPrintLogoCheck".
    QCheckBox* useGrafik1Check = nullptr;
    QPushButton* chooseGrafik1Button = nullptr;
    QLineEdit* grafikPath1Field = nullptr;
    QCheckBox* useGrafik2Check = nullptr;
    QPushButton* chooseGrafik2Button = nullptr;
    QLineEdit* grafikPath2Field = nullptr;
    QComboBox* formularArtPopup = nullptr;
    QCheckBox* ownKindNameCheck = nullptr;
    QCheckBox* noPrintLogoCheck = nullptr;
    std::unique_ptr<Cells> cells_;
};
