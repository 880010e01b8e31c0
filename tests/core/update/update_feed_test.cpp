/*
 * Checks the decisions behind the update check without a download or a window; version, time and
 * settings are passed in. readHexVersion turns the start of a record into a packed version, and
 * decideAnnouncement compares it with the running one while reading and updating the reminder
 * settings in a Dict. ClParseXML picks the messages meant for the running version, and
 * isFetchableFeedUrl decides which feed addresses may be used. The time is fixed in now, so the
 * age of a stopped reminder does not depend on the day of the run.
 */
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "core/update/ClParseXML.h"
#include "core/update/MakerSettings.h"
#include "core/update/PackedVersion.h"
#include "core/update/UpdateAnnouncement.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <optional>

namespace {
// The top two bytes are the main numbers: 1A is 26 and 05 is 5. The lower two follow only when
// needed, so 1A050100 reads 26.5.1 and 1B000001 reads 27.0.0.1.
constexpr int64_t v26_5 = 0x1A050000;
const Date now = dateOfDateTime(QDateTime(QDate(2026, 6, 1), QTime(12, 0)));
// Counts back in steps of 86400 seconds from the fixed noon.
Date daysAgo(int days) { return Date{now.secondsSince2001 - days * 86400.0}; }
} // namespace

TEST(PackedVersion, ReadsTheHexadecimalNumberAtTheStart)
{
    // Leading blanks and 0x are skipped and reading ends at the first character that is no
    // hexadecimal digit, here the blank before the date. FFFFFFFF is the largest value accepted;
    // it does not fit a signed 32-bit number, hence int64_t.
    const struct {
        const char* text;
        std::optional<int64_t> version;
    } cases[] = {
        {"1A050100 2026-05-08 ", 0x1A050100},
        {"  0x1B000000", 0x1B000000},
        {"1a05", 0x1A05},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"1FFFFFFFF", std::nullopt},  // more than 32 bits
        {"zz", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(readHexVersion(QString::fromLatin1(c.text)), c.version) << c.text;
    // Both versions begin with 1A05, so only the lower part is newer. 1A060000 changes the upper
    // part and is a normal update.
    EXPECT_TRUE(isBugfixUpdate(v26_5, 0x1A050100));
    EXPECT_FALSE(isBugfixUpdate(v26_5, 0x1A060000));
}

TEST(UpdateAnnouncement, NewerVersionsBugfixesAndThePausedReminder)
{
    // show and announced differ: when the user asks and nothing is newer, a text is shown but no
    // version counts as announced.
    struct Case {
        const char* name;
        const char* record;
        bool beta, automatic, betaBuild;
        Dict before;
        bool show, announced, bugfix, noRemindVisible;
        const char* text;
    };
    const Key noRemind = KEY("NoRemindThisVersion"), lastDate = KEY("LastRemindUpdateDate"),
              lastVersion = KEY("LastAnnouncedVersion");
    // The settings of a user who stopped the reminder the given number of days ago, after the
    // given version had been announced.
    auto paused = [&](int days, int64_t announced) {
        return Dict{{noRemind, Value(true)}, {lastDate, Value(daysAgo(days))}, {lastVersion, Value::int64(announced)}};
    };
    // A stopped reminder silences the daily check only for the version last announced and only for
    // a while: 10 days still hold, 31 do not. It has no effect on a bugfix, on a check by the
    // user, or when no date is stored.
    const Case cases[] = {
        {"bugfix, even with the reminder stopped", "1A050100 2026-05-08 ", false, true, false,
         Dict{{noRemind, Value(true)}, {lastDate, Value(daysAgo(1))}, {lastVersion, Value::int64(0x1A050100)}}, true,
         true, true, false, "Neue Version 26.5.1 verfügbar"},
        {"stopped 10 days ago for 27.0", "1B000000 2027-01-10 ", false, true, false, paused(10, 0x1B000000), false,
         false, false, false, ""},
        {"stopped 10 days ago for 26.8", "1B000000 2027-01-10 ", false, true, false, paused(10, 0x1A080000), true,
         true, false, true, "Neue Version 27.0 verfügbar"},
        {"stopped 31 days ago", "1B000000 2027-01-10 ", false, true, false, paused(31, 0x1B000000), true, true, false,
         true, "Neue Version 27.0 verfügbar"},
        {"stopped, no date kept", "1B000000 2027-01-10 ", false, true, false,
         Dict{{noRemind, Value(true)}, {lastVersion, Value::int64(0x1B000000)}}, true, true, false, true,
         "Neue Version 27.0 verfügbar"},
        {"the user asks for a stopped one", "1B000000 2027-01-10 ", false, false, false, paused(10, 0x1B000000), true,
         true, false, true, "Neue Version 27.0 verfügbar"},
        {"user, nothing newer", "1A050000 2026-05-08 ", false, false, false, Dict(), true, false, false, false,
         "Sie verwenden bereits die neueste Version 26.5"},
        {"user, nothing newer, beta record", "1A050000 2026-05-08 ", true, false, false, Dict(), true, false, false,
         false, "Sie verwenden bereits die neueste Version 26.5 Beta"},
        {"daily, nothing newer", "1A050000 2026-05-08 ", false, true, false, Dict(), false, false, false, false, ""},
        {"a newer beta", "1B000001 2026-12-01 ", true, true, false, Dict(), true, true, false, true,
         "Neue Beta-Version 27.0.0.1 verfügbar"},
        {"no number", "--------- 2026-05-08 ", false, false, false, Dict(), false, false, false, false, ""},
    };
    for (const Case& c : cases) {
        // decideAnnouncement changes the settings it gets. A deep copy keeps c.before intact for
        // the comparison at the end of the loop.
        Dict defaults = c.before.deepCopy();
        // The braces hold the running version, whether it is a beta build, whether the check is
        // automatic, and the current time.
        const UpdateAnnouncement a =
            decideAnnouncement(QString::fromLatin1(c.record), c.beta, {v26_5, c.betaBuild, c.automatic, now}, defaults);
        EXPECT_EQ(a.show, c.show) << c.name;
        EXPECT_EQ(a.announced, c.announced) << c.name;
        EXPECT_EQ(a.bugfix, c.bugfix) << c.name;
        EXPECT_EQ(a.noRemindVisible, c.noRemindVisible) << c.name;
        EXPECT_EQ(a.updateText, QString::fromUtf8(c.text)) << c.name;
        // isfreeText is filled for bugfixes and empty otherwise.
        EXPECT_EQ(a.isfreeText.isEmpty(), !c.bugfix) << c.name;
        if (c.announced) {
            // The reminder starts anew for the announced version.
            EXPECT_FALSE(defaults.contains(noRemind)) << c.name;
            EXPECT_FALSE(defaults.contains(lastDate)) << c.name;
            // Betas and releases are remembered under separate keys, so announcing one does not
            // touch what is known of the other.
            EXPECT_EQ(dicLong(defaults, c.beta ? KEY("LastAnnouncedBetaVersion") : lastVersion),
                      *readHexVersion(QString::fromLatin1(c.record)))
                << c.name;
            EXPECT_FALSE(a.noRemindChecked) << c.name;
        } else {
            // When nothing was announced, a stopped reminder has to stay stopped.
            EXPECT_EQ(dicBool(defaults, noRemind), dicBool(c.before, noRemind)) << c.name << ": left as it was";
        }
    }
}

TEST(UpdateAnnouncement, ABetaBuildCannotStopTheReminderNorHideBetas)
{
    Dict defaults{{KEY("NoShowBetaVersion"), Value(true)}};
    // The first true marks a beta build: the box for stopping the reminder is visible but
    // disabled, and the choice about betas is hidden.
    UpdateAnnouncement a = decideAnnouncement(u"1B000000", false, {v26_5, true, false, now}, defaults);
    EXPECT_TRUE(a.noRemindVisible);
    EXPECT_FALSE(a.noRemindEnabled);
    EXPECT_FALSE(a.noBetaVisible);
    // The same settings again with a normal build. 27.0 was already announced by the call before,
    // but a check by the user shows it once more.
    a = decideAnnouncement(u"1B000000", false, {v26_5, false, false, now}, defaults);
    EXPECT_TRUE(a.noRemindEnabled);
    EXPECT_TRUE(a.noBetaVisible);
    EXPECT_TRUE(a.noBetaChecked);

    // The first flag stops the reminder and the second is the choice about betas, whose false
    // replaces the true stored at the start. The time is kept too, since decideAnnouncement
    // measures the pause from it.
    rememberUpdateChoice(defaults, true, false, now);
    EXPECT_TRUE(dicBool(defaults, KEY("NoRemindThisVersion")));
    EXPECT_FALSE(dicBool(defaults, KEY("NoShowBetaVersion")));
    EXPECT_EQ(dicDate(defaults, KEY("LastRemindUpdateDate")), now);
}

TEST(FeedMessages, TheMessagesForTheRunningVersion)
{
    // A null pointer leaves the element out altogether, which is not the same as an empty one: a
    // missing range is taken from the message before.
    auto message = [](const char* first, const char* last, const char* ro, const char* text) {
        QByteArray m = "<Message>";
        if (first) m += QByteArray("<FirstVersion>") + first + "</FirstVersion>";
        if (last) m += QByteArray("<LastVersion>") + last + "</LastVersion>";
        if (ro) m += QByteArray("<RO>") + ro + "</RO>";
        return m + "<Text>" + text + "</Text></Message>";
    };
    auto list = [](const QByteArray& messages) { return "<Messages>" + messages + "</Messages>"; };
    using Shown = std::vector<std::pair<QString, bool>>;
    // A message without a range uses the last one read in the list, and before the first range
    // nothing matches. RO starts anew with each message, so "Neu" does not end the program
    // although "Alt" does. Blanks around the 2 do not matter, and an empty text is still reported.
    const struct {
        const char* name;
        int64_t running;
        QByteArray doc;
        Shown shown;
    } cases[] = {
        {"a message that ends the program", v26_5, list(message("1A000000", "1A05FFFF", "2", "Bitte|aktualisieren")),
         {{"Bitte|aktualisieren", true}}},
        {"outside its range", 0x1A060000, list(message("1A000000", "1A05FFFF", "2", "Bitte")), {}},
        {"the range carries over, RO does not", v26_5,
         list(message("1A000000", "1A05FFFF", "2", "Alt") + message(nullptr, nullptr, nullptr, "Neu")),
         {{"Alt", true}, {"Neu", false}}},
        {"no range at the start of the list", v26_5, list(message(nullptr, nullptr, nullptr, "Nie")), {}},
        {"entities of XML, other elements, an empty text", v26_5,
         list(message("1A050000", "1A050000", nullptr, "A &amp; B") + "<Other>x</Other>"
              + message("1A050000", "1A050000", " 2 ", "")),
         {{"A & B", false}, {"", true}}},
        {"outside the list", v26_5, "<Root>" + message("0", "FFFFFFFF", nullptr, "x") + "</Root>", {}},
    };
    for (const auto& c : cases) {
        // Built anew for each row because the running version is given to the constructor.
        ClParseXML parser(c.running);
        const ClParseXML::Result r = parser.parseXML(c.doc);
        // Skipped messages and foreign elements are no error; the list merely comes out shorter.
        EXPECT_TRUE(r.error.isEmpty()) << c.name << ": " << r.error.toStdString();
        Shown got;
        // Reduced to text and quit flag, so one comparison covers number, order and content.
        for (const auto& m : r.messages) got.push_back({m.text, m.quit});
        EXPECT_EQ(got, c.shown) << c.name;
    }
}

TEST(FeedMessages, ABrokenListKeepsWhatWasReadAndADocumentTypeIsRefused)
{
    ClParseXML parser(v26_5);
    ClParseXML::Result r = parser.parseXML("<Messages><Message><FirstVersion>1A000000</FirstVersion><LastVersion>"
                                           "1AFFFFFF</LastVersion><Text>Erste</Text></Message><Message><Text>Zweite</Te");
    // The second message breaks off inside its closing tag and is not reported. The first was
    // complete by then and is kept, next to the error.
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, "Erste");
    EXPECT_TRUE(r.error.startsWith("Error ")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("Line: 1")) << r.error.toStdString();

    // An entity of a document type would be a way to blow a short feed up.
    r = parser.parseXML("<!DOCTYPE Messages [<!ENTITY x \"viel\">]><Messages><Message><FirstVersion>0</FirstVersion>"
                        "<LastVersion>FFFFFFFF</LastVersion><Text>&x;</Text></Message></Messages>");
    // The range 0 to FFFFFFFF includes 26.5, so the message can only be missing because the
    // document type was refused.
    EXPECT_TRUE(r.messages.empty());
    EXPECT_FALSE(r.error.isEmpty());
}

TEST(MakerSettings, OnlyHttpsOrThisMachineIsFetched)
{
    const struct {
        const char* url;
        bool fetched;
    } cases[] = {
        {"https://www.tavolin2.de/update/Tavolin2.txt", true},
        {"http://127.0.0.1:8080/feed.txt", true},
        {"http://localhost/feed.txt", true},
        {"http://[::1]:8080/feed.txt", true},
        {"http://www.tavolin2.de/update/Tavolin2.txt", false},
        {"http://10.0.0.1/feed.txt", false},
        {"ftp://www.tavolin2.de/feed.txt", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(maker::isFetchableFeedUrl(QUrl(c.url)), c.fetched) << c.url;
}
