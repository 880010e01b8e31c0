/*
 * Tests what happens to articles around transfer, timer ticks and saving. Received records go
 * through postTrans, which can write pictures to disk, and preTrans puts a picture back before
 * sending; cleanArticles and cleanBundle strip keys that are not to be saved. Message window and
 * calendar are replaced by recorders, set through global hooks that the fixture clears again after
 * each test.
 */
#include "articles/ArticlesFixture.h"
#include "articles/store/ArticleChanges.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/settings/RecordImages.h"
#include "core/shell/MessageWindow.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Keeps the lines with their colours, so a test can check the exact text of a report.
class RecordingMessages : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor& color) override { lines.push_back({text, color}); }
    void bringToFront() override {}
    struct Line {
        QString text;
        QColor color;
    };
    std::vector<Line> lines;
};

class RecordingCalendar : public CalendarBridge {
public:
    bool saveAppointment(Dict& record, const Appointment& a) override
    {
        titles << a.title;
        // Stores a fixed event id under the key the appointment names; the test later finds it in
        // the article as IcalId.
        dicSetString(record, a.idKey, QStringLiteral("ev-1"));
        return true;
    }
    QStringList titles;
};
} // namespace

class ArticleChanges : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        setMessageWindow(&messages);
    }
    void TearDown() override
    {
        // The hooks point to objects that live no longer than the test, so both are cleared before
        // the next one starts.
        setMessageWindow(nullptr);
        setCalendarBridge(nullptr);
        ArticlesFixture::TearDown();
    }
    RecordingMessages messages;
};

TEST_F(ArticleChanges, ReceivedArticleWithAnotherArticlesNumberIsReported)
{
    RecordingCalendar calendar;
    setCalendarBridge(&calendar);
    article("Hier", "A-1");
    // The number differs from "A-1" only in case and still counts as a duplicate. The link has 3
    // above its low 24 bits, the same 3 that the message shows.
    Dict received{{KEY("Link"), Value::int64(0x3000009)}, {KEY("ArtklNr"), Value("a-1")}, {KEY("ArtklBezeich"), Value("Von dort")}};
    Dict in = arts->store().addListEntry(&received, false).toDict();
    arts->store().postTrans(in);
    EXPECT_EQ(arts->store().count(), 2);  // it stays
    ASSERT_EQ(messages.lines.size(), 1u);
    EXPECT_EQ(messages.lines[0].text, QStringLiteral("Artikel \"Von dort\" (Nr. a-1) ist doppelt vergeben. (3&0) --> Bitte korrigieren"));
    EXPECT_EQ(messages.lines[0].color, QColor(Qt::red));
    EXPECT_EQ(calendar.titles, QStringList{QStringLiteral("Von dort")});
    EXPECT_EQ(dicString(in, KEY("IcalId")), QStringLiteral("ev-1"));
    // The list is not sorted at once; receiving an article just starts the delay that articleTimer
    // runs down.
    EXPECT_EQ(arts->store().sortTimer(), articleResortDelay_ms);
}

TEST_F(ArticleChanges, DeferredResortOnTheFourthTick)
{
    article("Zebra");
    article("Ameise");
    dicSetString(arts->artklBaseDic(), KEY("SortKey"), QStringLiteral("Name"));
    dicSetBool(arts->artklBaseDic(), KEY("SortReverse"), true);
    // The delay is used up on the fourth call: three ticks leave the order of entry, the fourth
    // sorts and sets the timer to 0. With SortReverse set, Ameise comes before Zebra.
    arts->store().setSortTimer(1000);
    for (int tick = 1; tick <= 3; ++tick) {
        articleTimer(*arts);
        EXPECT_EQ(dicString(arts->store().dict(0), KEY("ArtklBezeich")), QStringLiteral("Zebra")) << tick;
    }
    articleTimer(*arts);
    EXPECT_EQ(dicString(arts->store().dict(0), KEY("ArtklBezeich")), QStringLiteral("Ameise"));
    EXPECT_EQ(arts->store().sortTimer(), 0);
}

TEST_F(ArticleChanges, PicturesTravelAndLeaveTheRecordsBeforeSaving)
{
    useDataFolder(dataFolder());
    prefSetBool(KEY("PicsOnDisk"), true);
    Dict a = article("Bild");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    a.set(KEY("Image"), Value(imageData(picture)));
    // A received record with a picture writes it to disk...
    arts->store().postTrans(a);
    const QString file = picturePath(2, linkOf(a), 0, false, QStringLiteral("tiff"));
    // PicOnDisk is set once the picture has been written. Qt needs a plugin for TIFF, so without
    // one the rest cannot be tested.
    if (!dicBool(a, KEY("PicOnDisk"))) GTEST_SKIP() << "no TIFF writer installed";
    EXPECT_TRUE(QFile::exists(file));
    // ...and the picture leaves the record before a save...
    cleanArticles(*arts, false);
    EXPECT_FALSE(a.contains(KEY("Image")));
    // ...and comes back to be sent.
    arts->store().preTrans(a);
    // The record lost its picture in the cleaning, so the data found here was read back from the
    // file.
    EXPECT_TRUE(a.value(KEY("Image")).isData());
}

TEST_F(ArticleChanges, CleaningTheMemberLists)
{
    Dict line;
    // Three levels, line, outer and inner, show that the cleaning goes down the whole list. A
    // FormArtklType of 0 and an empty member list are dropped, while the 5 in outer stays.
    Dict inner{{KEY("ArtklLink"), Value::int64(3)}, {KEY("FormArtklType"), Value(0)},
               {KEY("ArtklBundleArray"), Value(Array())}};
    Dict outer{{KEY("ArtklLink"), Value::int64(2)}, {KEY("FormArtklType"), Value(5)},
               {KEY("ArtklBundleArray"), Value(Array{Value(inner)})}};
    line.set(KEY("ArtklBundleArray"), Value(Array{Value(outer)}));
    cleanBundle(line);
    // The check can use inner itself because the list holds the same shared dict, not a copy.
    EXPECT_FALSE(inner.contains(KEY("FormArtklType")));
    EXPECT_FALSE(inner.contains(KEY("ArtklBundleArray")));
    EXPECT_EQ(dicLong(outer, KEY("FormArtklType")), 5);
    // A list that came to hold itself is cleaned without recursing for ever.
    Array loop{Value(outer)};
    // outer now holds a list whose one entry is outer again, so plain recursion would not end.
    outer.set(KEY("ArtklBundleArray"), Value(loop));
    cleanBundle(outer);
    Dict empty{{KEY("ArtklBundleArray"), Value(Array())}};
    cleanBundle(empty);
    EXPECT_TRUE(empty.isEmpty());

    // At the final save the working keys go.
    Dict a = article("Arbeitsschlüssel");
    dicSetLong(a, KEY("InUse"), 2);
    dicSetLong(a, KEY("LastPos"), 9);
    // The true marks the final save; the picture test passes false for a save in between.
    cleanArticles(*arts, true);
    EXPECT_FALSE(a.contains(KEY("InUse")));
    EXPECT_FALSE(a.contains(KEY("LastPos")));
}
