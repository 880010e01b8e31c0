#pragma once
#include "framework/widgets/ClDialog.h"

#include <array>
#include <vector>

class ArticleStore;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Changes the sale price levels and purchase prices of the marked articles by
// a percentage or an amount, optionally rounded to end digits.
class ClChangePrice : public ClDialog {
    Q_OBJECT
public:
    explicit ClChangePrice(QWidget* parent = nullptr);

    QLabel* headerTxt = nullptr;
    QComboBox* basisPopup = nullptr;       // data 0 itself, 1 purchase price, 2 VK1
    std::array<QCheckBox*, 5> vkChecks{};  // vk1Check .. vk5Check
    QCheckBox* ekCheck = nullptr;
    QRadioButton* mulRadio = nullptr;      // the percentage (row 0 of the matrix)
    QRadioButton* addRadio = nullptr;      // the amount (row 1)
    QLineEdit* mulField = nullptr;
    QLineEdit* addField = nullptr;
    QCheckBox* roundCheck = nullptr;
    std::array<QRadioButton*, 3> roundRadios{};  // up, nearest, down
    QComboBox* roundPopup = nullptr;
    QLineEdit* endziffernField = nullptr;

    // Runs on the articles (the marked ones) and their number; the exit code.
    int openChangePrice(ArticleStore& store, const std::vector<Dict>& articles);
    void changeEndziffern(int64_t tag);
    void ok() override;

private:
    ArticleStore* store_ = nullptr;
    std::vector<Dict> articles_;
};
