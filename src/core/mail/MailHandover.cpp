/*
 * Holds the hand-over used by the whole process, at first one that reports the lack of a mail
 * program and answers false. The pointer is kept without ownership, so an installed object must
 * outlive its use.
 */
#include "core/mail/MailHandover.h"

#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"

namespace {
class NoMailProgram : public MailHandover {
public:
    bool sendMailWithAttachments(const MailRequest& mail) override
    {
        logError(QStringLiteral("sendMailWithAttachments: kein E-Mail-Programm für „") + mail.subject +
                 QStringLiteral("“"));
        errBox(QStringLiteral("|Es ist kein E-Mail-Programm eingerichtet, das die E-Mail übernehmen kann."));
        return false;
    }
};
NoMailProgram inert;
MailHandover* current = &inert;
} // namespace

MailHandover& mailHandover() { return *current; }
// Null is never stored, so mailHandover can dereference without a check.
void setMailHandover(MailHandover* m) { current = m ? m : &inert; }
