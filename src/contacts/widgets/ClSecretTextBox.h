#pragma once
#include "framework/widgets/ClDialog.h"

class RichTextField;

// The protected text of a person ("SecretText"), behind the master password
// (the caller asks for it). It runs modally on the person dialog's working
// copy: OK takes the text into it (an empty text removes the key), Cancel
// leaves it as it was.
class ClSecretTextBox : public ClDialog {
    Q_OBJECT
public:
    explicit ClSecretTextBox(QWidget* parent = nullptr);

    RichTextField* textView = nullptr;
    bool okPressed = false;

    // True when closed with OK.
    bool openSecretTextBox(Dict& person);
    void ok() override;

private:
    Dict person_;
};
