#pragma once
#include "framework/widgets/ClDialog.h"

#include <functional>
#include <vector>

class ArticleStore;
class ListState;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// Gives the marked articles an individual price for the customer marked in
// the person list, or for the person group its group filter shows: a
// discount on one of the levels.
class ClZusatzRabatt : public ClDialog {
    Q_OBJECT
public:
    explicit ClZusatzRabatt(QWidget* parent = nullptr);

    QLabel* headerTxt = nullptr;
    QComboBox* basisVkPopup = nullptr;  // data 0..4 = VK1..VK5
    QLineEdit* rabbatField = nullptr;
    QCheckBox* gruppeCheck = nullptr;

    // The person list's state, asked afresh on every change of the group box.
    using PersonListOf = std::function<const ListState*()>;
    int openZusatzRabatt(ArticleStore& store, const std::vector<Dict>& articles, PersonListOf personList);
    void changeGroup();
    void ok() override;
    int64_t persLink() const { return persLink_; }

private:
    ArticleStore* store_ = nullptr;
    std::vector<Dict> articles_;
    PersonListOf personList_;
    int64_t persLink_ = 0;
};
