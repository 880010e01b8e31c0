#pragma once
#include "core/values/Values.h"
#include "framework/widgets/ClDialog.h"

class DictStore;
class QLineEdit;
class QTextEdit;

// The editor of one mail text of the company's list ("OskerEmailArray"): its
// subject and its text. OK writes both into the entry and marks it changed
// for saving and for the other machines; Cancel leaves it as it was.
class ClOskerEmailBox : public ClDialog {
    Q_OBJECT
public:
    explicit ClOskerEmailBox(QWidget* parent = nullptr);

    QLineEdit* subjectField = nullptr;
    QTextEdit* textView = nullptr;

    // Edits the entry of the list's store; true after OK.
    bool openEmailTextBox(DictStore& store, const Dict& entry);
    // The same for an entry of the company's list (the header dialog's).
    bool openEmailTextBox(const Dict& entry);
    void ok() override;

private:
    DictStore* store_ = nullptr;
    Dict entry_;
};

ClOskerEmailBox* oskerEmailBox();
void resetOskerEmailBox();
