#pragma once
#include "framework/widgets/ClDialog.h"

class QLineEdit;

// The dialog that makes a new company of a list entry: OK makes a folder of
// that name inside the current company's data folder, "Vorhandener Ordner …"
// takes an existing data folder.
class ClMandant : public ClDialog {
    Q_OBJECT
public:
    explicit ClMandant(QWidget* parent = nullptr);

    QLineEdit* nameField = nullptr;
    QString newMandantPath;
    // OK made newMandantPath (it was not there before).
    bool madeFolder = false;

    // Runs the dialog on the company entry; answers its exit code.
    int openMandant(Dict mandant);
    void ok() override;
    void chooseFolder();

private:
    void addMandant();
    using ClDialog::open;  // QDialog's: this dialog opens through openMandant

    Dict mandant_;
};
