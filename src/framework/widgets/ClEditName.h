#pragma once
#include "framework/widgets/ClDialog.h"

class QLineEdit;

// The name question: the field shows the given name for editing.
class ClEditName : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditName(QWidget* parent = nullptr);
    QLineEdit* nameField = nullptr;
    // How the question was left and the edited name; on Cancel the name given.
    DialogAnswer<QString> open(const QString& name);

private:
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
};
