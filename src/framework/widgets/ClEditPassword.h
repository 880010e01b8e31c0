#pragma once
#include "framework/widgets/ClDialog.h"

#include <optional>

class QLineEdit;

// The password question: an empty field that shows no characters. The text
// goes to the caller only; it is neither kept nor written anywhere.
class ClEditPassword : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditPassword(QWidget* parent = nullptr);
    QLineEdit* passwordField = nullptr;
    // The text entered; nil on Cancel.
    std::optional<QString> openPassword();
};
