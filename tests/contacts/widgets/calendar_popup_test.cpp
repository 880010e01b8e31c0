/*
 * Checks how a combo box is filled with the calendars of a folder, where each subfolder is a
 * calendar and its color file sets the text color. SetUp creates two calendars and registers the
 * bridge that reads them. In these tests fillCalendarPopup returns true when the folder is gone
 * and false when the box was filled.
 */
#include "contacts/calendar/CalendarEvents.h"
#include "contacts/widgets/CalendarPopup.h"
#include "core/access/PrefAccess.h"
#include "support/Fakes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {
class CalendarPopupTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        root = dataFolder() + QStringLiteral("calendars");
        for (const char* name : {"a-work", "b-home"}) QDir().mkpath(root + QLatin1Char('/') + QLatin1String(name));
        QFile color(root + QStringLiteral("/b-home/color"));
        ASSERT_TRUE(color.open(QIODevice::WriteOnly));
        color.write("#aa0000");
        // Closing flushes the buffered text, so the color is on disk before the calendars are
        // read.
        color.close();
        prefSetObject(KEY("IcalFolder"), Value(root));
        setCalendarBridge(&calendar);
    }
    void TearDown() override
    {
        setCalendarBridge(nullptr);
        GlobalsFixture::TearDown();
    }
    QString root;
    CalendarEvents calendar;
};
} // namespace

TEST_F(CalendarPopupTest, CalendarsAreTaggedByTheirPlaceAfterAKeptFirstItem)
{
    QComboBox popup;
    popup.addItem(QStringLiteral("Kein Eintrag"));
    popup.addItem(QStringLiteral("alt"));
    // With true the first item stays and the rest is replaced: "alt" goes, two calendars follow,
    // and their tags start at 1.
    EXPECT_FALSE(fillCalendarPopup(&popup, QStringLiteral("b-home"), true));
    ASSERT_EQ(popup.count(), 3);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("Kein Eintrag"));
    EXPECT_EQ(popup.itemData(1).toInt(), 1);
    EXPECT_EQ(popup.itemData(2).toInt(), 2);
    EXPECT_EQ(popup.currentText(), QStringLiteral("b-home"));
    EXPECT_EQ(popup.itemData(2, Qt::ForegroundRole).value<QColor>(), QColor(0xaa, 0, 0));

    // With false nothing is kept, so the tags start at 0. An unknown name falls back to the first
    // item.
    EXPECT_FALSE(fillCalendarPopup(&popup, QStringLiteral("gibt es nicht"), false));
    ASSERT_EQ(popup.count(), 2);
    EXPECT_EQ(popup.itemData(0).toInt(), 0);
    EXPECT_EQ(popup.currentIndex(), 0);
}

TEST_F(CalendarPopupTest, WithoutTheFolderThePopupIsDisabledAndSaysWhy)
{
    QDir(root).removeRecursively();
    QComboBox popup;
    prompts.expectMessage();
    EXPECT_TRUE(fillCalendarPopup(&popup, QString(), true));
    EXPECT_FALSE(popup.isEnabled());
    EXPECT_FALSE(popup.toolTip().isEmpty());
    EXPECT_TRUE(fillCalendarPopup(&popup, QString(), true));  // said once
    EXPECT_EQ(prompts.shown.size(), 1u);
}
