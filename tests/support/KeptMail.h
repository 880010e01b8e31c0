#pragma once
#include "core/mail/MailHandover.h"

#include <vector>

// The mail program of a test: keeps every mail it is handed and takes it, or
// refuses it while `takes` is off.
class KeptMail : public MailHandover {
public:
    bool sendMailWithAttachments(const MailRequest& mail) override
    {
        mails.push_back(mail);
        return takes;
    }
    std::vector<MailRequest> mails;
    bool takes = true;
};
