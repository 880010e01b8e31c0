#pragma once
#include "core/mail/MailHandover.h"

#include <QString>
#include <QStringList>

// A program and its arguments; started without a shell.
struct MailCommand {
    QString program;
    QStringList arguments;
};

// The mail program's command for a mail: with client 1 Thunderbird's compose
// command line (its values percent-encoded where its list syntax would split
// them), otherwise the desktop's mail program through xdg-email with the
// addresses in one mailto: URI, so that no address is read as an option. The
// first address carries the recipient's name, its parentheses as braces (a
// mail address reads parentheses as a comment); the service modes add the
// service address as a blind copy (1) or send to it alone (2).
MailCommand mailCommand(const MailRequest& mail, int client, const QString& sender);

// Hands mails to the mail program chosen by the setting "EmailClient", found on
// PATH. xdg-email is waited for a short while and its exit code checked; a mail
// program that is still running then has taken the mail. Thunderbird is started
// on its own. An attachment that is not a file with content drops all
// attachments after a message, as the mail is still worth composing.
class ProcessMailHandover : public MailHandover {
public:
    bool sendMailWithAttachments(const MailRequest& mail) override;
};
