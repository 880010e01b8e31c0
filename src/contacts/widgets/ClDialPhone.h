#pragma once
#include "contacts/dial/RouterDial.h"
#include "contacts/neighbours/Dialer.h"
#include "framework/widgets/ClDialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

// The small modal dialog that lets the router ring one of its telephone ports
// and dial a person's number. OK logs in and dials while the dialog stays
// responsive; a failure leaves it open so the password, port or router can be
// corrected. The password comes from the keychain and goes back there only
// after a login that worked.
class ClDialPhone : public ClDialog {
    Q_OBJECT
public:
    explicit ClDialPhone(QWidget* parent = nullptr);
    ~ClDialPhone() override;

    QLabel* nameField = nullptr;       // "name (number as given)"
    QLineEdit* pwField = nullptr;      // router password
    QComboBox* portPopup = nullptr;    // item data: the port code
    QLineEdit* hostField = nullptr;    // the router's address in the local network
    QLabel* statusField = nullptr;     // what the dial sequence is doing

    // Opens the dialog modally and answers its exit button; -1 (and no
    // dialog) when the number is empty or holds what cannot be dialled.
    int openDialPhone(const QString& name1, const QString& name2, const QString& tel);
    void changePort(int index);
    // Logs in and dials; the dialog closes with OK when the number was dialled.
    void dial();
    void ok() override;
    void cancel() override;

    const QString& telNr() const { return telNr_; }
    RouterDial& router() { return router_; }

private:
    void finished(bool dialled);
    void setRunning(bool running);
    void forget();

    RouterDial router_;
    QString telNr_;
    QString pw_;  // the password as read from the keychain when the dialog opened
};

// The dialler of the running program: one dialog, made on first use.
class DialPhoneBox : public Dialer {
public:
    ~DialPhoneBox() override;
    void openDialPhone(const QString& name1, const QString& name2, const QString& tel) override;
    ClDialPhone& dialog();
    void reset();

private:
    std::unique_ptr<ClDialPhone> dialog_;
};

// Puts the dialler in place of the inert one; uninstall drops its dialog
// while the application is still there.
void installDialPhone();
void uninstallDialPhone();
