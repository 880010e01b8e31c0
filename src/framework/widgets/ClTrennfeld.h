#pragma once
#include "framework/widgets/ClDialog.h"

class QButtonGroup;
class QLabel;
class QPushButton;

// The question of a text import: which character separates the fields
// (comma, tab, semicolon), with the caller's question and two answers of its
// own ("Neue" and "Alte" numbers). The choice becomes the list separator
// (g.listSeparator) with either answer; Cancel leaves it.
class ClTrennfeld : public ClDialog {
    Q_OBJECT
public:
    explicit ClTrennfeld(QWidget* parent = nullptr);
    QButtonGroup* trennMatrix = nullptr;  // ids: rows 0 comma, 1 tab, 2 semicolon
    QLabel* lineTxt = nullptr;
    QPushButton* but2 = nullptr;  // neueNr: 5
    QPushButton* but3 = nullptr;  // alteNr: 4

    // 1 Cancel, 5 but2, 4 but3. An empty title hides but2.
    int openTrennfeld(const QString& question, const QString& but2Title, const QString& but3Title);
    void alteNr();
    void neueNr();
    void readFields();
    void showDialog(const DialogButtons& buttons, bool modal) override;
};
