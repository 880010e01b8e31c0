#pragma once
#include "framework/widgets/ClDialog.h"

class QLineEdit;
class RichTextField;

// The protected text of a person, behind the master password (the caller
// asks for it) and, where the user gives one, a password of its own that
// seals it (contacts/store/SecretText). It runs modally on the person
// dialog's working copy: OK takes the text into it (an empty text removes
// it), Cancel leaves it as it was; a sealed text opens only with its
// password, and a wrong one leaves the record untouched.
class ClSecretTextBox : public ClDialog {
    Q_OBJECT
public:
    explicit ClSecretTextBox(QWidget* parent = nullptr);

    RichTextField* textView = nullptr;
    QLineEdit* passwordField = nullptr;  // the text's own password; empty: none

    // True when closed with OK.
    bool openSecretTextBox(Dict& person);
    void ok() override;

private:
    bool okPressed_ = false;
    Dict person_;
    RichText openedText_;
    QString openedPassword_;
};
