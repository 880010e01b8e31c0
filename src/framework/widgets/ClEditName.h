#pragma once
#include "framework/widgets/ClDialog.h"

class QLineEdit;

// The name question: the field shows the given name for editing.
class ClEditName : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditName(QWidget* parent = nullptr);
    QLineEdit* nameField = nullptr;
    // The edited name; on Cancel the name given.
    QString open(const QString& name);

private:
    using ClDialog::open;  // QDialog's: this dialog opens through its own open
};
