#pragma once
#include "framework/widgets/ClDialog.h"

class QLineEdit;

// The receivables summary: net and gross of the open delivery notes,
// invoices and reminders (receivables), of the purchase orders and credit
// notes (liabilities) and their difference, in the main currency. The
// difference shows red while it is below zero.
class ClForderungen : public ClDialog {
    Q_OBJECT
public:
    explicit ClForderungen(QWidget* parent = nullptr);

    QLineEdit *liefNettoField = nullptr, *liefBruttoField = nullptr;
    QLineEdit *rechNettoField = nullptr, *rechBruttoField = nullptr;
    QLineEdit *mahnNettoField = nullptr, *mahnBruttoField = nullptr;
    QLineEdit *forderungNettoField = nullptr, *forderungBruttoField = nullptr;
    QLineEdit *bestellNettoField = nullptr, *bestellBruttoField = nullptr;
    QLineEdit *gutNettoField = nullptr, *gutBruttoField = nullptr;
    QLineEdit *verbindlichkeitenNettoField = nullptr, *verbindlichkeitenBruttoField = nullptr;
    QLineEdit *differenzNettoField = nullptr, *differenzBruttoField = nullptr;

    // Sums the company's documents, shows them and runs modally; the exit code.
    int openForderungen();
};

ClForderungen* forderungenDialog();
void resetForderungenDialog();
