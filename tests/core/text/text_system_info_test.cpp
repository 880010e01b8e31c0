/*
 * Checks two one-line summaries: the system line, built from g, the preferences and facts about
 * the machine, and the line of record counts with their sizes. Machine facts differ between
 * computers, so they are matched by pattern or by bounds and not by exact text.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/DataStatsLine.h"
#include "core/text/SystemInfo.h"
#include "support/Fakes.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

class SystemInfoLine : public GlobalsFixture {};

TEST_F(SystemInfoLine, HasTheFixedShape)
{
    g.versionLine = QStringLiteral("Tavolin 26.5 (1234)");
    // Each part has a byte of its own, with 6 from bit 24, 1 from bit 16 and 3 from bit 8, and the
    // line shows "6.1.3".
    g.osVersion = 6 << 24 | 1 << 16 | 3 << 8;
    dicSetLong(prefs, KEY("CrashsAll"), 4);
    dicSetLong(prefs, KEY("CrashsLastMail"), 2);
    const QString solo = systemInfoLine(true);
    static const QRegularExpression shape(QStringLiteral(
        "^Tavolin 26\\.5 \\(1234\\) / .+ / .+ / OS 6\\.1\\.3 / \\d+ MB / \\d+\\*\\d+ 4/2 / DM / Solo\\n$"));
    EXPECT_TRUE(shape.match(solo).hasMatch()) << solo.toStdString();

    dicSetLong(prefs, KEY("ClientServer"), 1);
    EXPECT_TRUE(systemInfoLine(false).contains(QStringLiteral(" 4/2 / Network: Server 1 / ") + userAtHost() + QLatin1Char('\n')));
    dicSetLong(prefs, KEY("ClientServer"), 2);
    EXPECT_TRUE(systemInfoLine(false).contains(QStringLiteral(" / Network: Client 2 / ")));
}

TEST_F(SystemInfoLine, MachineFactsAreNeverEmpty)
{
    EXPECT_FALSE(machineModel().isEmpty());
    EXPECT_LE(machineModel().toUtf8().size(), 128);
    EXPECT_FALSE(cpuBrand().isEmpty());
    EXPECT_TRUE(userAtHost().contains(QLatin1Char('@')));
}

TEST(DataStatsLine, ShowsCountsAndMegabytes)
{
    DataStats s;
    s.persons = 120;
    // A megabyte is 1,000,000 bytes here: 2,450,000 rounds up to 2.5, while 49,999 stays just
    // below 0.05 and shows as 0.0.
    s.personBytes = 2'450'000;
    s.articles = 3;
    s.articleBytes = 49'999;
    s.documents = 7;
    s.documentBytes = 1'000'000;
    EXPECT_EQ(dataStatsLine(s),
              QStringLiteral("Pers=120 (2.5 MB), Artkl=3 (0.0 MB), Fakt=7 (1.0 MB), Buch=0 (0.0 MB)"));
}
