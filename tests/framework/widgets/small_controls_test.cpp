#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/ClMyTextField.h"
#include "framework/widgets/ClScrollView.h"
#include "core/access/PrefAccess.h"
#include "core/units/Clock.h"
#include "framework/StoreFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using SmallControlsTest = StoreFixture;

TEST_F(SmallControlsTest, TextFieldLimitHoldsForTypingPastingAndSetting)
{
    ClMyTextField f;
    f.setLenLimit(5);
    f.show();
    f.setFocus();
    int keyed = 0;
    QObject::connect(&f, &ClMyTextField::keyed, [&] { ++keyed; });
    QTest::keyClicks(&f, QStringLiteral("abcdef"));
    EXPECT_EQ(f.text(), QStringLiteral("abcde"));
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_GE(keyed, 6);
    f.clear();
    QApplication::clipboard()->setText(QStringLiteral("1234567"));
    f.paste();
    EXPECT_EQ(f.text(), QStringLiteral("12345"));
    f.setText(QStringLiteral("Überlänge"));
    EXPECT_EQ(f.text(), QStringLiteral("Überl"));
    EXPECT_EQ(prompts.beeps, 3);
    f.setLenLimit(0);
    f.setText(QStringLiteral("ohne Grenze"));
    EXPECT_EQ(f.text(), QStringLiteral("ohne Grenze"));
}

TEST_F(SmallControlsTest, DatePickerOpensItsCalendarOnTodayWhenItHoldsNoDate)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    setClock(&clock);
    ClMyDatePicker p;
    QLabel weekday;
    p.weekdayTxt = &weekday;
    p.show();
    EXPECT_TRUE(p.holdsNoDate());
    QTest::mouseClick(&p, Qt::RightButton);
    ASSERT_NE(p.chooser(), nullptr);
    EXPECT_EQ(p.chooser()->selectedDate(), QDate(2026, 12, 19));
    emit p.chooser()->clicked(QDate(2026, 12, 21));
    EXPECT_EQ(p.date(), QDate(2026, 12, 21));
    EXPECT_EQ(weekday.text(), QStringLiteral("Mo."));
    QApplication::processEvents();
    // On a date it opens there; closing it without a choice keeps the date.
    p.openChooser();
    EXPECT_EQ(p.chooser()->selectedDate(), QDate(2026, 12, 21));
    p.chooser()->close();
    EXPECT_EQ(p.date(), QDate(2026, 12, 21));
    setClock(nullptr);
}

TEST_F(SmallControlsTest, ScrollViewPagesWithTheKeys)
{
    ClScrollView s;
    auto* content = new QWidget;
    content->setFixedSize(2000, 2000);
    s.setWidget(content);
    s.resize(300, 300);
    s.show();
    QScrollBar* v = s.verticalScrollBar();
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(v->value(), 60);
    QTest::keyClick(&s, Qt::Key_End);
    EXPECT_EQ(v->value(), v->maximum());
    QTest::keyClick(&s, Qt::Key_Up);
    EXPECT_EQ(v->value(), v->maximum() - 60);
    QTest::keyClick(&s, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(&s, Qt::Key_Right);
    EXPECT_EQ(s.horizontalScrollBar()->value(), 60);
}

TEST_F(SmallControlsTest, ImageViewScalesItsPicturesAndOffersItsMenu)
{
    prefSetLong(KEY("PicPixel"), 64);
    ClMyImageView v;
    QImage big(400, 200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    QMimeData drop;
    drop.setImageData(big);
    EXPECT_TRUE(v.takeDropped(&drop));
    EXPECT_EQ(v.image().size(), QSize(64, 32));
    EXPECT_FALSE(v.highlighted());
    QMenu* m = v.menuForEvent();
    ASSERT_EQ(m->actions().size(), 3);
    EXPECT_EQ(m->actions().at(0)->text(), QStringLiteral("Bild laden"));
    EXPECT_EQ(m->actions().at(1)->text(), QStringLiteral("Bild aufnehmen"));
    EXPECT_EQ(m->actions().at(2)->text(), QStringLiteral("Bild entfernen"));
    m->actions().at(2)->trigger();
    EXPECT_TRUE(v.image().isNull());
    delete m;
    // A file that is no picture: a message, and the view stays as it was.
    prompts.choosePaths({QStringLiteral("/etc/hostname")});
    prompts.expectMessage();
    v.loadImage();
    EXPECT_TRUE(v.image().isNull());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("kann nicht geladen werden")));
    ASSERT_FALSE(prompts.panels.empty());
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Bild laden"));
}
