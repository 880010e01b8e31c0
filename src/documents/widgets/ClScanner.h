#pragma once
#include "documents/batch/BarcodeScan.h"
#include "framework/widgets/ClMyWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The bar-code window: a scanner types a code into the code field and ends
// it with Return; the article found waits until another is scanned (the
// same one again counts up its quantity) and then goes into the front
// document window as a line. "Übernehmen" takes the current article now.
class ClScanner : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClScanner(QWidget* parent = nullptr);

    QLabel* artklBezeichField = nullptr;
    QLabel* EAN_ISBNTxt = nullptr;
    QLineEdit* EAN_ISBNField = nullptr;
    QLabel* anzahl = nullptr;
    QPushButton* moveButton = nullptr;

    // Shows the window with nothing waiting, quantity 1, the focus in the code field.
    void openScanner();
    // One scanned code (Return in the code field).
    void ok();
    // Takes the article of the code now.
    void move();

    const BarcodeScan& scan() const { return scan_; }

private:
    void handle(bool fromScan);
    void showState();
    BarcodeScan scan_;
};

ClScanner* scannerWindow();
void resetScannerWindow();
