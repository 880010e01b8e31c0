#pragma once
#include <QString>
#include <QStringList>

// An e-mail handed to the mail program for the user to send.
struct MailRequest {
    QString recipientName;
    QString recipients;   // addresses, several separated by ","
    QString subject;
    QString body;         // plain text
    QStringList attachments;  // paths
    bool sendNow = false;
    QString purpose;      // what the program wants to do, for the user's consent
    // A copy to an accounting service: 1 as a blind copy to serviceAddress,
    // 2 to serviceAddress alone in place of the recipients (0: none).
    int serviceMode = 0;
    QString serviceAddress;
};

// The one way the program composes an e-mail. The mail program's hand-over
// implements it; without one no mail program is known.
class MailHandover {
public:
    virtual ~MailHandover() = default;
    // false when no mail program took it (the reason has been shown).
    virtual bool sendMailWithAttachments(const MailRequest& mail) = 0;
};

MailHandover& mailHandover();
void setMailHandover(MailHandover* m);  // nullptr restores the one that knows no mail program
