/*
 * Drives the update check from its start to what the user sees, with recorders in place of the
 * windows, the quit action and, in part, the download and the clock. checkForUpdates asks a
 * FeedDownload for the feed, the finished text waits in request().text, and a later tick announces
 * it. The text holds a release record, a beta record and optionally a list of messages. Tests feed
 * handleText directly, end a HeldDownload by hand, or run ClDownload against a local server. The
 * state behind updateCheck() outlives a test, so the fixture clears it before and after.
 */
#include "core/access/RecordAccess.h"
#include "core/app/AppTick.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/update/ClDownload.h"
#include "core/update/UpdateCheck.h"
#include "core/update/UpdateWindow.h"
#include "support/LoopbackHttpServer.h"
#include "support/SettingsFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace {
// The records of a feed: release and beta, 20 characters each.
QString records(const char* release, const char* beta)
{
    // The beta record is found by its position, so the release must fill its 20 characters.
    // leftJustified pads but does not cut: the 19 characters of "1A050000 2026-05-08" get one
    // blank, while a longer text would push the beta out of place.
    return QString::fromLatin1(release).leftJustified(20, ' ') + QString::fromLatin1(beta).leftJustified(20, ' ');
}
// One message for versions 1A000000 to 1A05FFFF, which covers 26.5 but not 26.6. RO 2 makes it end
// the program.
QString quittingMessage(const char* text)
{
    // The text goes in as it is, so it must not contain characters such as < or & that mean
    // something in XML.
    return QStringLiteral("<Messages><Message><FirstVersion>1A000000</FirstVersion><LastVersion>1A05FFFF</LastVersion>"
                          "<RO>2</RO><Text>%1</Text></Message></Messages>")
        .arg(QString::fromUtf8(text));
}

// Keeps a copy of what would be displayed, in order, instead of opening a window.
class ShownAnnouncements : public UpdateWindow {
public:
    void showAnnouncement(const UpdateAnnouncement& a) override { shown.push_back(a); }
    std::vector<UpdateAnnouncement> shown;
};

// Holds the callback until the test calls answer or fail, so the state during a running check can
// be looked at.
class HeldDownload : public FeedDownload {
public:
    void download(const QUrl& url, Done done) override
    {
        urls << url;
        pending = std::move(done);
    }
    // exchange empties pending before the callback runs, so a download started from inside the
    // callback is not wiped out afterwards. A download must be pending.
    void answer(const QString& text) { std::exchange(pending, {})({true, text, {}}); }
    // Reports failure the way a real download does: no success, no text, and the reason as third
    // value.
    void fail(const QString& why) { std::exchange(pending, {})({false, {}, why}); }
    QList<QUrl> urls;
    Done pending;
};

// Collects the lines of the message window and drops their colour.
class Lines : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines << text; }
    void bringToFront() override {}
    QStringList lines;
};
} // namespace

class UpdateCheckTest : public SettingsFixture {
protected:
    void SetUp() override
    {
        SettingsFixture::SetUp();
        updateCheck().request() = {};
        // Counts the requests to quit, which would otherwise end the test program.
        updateCheck().setQuit([this] { ++quits; });
        setUpdateWindow(&window);
        setMessageWindow(&messages);
        // Version 26.5, the running version that the records and message ranges below are measured
        // against.
        g.progVersion = 0x1A050000;
        // protocolText reads the log from this folder, so the program has to write it there.
        useDataFolder(dataFolder());
        g.protocol = 1;
    }
    void TearDown() override
    {
        // The windows and the download are members of the test or of a class derived from it, and
        // the quit action captures this. All of these hooks must be gone before the object is
        // destroyed.
        setFeedDownload(nullptr);
        setUpdateWindow(nullptr);
        setMessageWindow(nullptr);
        updateCheck().setQuit({});
        updateCheck().request() = {};
        SettingsFixture::TearDown();
    }
    QString protocolText()
    {
        // Closed first so that the logged lines are in the file when it is read. A file that
        // cannot be opened gives an empty text.
        closeProtocol();
        QFile f(dataFolder() + "Protokoll.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const UpdateAnnouncement& a : window.shown) texts << a.updateText;
        return texts;
    }
    ShownAnnouncements window;
    Lines messages;
    HeldDownload held;
    int quits = 0;
};

TEST_F(UpdateCheckTest, TheRecordsAndTheMessagesOfAFeed)
{
    // Release and beta are decided one after the other, so one feed can lead to two announcements,
    // as in the first row. automatic marks the daily check, which stays silent when nothing is
    // newer.
    const struct {
        const char* name;
        QString text;
        bool automatic, betaBuild, noShowBeta;
        QStringList shown;
    } cases[] = {
        {"a user's check, nothing newer: the beta record's text stays", records("1A050000 2026-05-08", "1A050000 2026-05-08"),
         false, false, false,
         {"Sie verwenden bereits die neueste Version 26.5", "Sie verwenden bereits die neueste Version 26.5 Beta"}},
        {"a newer release: the beta is not announced", records("1B000000 2027-01-10", "1B010001 2027-02-01"), true,
         false, false, {"Neue Version 27.0 verfügbar"}},
        {"a newer beta", records("1A050000 2026-05-08", "1B010001 2027-02-01"), true, false, false,
         {"Neue Beta-Version 27.1.0.1 verfügbar"}},
        {"no betas wanted", records("1A050000 2026-05-08", "1B010001 2027-02-01"), true, false, true, {}},
        {"no betas wanted, but a beta build", records("1A050000 2026-05-08", "1B010001 2027-02-01"), true, true, true,
         {"Neue Beta-Version 27.1.0.1 verfügbar"}},
        {"a text too short for the beta record", QStringLiteral("1B000000 2027-01-10 1B01"), false, false, false,
         {"Neue Version 27.0 verfügbar"}},
        {"too short for a record", QStringLiteral("1B000000"), false, false, false, {}},
    };
    for (const auto& c : cases) {
        window.shown.clear();
        // Fresh settings for each row, because announcing a version stores it there and would
        // influence the next row.
        g.userDefDic = Dict();
        // The key is written only when it is wanted; a missing one counts as false.
        if (c.noShowBeta) dicSetBool(g.userDefDic, KEY("NoShowBetaVersion"), true);
        g.betaBuild = c.betaBuild;
        updateCheck().request().automatic = c.automatic;
        updateCheck().handleText(c.text);
        EXPECT_EQ(shownTexts(), c.shown) << c.name;
    }
    // These feeds carry no message list, so nothing may ask to quit.
    EXPECT_EQ(quits, 0);
}

TEST_F(UpdateCheckTest, AMessageForThisVersionIsShownAndOneEndsTheProgram)
{
    // Both records name the running version, so in the daily check only the message list can have
    // an effect.
    const QString feed = records("1A050000 2026-05-08", "1A050000 2026-05-08");
    updateCheck().request().automatic = true;
    prompts.expectMessage();
    updateCheck().handleText(feed + quittingMessage("Bitte installieren Sie|die neue Version."));
    ASSERT_EQ(prompts.shown.size(), 1u);
    // The bar in the message text becomes a line break when shown.
    EXPECT_EQ(prompts.shown[0].text, "Bitte installieren Sie\ndie neue Version.");
    EXPECT_EQ(quits, 1);

    // Running 26.6 the same list says nothing.
    g.progVersion = 0x1A060000;
    // 1A060000 lies above the last version 1A05FFFF, so the count of quits stays where it was.
    updateCheck().handleText(feed + quittingMessage("Bitte installieren Sie|die neue Version."));
    EXPECT_EQ(quits, 1);

    // Exactly 40 characters hold no list; 41 do (here a broken one, which is only logged).
    g.progVersion = 0x1A050000;
    // The two records fill 40 characters and the list starts right after them. A lone "<" is
    // enough to reach the parser, whose error goes to the log.
    updateCheck().handleText(feed);
    EXPECT_FALSE(protocolText().contains("Update-Meldungen"));
    updateCheck().handleText(feed + "<");
    EXPECT_TRUE(protocolText().contains("Update-Meldungen: Error")) << protocolText().toStdString();
    EXPECT_TRUE(window.shown.empty()) << "nothing newer in the daily check";
}

TEST_F(UpdateCheckTest, OneCheckAtATimeAndAFailureEndsIt)
{
    // -1 means that no check was started, here because no FeedDownload is set.
    EXPECT_EQ(updateCheck().checkForUpdates(false), -1) << "no network access put in place";
    setFeedDownload(&held);
    EXPECT_EQ(updateCheck().checkForUpdates(true), 0);
    ASSERT_EQ(held.urls.size(), 1);
    EXPECT_EQ(held.urls[0], QUrl("https://www.tavolin2.de/update/Tavolin2.txt"));
    // busy stays above zero while the download is held, and that blocks a second one.
    EXPECT_GT(updateCheck().request().busy, 0);
    // The user's check while the daily one runs makes it the user's.
    EXPECT_EQ(updateCheck().checkForUpdates(false), -1);
    EXPECT_FALSE(updateCheck().request().automatic);
    EXPECT_EQ(held.urls.size(), 1);

    // A failed check the user asked for says so in the message window, never in a box.
    held.fail("Zeitüberschreitung");
    // A failure must release busy as well, or no later check could start.
    EXPECT_EQ(updateCheck().request().busy, 0);
    EXPECT_FALSE(updateCheck().request().text.has_value());
    ASSERT_EQ(messages.lines.size(), 1);
    EXPECT_EQ(messages.lines[0], "Die Suche nach Updates ist fehlgeschlagen: Zeitüberschreitung");

    // The next check starts; a failed daily one is only logged.
    EXPECT_EQ(updateCheck().checkForUpdates(true), 0);
    held.fail("keine Verbindung");
    // Still the one line from the user's check.
    EXPECT_EQ(messages.lines.size(), 1);
    EXPECT_TRUE(protocolText().contains("Die Suche nach Updates ist fehlgeschlagen: keine Verbindung"));

    // An address that may not be fetched is not asked for.
    ScopedInstallationValue plain("UpdateFeed", "http://www.tavolin2.de/update/Tavolin2.txt");
    // Plain http to a remote host is refused before the download is called: no third address is
    // recorded and busy stays 0.
    EXPECT_EQ(updateCheck().checkForUpdates(true), -1);
    EXPECT_EQ(held.urls.size(), 2);
    EXPECT_EQ(updateCheck().request().busy, 0);
}

TEST_F(UpdateCheckTest, TheDailyCheckOnTheTick)
{
    // With a clock set by hand the test decides when a day is over.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    setClock(&clock);
    setFeedDownload(&held);
    AppTick& tick = appTick();
    // The tick's state outlives a test as well, so it is put to a known start.
    tick.gate.reset();
    tick.welcomeDone = true;
    tick.lastDay = 0;
    setCompanyStarted(true);
    // Moves the clock before each tick, by a quarter of a second unless told otherwise.
    auto run = [&](int64_t ms = 250) {
        clock.advanceMs(ms);
        tick.run();
    };

    run();
    ASSERT_EQ(held.urls.size(), 1);
    // The day is stored when the check starts, while the download is still held, so a check that
    // fails later also counts for that day.
    EXPECT_EQ(dicLong(g.userDefDic, KEY("LastVersionCheck")), todayDayNumber());
    EXPECT_TRUE(updateCheck().request().automatic);
    run();
    EXPECT_EQ(held.urls.size(), 1) << "one check at a time";
    // The answer only puts the text in the request. Nothing is shown until the next tick.
    held.answer(records("1B000000 2027-01-10", "1B000000 2027-01-10"));
    EXPECT_TRUE(window.shown.empty()) << "the tick hands the text out";
    run();
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].updateText, "Neue Version 27.0 verfügbar");
    // The tick has taken the text out, so the following one cannot announce it again.
    EXPECT_FALSE(updateCheck().request().text.has_value());
    run();
    EXPECT_EQ(held.urls.size(), 1) << "once a day";
    EXPECT_EQ(window.shown.size(), 1u);

    // 24 hours later the day number differs from the stored one, and a new check starts.
    clock.advanceMs(24 * 3600 * 1000);
    run();
    EXPECT_EQ(held.urls.size(), 2) << "the next day";
    // Ends the held download so that no check is left running.
    held.fail("offline");
    setCompanyStarted(false);
    // The clock is a local variable and must be taken out before it goes out of scope.
    setClock(nullptr);
}

// The download itself, against a web server of the test's own.
class FeedDownloadTest : public UpdateCheckTest {
protected:
    void SetUp() override
    {
        // The base comes first because it clears the request and puts the recording windows in
        // place.
        UpdateCheckTest::SetUp();
        ASSERT_TRUE(server.listening());
        // Small limits keep the failing cases quick: the silent server is given up after 400 ms,
        // and a reply of 5000 bytes is already too large.
        download.setLimits({.timeoutMs = 400, .maxBytes = 4096});
        setFeedDownload(&download);
    }
    // Runs one user's check and waits for its end.
    void check()
    {
        ASSERT_EQ(updateCheck().checkForUpdates(false), 0);
        // busy returns to 0 after success and failure alike, so the wait ends either way and the
        // caller checks which it was.
        ASSERT_TRUE(waitFor([] { return updateCheck().request().busy == 0; }));
    }
    LoopbackHttpServer server;
    // Takes its address from server, so it has to be declared after it; members are built in the
    // order of their declaration.
    ScopedInstallationValue feedUrl{"UpdateFeed", server.url().toString()};
    ClDownload download;
};

TEST_F(FeedDownloadTest, TheFeedFromTheServerIsAnnounced)
{
    const QString feed = records("1B000000 2027-01-10", "1A050000 2026-05-08")
        + "<Messages><Message><FirstVersion>1A050000</FirstVersion><LastVersion>1A05FFFF</LastVersion>"
          "<Text>Grüße vom Server</Text></Message></Messages>";
    // The umlauts go over the wire as UTF-8, the encoding the download insists on.
    server.reply.body = feed.toUtf8();
    check();
    EXPECT_EQ(server.requests, 1);
    EXPECT_TRUE(server.lastRequest.startsWith("GET /feed.txt HTTP/1.1")) << server.lastRequest.toStdString();
    ASSERT_TRUE(updateCheck().request().text.has_value());
    // The whole feed arrives unchanged and waits in the request until tick() is called.
    EXPECT_EQ(*updateCheck().request().text, feed);
    prompts.expectMessage();
    updateCheck().tick();
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].updateText, "Neue Version 27.0 verfügbar");
    EXPECT_EQ(prompts.shown.at(0).text, "Grüße vom Server");
    // The message has no RO element, so it is shown without ending the program.
    EXPECT_EQ(quits, 0);
}

TEST_F(FeedDownloadTest, WhatTheServerGetsWrongIsLoggedNeverShown)
{
    // Each reply fails for a reason of its own. The 404 page is long enough to pass for a feed, so
    // the status has to be looked at, and the bytes ff and fe never occur in UTF-8. The last field
    // of the reply makes the server withhold its answer.
    const struct {
        const char* name;
        LoopbackHttpServer::Reply reply;
        const char* logged;
    } cases[] = {
        {"not found", {404, "<html>Nicht gefunden, aber lang genug für einen Feed mit Meldungen</html>", false},
         "HTTP-Status 404"},
        {"no answer", {200, "", true}, "keine vollständige Antwort in 400 ms"},
        {"too large", {200, QByteArray(5000, 'x'), false}, "Antwort zu groß (5000 Bytes)"},
        {"not UTF-8", {200, "1B000000 \xff\xfe", false}, "kein UTF-8-Text"},
    };
    for (const auto& c : cases) {
        server.reply = c.reply;
        updateCheck().request().automatic = true;
        QElapsedTimer took;
        took.start();
        ASSERT_EQ(updateCheck().checkForUpdates(true), 0) << c.name;
        ASSERT_TRUE(waitFor([] { return updateCheck().request().busy == 0; })) << c.name;
        // Far above the limit of 400 ms, so a slow machine passes but a download without a working
        // timeout does not.
        EXPECT_LT(took.elapsed(), 3000) << c.name;
        EXPECT_FALSE(updateCheck().request().text.has_value()) << c.name;
        EXPECT_TRUE(protocolText().contains(QString::fromUtf8(c.logged))) << c.name;
    }
    // A failed check leaves no text behind, so this tick has nothing to announce.
    updateCheck().tick();
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(messages.lines.isEmpty()) << "the daily check says nothing";
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FeedDownloadTest, ABrokenFeedShowsItsGoodPartAndLogsTheRest)
{
    // The two records are complete and only the list after them breaks off.
    server.reply.body = (records("1A050000 2026-05-08", "1A050000 2026-05-08") + "<Messages><Message><Text>").toUtf8();
    updateCheck().request().automatic = true;
    ASSERT_EQ(updateCheck().checkForUpdates(true), 0);
    // Waits for the text itself: the download succeeds here, and the broken list is noticed later,
    // in the tick.
    ASSERT_TRUE(waitFor([] { return updateCheck().request().text.has_value(); }));
    updateCheck().tick();
    EXPECT_TRUE(window.shown.empty());
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(protocolText().contains("Update-Meldungen: Error"));
}
