#pragma once
#include "framework/widgets/ClDialog.h"

class QCheckBox;
class QLineEdit;

// The merge settings asked before documents are merged: whether heading
// lines go before the lines of every merged document, and their three form
// texts with placeholders ("UseConflateText", "ConflateText").
class ClZusammenfassen : public ClDialog {
    Q_OBJECT
public:
    explicit ClZusammenfassen(QWidget* parent = nullptr);

    QCheckBox* withHeaderCheck = nullptr;
    QLineEdit* header1Field = nullptr;
    QLineEdit* header2Field = nullptr;
    QLineEdit* header3Field = nullptr;

    // 0 OK (the settings are stored), 1 Cancel.
    int openZusammenfassen();
    void changeWithHeader();
    void ok() override;
};

ClZusammenfassen* zusammenfassenDialog();
void resetZusammenfassenDialog();
