#pragma once
#include "framework/widgets/ClDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The subject and the extra attachments of a batch of mails, and whether the
// mail program sends them at once or keeps them as drafts. The subject is
// kept in "EmailSubject"; the attachments stay chosen for later batches until
// they are removed here, and their names are always shown.
class ClEMailBetreff : public ClDialog {
    Q_OBJECT
public:
    explicit ClEMailBetreff(QWidget* parent = nullptr);

    QLineEdit* betreffField = nullptr;
    QLabel* attachTxt = nullptr;
    QPushButton* chooseButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* sofortButton = nullptr;  // OK is "Als Entwurf", the safe one

    // 0 OK (the flag says whether to send at once), 1 Cancel.
    int open(bool* sofort);

    void chooseAttach();
    void deleteAttach();
    void sofortSenden();
    void entwurf();
    void ok() override { entwurf(); }

private:
    using ClDialog::open;
    void finishWith(bool sofort);
    void showAttachments();
    bool* sofort_ = nullptr;
};

// The program's dialog, made on first use, and its removal (tests).
ClEMailBetreff* eMailBetreff();
void resetEMailBetreff();
