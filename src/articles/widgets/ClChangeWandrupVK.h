#pragma once
#include "framework/widgets/ClDialog.h"

#include <array>
#include <vector>

class ArticleStore;
class QLabel;
class QLineEdit;

// Sets the sale price levels of the selected articles from their purchase
// price and a markup per level kept in the settings ("WandrupVK1Proz" ..).
class ClChangeWandrupVK : public ClDialog {
    Q_OBJECT
public:
    explicit ClChangeWandrupVK(QWidget* parent = nullptr);

    QLabel* headerTxt = nullptr;
    std::array<QLineEdit*, 5> prozFields{};  // vk1ProzField .. vk5ProzField

    // Runs on the articles of the selected rows; the exit code.
    int openChangePrice(ArticleStore& store, const std::vector<Dict>& articles);
    void ok() override;

private:
    ArticleStore* store_ = nullptr;
    std::vector<Dict> articles_;
};
