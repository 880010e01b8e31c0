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
    // The data folder of the new company, and whether OK made it (it was not there before).
    struct Folder {
        QString path;
        bool made = false;
    };
    // Runs the dialog on the company entry; answers its exit and the folder.
    DialogAnswer<Folder> openMandant(Dict mandant);
    void ok() override;
    void chooseFolder();

private:
    void addMandant();
    using ClDialog::open;  // QDialog's: this dialog opens through openMandant

    Dict mandant_;
    Folder folder_;
};
