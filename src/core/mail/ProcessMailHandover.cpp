/*
 * Passes an e-mail to an external mail program through its command line. sendMailWithAttachments
 * checks the attachments, reads the client and the sender from the preferences, has mailCommand
 * build the program name and arguments, and then starts the process. Client 1 means Thunderbird,
 * which is started detached; every other value goes through xdg-email, whose exit code is judged
 * if it ends in time. mailCommand itself starts nothing.
 */
#include "core/mail/ProcessMailHandover.h"

#include "core/access/PrefAccess.h"
#include "core/files/FileInfo.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"

#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
constexpr int thunderbird = 1;
constexpr int waitForStartMs = 5000;
constexpr int waitForEndMs = 2000;

// Thunderbird's compose list splits at "," and quotes with "'".
QString composeValue(QString s)
{
    // A non-breaking space would be encoded as "%C2%A0"; as a plain space it becomes "%20".
    s.replace(QChar(0x00A0), QLatin1Char(' '));
    // The listed characters stay readable. Comma and apostrophe are left out of the list on
    // purpose, so "1,5 'x'" becomes "1%2C5%20%27x%27" and cannot end a field early.
    return QString::fromLatin1(QUrl::toPercentEncoding(s, "@/:.-_~!$&()*+;=?#[]"));
}

QString fileUrls(const QStringList& paths)
{
    QStringList urls;
    for (const QString& p : paths) {
        QString url = QString::fromLatin1(QUrl::fromLocalFile(p).toEncoded());
        // Both characters are legal in a URL and may come through toEncoded unchanged. Encoded
        // here, "a,b.pdf" becomes "a%2Cb.pdf", and the commas of the join below remain the only
        // separators.
        url.replace(QLatin1Char(','), QStringLiteral("%2C")).replace(QLatin1Char('\''), QStringLiteral("%27"));
        urls << url;
    }
    return urls.join(QLatin1Char(','));
}

// The name shown with the first address: braces for parentheses, and nothing
// that would end the name or the address inside the mailto: URI.
QString recipientDisplayName(QString name)
{
    // "Laden (Nord), Büro" becomes "Laden {Nord} Büro": the comma turns into a space, and
    // simplified merges the double space.
    name.replace(QLatin1Char('('), QLatin1Char('{')).replace(QLatin1Char(')'), QLatin1Char('}'));
    for (QChar c : {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('"'), QLatin1Char(','), QLatin1Char('\n'),
                    QLatin1Char('\r')})
        name.replace(c, QLatin1Char(' '));
    return name.simplified();
}

QString mailtoUri(const QString& recipients, const QString& recipientName)
{
    QStringList parts;
    for (const QString& a : recipients.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = a.trimmed();
        if (t.isEmpty()) continue;
        // The name belongs to the first usable address. Testing parts instead of a loop index
        // means that blank entries before it do not use the name up.
        const QString name = parts.isEmpty() ? recipientDisplayName(recipientName) : QString();
        const QString full = name.isEmpty() ? t : QStringLiteral("\"%1\" <%2>").arg(name, t);
        // Quotes, spaces and angle brackets are encoded within each entry, while the commas that
        // join the entries stay plain.
        parts << QString::fromLatin1(QUrl::toPercentEncoding(full, "@+."));
    }
    return QStringLiteral("mailto:") + parts.join(QLatin1Char(','));
}

constexpr char serviceName[] = "Scopevisio";
} // namespace

MailCommand mailCommand(const MailRequest& mail, int client, const QString& sender)
{
    MailCommand c;
    if (client == thunderbird) {
        QString compose;
        if (!mail.attachments.isEmpty()) compose += QStringLiteral("attachment='%1',").arg(fileUrls(mail.attachments));
        // All four values go into one arg call, which replaces the places in a single pass. In a
        // chain of calls, the "%20" of an encoded subject could be taken for a place number.
        compose += QStringLiteral("subject=%1,to=%2,body=%3,from=%4")
                       .arg(composeValue(mail.subject), composeValue(mail.recipients), composeValue(mail.body),
                            composeValue(sender));
        c.program = QStringLiteral("thunderbird");
        c.arguments = {QStringLiteral("-compose"), compose};
        return c;
    }
    c.program = QStringLiteral("xdg-email");
    // Each value is an argument of its own and no shell is involved, so spaces and quotes need no
    // escaping.
    c.arguments << QStringLiteral("--utf8") << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty()) c.arguments << QStringLiteral("--body") << mail.body;
    for (const QString& a : mail.attachments) c.arguments << QStringLiteral("--attach") << a;
    const QString service = mail.serviceAddress.trimmed();
    if (mail.serviceMode == 1 && !service.isEmpty())
        c.arguments << QStringLiteral("--bcc") << service;
    // A blank service address falls back to the ordinary recipients, so mode 2 never yields an
    // empty address list.
    if (mail.serviceMode == 2 && !service.isEmpty())
        c.arguments << mailtoUri(service, QString::fromLatin1(serviceName));
    else
        c.arguments << mailtoUri(mail.recipients, mail.recipientName);
    return c;
}

bool ProcessMailHandover::sendMailWithAttachments(const MailRequest& request)
{
    // Works on a copy because the attachment list may be emptied below.
    MailRequest mail = request;
    for (const QString& a : mail.attachments)
        if (fileSize(a) <= 0) {
            errBox(QStringLiteral("Anhang||%1||nicht gefunden").arg(a));
            mail.attachments.clear();
            break;
        }
    const int client = int(prefLong(KEY("EmailClient"), 0));
    const MailCommand c = mailCommand(mail, client, prefString(KEY("SenderEmailAddress")));
    const QString program = QStandardPaths::findExecutable(c.program);
    if (program.isEmpty()) {
        errBox(QStringLiteral("|Das E-Mail-Programm „%1“ wurde nicht gefunden.").arg(c.program));
        return false;
    }
    if (client == thunderbird) {
        // true says only that the program was started; what becomes of the e-mail there is not
        // known here.
        if (QProcess::startDetached(program, c.arguments)) return true;
        errBox(QStringLiteral("|Das E-Mail-Programm „%1“ konnte nicht gestartet werden.").arg(program));
        return false;
    }
    // Created on the heap because it may have to outlive this call. Each way out below either
    // deletes it or leaves that to its finished signal.
    auto* process = new QProcess;
    // Error output is merged in, so that the text read after a failure includes it.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start(program, c.arguments);
    if (!process->waitForStarted(waitForStartMs)) {
        errBox(QStringLiteral("|Das E-Mail-Programm „%1“ konnte nicht gestartet werden.").arg(program));
        delete process;
        return false;
    }
    // A process that ends after 500 ms has its exit code judged below; one still running after
    // 2000 ms counts as a success. Together with the wait for the start, the caller can be held
    // for about 7 seconds.
    if (!process->waitForFinished(waitForEndMs)) {
        // Still running: the mail program has the mail open; the process goes when it ends.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const QString output = QString::fromLocal8Bit(process->readAll()).trimmed();
    // The exit code means something only after a normal end, so a crash counts as a failure
    // whatever the code.
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    if (!ok) {
        // The output is put in last, so that a "%2" inside it is not replaced. The protocol gets
        // it whole, the box only its first 500 characters.
        logError(QStringLiteral("%1 endete mit %2: %3").arg(program).arg(process->exitCode()).arg(output));
        errBox(QStringLiteral("|Das E-Mail-Programm hat die E-Mail nicht übernommen (Code %1).|%2")
                   .arg(process->exitCode())
                   .arg(output.left(500)));
    }
    delete process;
    return ok;
}
