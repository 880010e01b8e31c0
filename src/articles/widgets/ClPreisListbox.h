#pragma once
#include "articles/picklists/PriceRowChoices.h"
#include "framework/widgets/ClListbox.h"

#include <memory>

class Persons;
class QComboBox;
class QLabel;
class QLineEdit;

// The sale price rows of one article: the five levels and the prices of one
// customer or person group each, with threshold and discount, and the margin
// of the marked row. Whom a row is for is chosen in the pop-up above the
// table; its items name persons and groups by Link (with an explicit
// "Allgemein"), so a re-sort while the box is open cannot misplace a choice.
class ClPreisListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPreisListbox(Persons& pers, QWidget* parent = nullptr);
    ~ClPreisListbox() override;

    // Runs the list modally on the article's rows; answers whether they changed.
    bool openPreisBox(Dict& article);
    // The persons the pop-up lists below its customers: those the person list
    // shows (all persons while no person list is open).
    void setShownPersons(std::vector<Link> links) { shown_ = std::move(links); }

    void calcGewinnspanne();
    void changeGewinnspanne(bool fromPercent);
    void changePerson(int popupIndex);
    const std::vector<PriceChoice>& choices() const { return choices_; }

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    void didAwake() override;
    bool shouldEdit(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    class Cells;
    int selectedRow() const;
    Dict rowDict(int storeIndex) const;
    void fillPopup();
    Persons* pers_;
    // "kundePopup", "spanneTxt", "spanneEuroField", "spanneProzField".
    QComboBox* kundePopup = nullptr;
    QLabel* spanneTxt = nullptr;
    QLineEdit* spanneEuroField = nullptr;
    QLineEdit* spanneProzField = nullptr;
    std::optional<Dict> article_;
    std::vector<PriceChoice> choices_;
    std::vector<Link> shown_;
    bool noCalc_ = false;
    std::unique_ptr<Cells> cells_;
};
