#pragma once
#include "framework/widgets/ClDialog.h"

#include <vector>

class QLabel;

// The value of the marked articles' stock at purchase and at sale prices.
class ClWarenwert : public ClDialog {
    Q_OBJECT
public:
    explicit ClWarenwert(QWidget* parent = nullptr);

    QLabel* ekNettoTxt = nullptr;
    QLabel* ekBruttoTxt = nullptr;
    QLabel* vk1NettoTxt = nullptr;
    QLabel* vk1BruttoTxt = nullptr;
    QLabel* negativTxt = nullptr;

    // Shows the sums of the articles; answers the exit code.
    int openWarenwert(const std::vector<Dict>& articles);
};
