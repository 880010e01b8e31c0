/*
 * Checks how a crash report left in a folder is found, offered to the user and mailed.
 * checkNewCrashLogIn asks the installed box, and its answer decides whether a mail is handed over,
 * which counters in prefs change and whether the report's path is remembered in g.userDefDic. That
 * path is what stops a second offer. AnsweringBox plays the user and KeptMail the mail program;
 * both are registered globally in SetUp and withdrawn in TearDown, before the fixture's members
 * go.
 */
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/app/CrashLogOffer.h"
#include "core/mail/MailHandover.h"
#include "core/state/Globals.h"
#include "support/KeptMail.h"
#include "support/SettingsFixture.h"

#include <QDir>
#include <deque>
#include <gtest/gtest.h>

namespace {
class AnsweringBox : public CrashLogBox {
public:
    CrashLogAnswer openCrashlogBox(const QString& path) override
    {
        offered << path;
        // A test queues one answer for each offer it expects. An offer beyond those fails the test
        // here, and the default answer lets the run go on without reading an empty queue.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected offer of " << path.toStdString();
            return {};
        }
        CrashLogAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    QStringList offered;
    std::deque<CrashLogAnswer> answers;
};

} // namespace

class CrashOffer : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        reports = makeFolder("state/Tavolin2/crashes");
        useDataFolder(dataFolder());
        setCrashLogBox(&box);
        setMailHandover(&mail);
    }
    void TearDown() override
    {
        setCrashLogBox(nullptr);
        setMailHandover(nullptr);
        SettingsFixture::TearDown();
    }
    QString report(const QString& name)
    {
        // Returns the full path, the same string the box is offered and the mail attaches, so
        // tests can compare it directly.
        EXPECT_TRUE(writeBytes(reports + name, "Program: Tavolin2 26.5\nSignal: 11 (SIGSEGV)\n"));
        return reports + name;
    }
    int64_t crashsAll() const { return dicLong(prefs, KEY("CrashsAll")); }
    int64_t crashsLastMail() const { return dicLong(prefs, KEY("CrashsLastMail")); }
    QString reports;
    AnsweringBox box;
    KeptMail mail;
};

TEST_F(CrashOffer, TheNewestReportOfTheProgramItself)
{
    const struct {
        const char* name;
        QStringList files;
        const char* chosen;  // empty: none
    } cases[] = {
        {"the later of two", {"Tavolin2_2026-05-01-100000_11.crash.log", "Tavolin2_2026-05-08-090000_12.crash.log"},
         "Tavolin2_2026-05-08-090000_12.crash.log"},
        {"another program's name only begins alike",
         {"Tavolin2_2026-05-01-100000_11.crash.log", "Tavolin2-Helfer_2027-01-01-000000_3.crash.log"},
         "Tavolin2_2026-05-01-100000_11.crash.log"},
        {"the name further inside", {"Andere-Tavolin2_2027-01-01-000000_3.crash.log"}, ""},
        {"a report being written", {"Tavolin2_2027-01-01-000000_4.crash.log.tmp"}, ""},
        {"the plain name", {"Tavolin2.crash.log"}, "Tavolin2.crash.log"},
        {"no report", {"Protokoll.txt"}, ""},
    };
    for (const auto& c : cases) {
        // Emptied for each case, since a newer report left by the case before could be chosen
        // instead.
        QDir(reports).removeRecursively();
        QDir().mkpath(reports);
        for (const QString& f : c.files) report(f);
        const QString chosen = QString::fromLatin1(c.chosen);
        EXPECT_EQ(newestCrashReport(reports, "Tavolin2"), chosen.isEmpty() ? QString() : reports + chosen) << c.name;
    }
    // A folder that does not exist gives an empty path, just like a folder without reports.
    EXPECT_EQ(newestCrashReport(home() + "nowhere", "Tavolin2"), QString());
}

TEST_F(CrashOffer, SendMailsTheReportWithTheProtocolOnce)
{
    const QString path = report("Tavolin2_2026-05-08-090000_12.crash.log");
    ASSERT_TRUE(writeBytes(dataFolder() + "Protokoll.txt", "Start\n"));
    // The two counters start at different values to show their different rules: sending raises
    // CrashsAll from 3 to 4 but sets CrashsLastMail from 2 back to 0.
    prefSetLong(KEY("CrashsAll"), 3);
    prefSetLong(KEY("CrashsLastMail"), 2);
    box.answers.push_back({CrashLogAnswer::Send, "Ich habe gedruckt."});
    checkNewCrashLogIn(reports, true);
    ASSERT_EQ(box.offered, QStringList{path});
    // Has to stop the test on failure, because the next line takes the first mail by index.
    ASSERT_EQ(mail.mails.size(), 1u);
    const MailRequest& m = mail.mails[0];
    EXPECT_EQ(m.recipientName, "Quenholt Software");
    EXPECT_EQ(m.recipients, "support@tavolin2.de");
    EXPECT_EQ(m.subject, "Tavolin2_2026-05-08-090000_12.crash.log");
    EXPECT_EQ(m.attachments, (QStringList{path, dataFolder() + "Protokoll.txt"}));
    EXPECT_FALSE(m.sendNow) << "the user sees the mail before it goes";
    EXPECT_TRUE(m.body.startsWith("Tavolin2")) << m.body.toStdString();
    EXPECT_TRUE(m.body.contains("Pers=")) << "the data statistics";
    EXPECT_TRUE(m.body.endsWith("\n\nIch habe gedruckt.\n\n")) << m.body.toStdString();
    EXPECT_EQ(crashsAll(), 4);
    EXPECT_EQ(crashsLastMail(), 0);
    EXPECT_EQ(dicString(g.userDefDic, KEY("LastCrashLogPath")), path);

    // Once only, also at the next start.
    checkNewCrashLogIn(reports, true);
    // No answer is queued for this call, so an offer would also fail inside the box.
    EXPECT_EQ(box.offered.size(), 1);
    // A new crash is offered; without a protocol only the report goes.
    QFile::remove(dataFolder() + "Protokoll.txt");
    const QString next = report("Tavolin2_2026-05-09-090000_13.crash.log");
    box.answers.push_back({CrashLogAnswer::Send, ""});
    checkNewCrashLogIn(reports, true);
    EXPECT_EQ(box.offered.last(), next);
    EXPECT_EQ(mail.mails.back().attachments, QStringList{next});
}

TEST_F(CrashOffer, DeclineLaterAndAMailThatDidNotGo)
{
    const QString path = report("Tavolin2_2026-05-08-090000_12.crash.log");
    // Later: nothing is kept; not asked again at a company switch, asked at the next start.
    box.answers.push_back({CrashLogAnswer::Later, "x"});
    // The second argument is true at a program start and false at a company switch. After Later
    // the same report stays quiet for false, but is offered again by the next call with true.
    checkNewCrashLogIn(reports, true);
    checkNewCrashLogIn(reports, false);
    EXPECT_EQ(box.offered.size(), 1);
    EXPECT_EQ(crashsAll(), 0);
    EXPECT_FALSE(g.userDefDic.contains(KEY("LastCrashLogPath")));

    // No mail program took the mail: as later.
    mail.takes = false;
    box.answers.push_back({CrashLogAnswer::Send, ""});
    checkNewCrashLogIn(reports, true);
    EXPECT_EQ(box.offered.size(), 2);
    EXPECT_EQ(crashsAll(), 0);
    EXPECT_FALSE(g.userDefDic.contains(KEY("LastCrashLogPath")));

    // Declined: counted, never offered again.
    prefSetLong(KEY("CrashsLastMail"), 1);
    box.answers.push_back({CrashLogAnswer::DoNotSend, ""});
    checkNewCrashLogIn(reports, true);
    EXPECT_EQ(box.offered.size(), 3);
    EXPECT_EQ(crashsAll(), 1);
    EXPECT_EQ(crashsLastMail(), 2);
    EXPECT_EQ(dicString(g.userDefDic, KEY("LastCrashLogPath")), path);
    checkNewCrashLogIn(reports, true);
    EXPECT_EQ(box.offered.size(), 3);
    // The one mail is the refused one: KeptMail records what it was handed even when takes is
    // false. Declining hands over nothing.
    EXPECT_EQ(mail.mails.size(), 1u);
}
