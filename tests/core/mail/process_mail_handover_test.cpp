/*
 * Checks how a mail request reaches an outside mail program. Small shell scripts take the place of
 * the real programs at the front of PATH and log their arguments to args.txt, which the tests read
 * back. So the process start, the exit code and the quoting are all exercised for real. The last
 * test needs no process: it asks mailCommand for the argument list and compares that.
 */
#include "core/mail/ProcessMailHandover.h"

#include "core/access/PrefAccess.h"
#include "support/Fakes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Stand-in mail programs on PATH that write their arguments, one a line, beside them.
class ProcessMail : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        oldPath = qgetenv("PATH");
        qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);
        // The space in the name is there on purpose: it must survive as one argument and be
        // escaped in a file URL.
        QFile a(dir.path() + "/Rechnung 1.pdf");
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("%PDF-1.4\n");
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so later tests would otherwise keep
        // searching this temporary folder.
        qputenv("PATH", oldPath);
        GlobalsFixture::TearDown();
    }
    // Each argument is appended as a line of its own, so one with a line break takes two lines in
    // the log. The tail ends the script and sets its exit code. Calling this again with the same
    // name replaces the script but keeps the log.
    void standIn(const QString& name, const QString& tail)
    {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/args.txt\"; done\n" + tail +
                 "\n")
                    .toUtf8());
        // Closed before it is made executable and run: the text has to be on disk, and a file
        // still open for writing may be refused by the system.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Polls every 20 ms for up to 3 seconds. The log ends with a line break, so splitting gives
    // one empty entry more than there are lines: "--utf8" alone gives 2 entries, which is more
    // than the 1 wanted. At the deadline it returns whatever is there, or an empty list if no log
    // exists.
    QStringList received(int wantLines = 1) const
    {
        // Thunderbird is started on its own: its arguments come a moment later.
        const QDeadlineTimer deadline(3000);
        for (;;) {
            QFile f(dir.path() + "/args.txt");
            if (f.open(QIODevice::ReadOnly)) {
                QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
                if (lines.size() > wantLines || deadline.hasExpired()) return lines;
            } else if (deadline.hasExpired()) {
                return {};
            }
            QThread::msleep(20);
        }
    }
    MailRequest mail() const
    {
        MailRequest m;
        m.recipientName = QStringLiteral("Hans Müller");
        // The second address begins with a hyphen and could pass for an option. The comma in the
        // subject and the line break and angle brackets in the body test the quoting in the same
        // way.
        m.recipients = QStringLiteral("info@mueller.example, -x@evil.example");
        m.subject = QStringLiteral("Rechnung Nr.1 an Müller, Hans");
        m.body = QStringLiteral("Guten Tag,\nanbei <die Rechnung>.");
        m.attachments = {dir.path() + "/Rechnung 1.pdf"};
        return m;
    }
    QTemporaryDir dir;
    QByteArray oldPath;
};

} // namespace

TEST_F(ProcessMail, TheDesktopsMailProgramGetsEverythingAsArgumentsAndNoOption)
{
    standIn("xdg-email", "exit 0");
    ProcessMailHandover handover;
    ASSERT_TRUE(handover.sendMailWithAttachments(mail()));
    // The default of one line is enough here, because the handover has waited for xdg-email to end
    // and the log is complete. The body fills two entries, and the empty one at the end comes from
    // the last line break.
    EXPECT_EQ(received(), (QStringList{"--utf8", "--subject", "Rechnung Nr.1 an Müller, Hans", "--body", "Guten Tag,",
                                       "anbei <die Rechnung>.", "--attach", dir.path() + "/Rechnung 1.pdf",
                                       "mailto:%22Hans%20M%C3%BCller%22%20%3Cinfo@mueller.example%3E,-x@evil.example", ""}))
        << "the address that looks like an option stays inside the mailto: URI";
    EXPECT_TRUE(prompts.done());
}

TEST_F(ProcessMail, AFailureOfTheMailProgramIsReportedAndNotTakenAsHandedOver)
{
    ProcessMailHandover handover;
    // None on PATH.
    qputenv("PATH", dir.path().toLocal8Bit());
    prompts.expectMessage();
    EXPECT_FALSE(handover.sendMailWithAttachments(mail()));
    // back() on an empty list is undefined, so the test has to stop here if no box was shown.
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("xdg-email")));
    // The old folders are needed again, since the script calls dirname.
    qputenv("PATH", dir.path().toLocal8Bit() + ":" + oldPath);

    // The exit code and the error output both have to appear in the message, so the user learns
    // why the mail did not go out.
    standIn("xdg-email", "echo 'no method available for opening' >&2; exit 3");
    prompts.expectMessage();
    EXPECT_FALSE(handover.sendMailWithAttachments(mail()));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Code 3")));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("no method available")));

    // A missing attachment is named, and the mail goes without attachments.
    standIn("xdg-email", "exit 0");
    // The script appends, and the failed run above has logged an "--attach". Left in place, it
    // would break the last check.
    QFile::remove(dir.path() + "/args.txt");
    MailRequest m = mail();
    m.attachments << dir.path() + "/fehlt.xml";
    prompts.expectMessage();
    // The request also holds an attachment that does exist. It is left out as well, and the
    // handover still counts as a success.
    EXPECT_TRUE(handover.sendMailWithAttachments(m));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("fehlt.xml")));
    const QStringList args = received();
    EXPECT_TRUE(args.contains(QStringLiteral("--subject")));
    EXPECT_FALSE(args.contains(QStringLiteral("--attach")));
}

TEST_F(ProcessMail, ThunderbirdGetsItsComposeLineWithValuesThatCannotSplitIt)
{
    // Selects Thunderbird in place of the desktop's mail program.
    prefSetLong(KEY("EmailClient"), 1);
    prefSetObject(KEY("SenderEmailAddress"), Value(QStringLiteral("buero@muster.example")));
    standIn("thunderbird", "exit 0");
    ProcessMailHandover handover;
    ASSERT_TRUE(handover.sendMailWithAttachments(mail()));
    // Waits for both lines, "-compose" and its value. With one line wanted, the list could be
    // returned before the value was written.
    const QStringList args = received(2);
    ASSERT_GE(args.size(), 2);
    EXPECT_EQ(args[0], QStringLiteral("-compose"));
    const QString compose = args[1];
    EXPECT_TRUE(compose.startsWith(QStringLiteral("attachment='file://%1/Rechnung%201.pdf',").arg(dir.path())))
        << compose.toStdString();
    // Fields in the compose line are separated by commas, so a bare comma in the subject would end
    // it early and " Hans" would be read as a new field. It travels as %2C, and the line break in
    // the body as %0A.
    EXPECT_TRUE(compose.contains(QStringLiteral(",subject=Rechnung%20Nr.1%20an%20M%C3%BCller%2C%20Hans,")));
    EXPECT_TRUE(compose.contains(QStringLiteral(",body=Guten%20Tag%2C%0Aanbei%20%3Cdie%20Rechnung%3E.,")));
    EXPECT_TRUE(compose.endsWith(QStringLiteral(",from=buero@muster.example")));
    EXPECT_FALSE(compose.contains(' '));
}

// The recipient's name goes with the first address only, parentheses as
// braces; the service modes add the service address as a blind copy or send
// to it alone.
TEST_F(ProcessMail, TheRecipientsNameAndTheServiceModesShapeTheRecipients)
{
    struct Case {
        int mode;
        const char* service;
        QStringList tail;  // the arguments after the body
    };
    // Mode 0 ignores a service address that is set, and mode 1 with an empty address gives the
    // same arguments as mode 0. In mode 2 the customer's addresses are gone altogether.
    const std::vector<Case> cases{
        {0, "buha@service.example", {"mailto:\"Hans M\u00fcller {B\u00fcro}\" <info@mueller.example>,zwei@mueller.example"}},
        {1, "buha@service.example",
         {"--bcc", "buha@service.example", "mailto:\"Hans M\u00fcller {B\u00fcro}\" <info@mueller.example>,zwei@mueller.example"}},
        {1, "", {"mailto:\"Hans M\u00fcller {B\u00fcro}\" <info@mueller.example>,zwei@mueller.example"}},
        {2, "buha@service.example", {"mailto:\"Scopevisio\" <buha@service.example>"}},
    };
    for (const Case& c : cases) {
        MailRequest m;
        m.recipientName = QString::fromUtf8("Hans M\u00fcller (B\u00fcro)");
        m.recipients = QStringLiteral("info@mueller.example, zwei@mueller.example");
        m.subject = QStringLiteral("Rechnung");
        m.body = QStringLiteral("Text");
        m.serviceMode = c.mode;
        m.serviceAddress = QString::fromUtf8(c.service);
        QStringList args = mailCommand(m, 0, QString()).arguments;
        // Cuts off everything up to and including the body. Should the body be missing, indexOf
        // gives -1 and the whole list stays, so the comparison fails.
        args = args.mid(args.indexOf(QStringLiteral("Text")) + 1);
        // Decoded so that the expected values stay readable; the exact escapes are compared in the
        // first test.
        for (QString& a : args) a = QUrl::fromPercentEncoding(a.toLatin1());
        EXPECT_EQ(args, c.tail) << c.mode << " " << c.service;
    }
    // Thunderbird's compose line names the addresses only.
    MailRequest m;
    m.recipientName = QStringLiteral("Hans (Büro)");
    m.recipients = QStringLiteral("info@mueller.example");
    // value(1) gives an empty string when the argument is missing, where an index would abort the
    // test run.
    const QString compose = mailCommand(m, 1, QString()).arguments.value(1);
    EXPECT_TRUE(compose.contains(QStringLiteral(",to=info@mueller.example,"))) << compose.toStdString();
    EXPECT_FALSE(compose.contains(QStringLiteral("Hans")));
}
