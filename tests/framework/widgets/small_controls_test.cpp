/*
 * Tries the small input widgets one by one with the events a user would cause: keys, mouse
 * buttons, the clipboard, a drop. The fixture's prompts stand in for the user and the system,
 * counting beeps, recording messages and answering file panels, so answers are queued before the
 * call that asks for them. Tests that depend on today's date install a ManualClock and take it out
 * again at the end, as the clock is a local variable that setClock() knows by its address.
 */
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
#include <QContextMenuEvent>
#include <QTest>
#include <QTimer>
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
    // The sixth key is refused with one beep, but it still counts as keyed below. Beeps add up
    // over the test: one more for the cut paste and one for the cut setText() make the 3 further
    // down.
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_GE(keyed, 6);
    // Emptied first so that the paste has the full five characters of room.
    f.clear();
    QApplication::clipboard()->setText(QStringLiteral("1234567"));
    f.paste();
    EXPECT_EQ(f.text(), QStringLiteral("12345"));
    f.setText(QStringLiteral("Überlänge"));
    // The limit counts characters, not UTF-8 bytes: the Ü takes one place.
    EXPECT_EQ(f.text(), QStringLiteral("Überl"));
    EXPECT_EQ(prompts.beeps, 3);
    // A limit of 0 switches the check off.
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
    // Emitting the signal takes the place of a click on a day. The choice must reach both the date
    // and the weekday label; 21 December 2026 is a Monday.
    emit p.chooser()->clicked(QDate(2026, 12, 21));
    EXPECT_EQ(p.date(), QDate(2026, 12, 21));
    EXPECT_EQ(weekday.text(), QStringLiteral("Mo."));
    // Lets the events of the first calendar run before a second one is opened.
    QApplication::processEvents();
    // On a date it opens there; closing it without a choice keeps the date.
    p.openChooser();
    EXPECT_EQ(p.chooser()->selectedDate(), QDate(2026, 12, 21));
    p.chooser()->close();
    EXPECT_EQ(p.date(), QDate(2026, 12, 21));
    setClock(nullptr);
}

// Typed German dates, as the keys reach the field.
TEST_F(SmallControlsTest, DatePickerTakesTypedGermanDates)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 19), QTime(9, 0)));
    setClock(&clock);
    QWidget window;
    auto* p = new ClMyDatePicker(&window);
    // A second field to take the focus: the date field rewrites its text when it is left, not
    // while it is typed in. The window has to be active for the focus to move.
    auto* next = new QLineEdit(&window);
    next->move(0, 40);
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    int changes = 0;
    QObject::connect(p, &ClMyDatePicker::dateChanged, [&] { ++changes; });

    // The clock supplies the year where none is typed, so "1.1." becomes 1 January 2026. Days and
    // months of one digit are padded, "80" is read as 1980, and eight digits without dots are
    // split as day, month and year.
    const struct {
        const char* typed;
        QDate date;      // invalid: none
        const char* shown;  // after leaving the field
    } cases[] = {
        {"15.03.1980", {1980, 3, 15}, "15.03.1980"}, {"15.3.80", {1980, 3, 15}, "15.03.1980"},
        {"1.1.", {2026, 1, 1}, "01.01.2026"},        {"15031980", {1980, 3, 15}, "15.03.1980"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        p->setFocus();
        p->selectAll();
        // Typing would replace the selection by itself, but the case with the empty text types
        // nothing and needs the field cleared.
        QTest::keyClick(p, Qt::Key_Backspace);
        QTest::keyClicks(p, QString::fromUtf8(c.typed));
        EXPECT_EQ(p->text(), QString::fromUtf8(c.typed)) << "typed as it is typed";
        next->setFocus();
        EXPECT_EQ(p->text(), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(p->holdsNoDate(), !c.date.isValid()) << c.typed;
        if (c.date.isValid()) {
            EXPECT_EQ(p->date(), c.date) << c.typed;
        }
        // An empty field counts as readable although it holds no date; isReadable() turns false
        // for text that is no date, as with "31.02." below.
        EXPECT_TRUE(p->isReadable());
    }
    // The date goes to 15 March 1980, stays there for the second case, then changes to 1 January
    // 2026 and back: three changes. Clearing the field may report one more, hence the lower bound.
    EXPECT_GE(changes, 3);
    // No date: what was typed stays to be mended, the date read before stays the field's.
    p->setDate(QDate(2026, 5, 4));
    p->setFocus();
    p->selectAll();
    QTest::keyClicks(p, QStringLiteral("31.02."));
    next->setFocus();
    EXPECT_EQ(p->text(), QStringLiteral("31.02."));
    EXPECT_FALSE(p->isReadable());
    EXPECT_EQ(p->date(), QDate(2026, 5, 4));
    // Up and Down step a day; a reminder's field takes its time too.
    p->setFocus();
    p->setText(QStringLiteral("04.05.2026"));
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_EQ(p->date(), QDate(2026, 5, 5));
    // With the time switched on, the same field reads and shows hours and minutes after the date;
    // "26" is completed to 2026.
    p->setWithTime(true);
    p->selectAll();
    QTest::keyClicks(p, QStringLiteral("6.5.26 14:30"));
    next->setFocus();
    EXPECT_EQ(p->dateTime(), QDateTime(QDate(2026, 5, 6), QTime(14, 30)));
    EXPECT_EQ(p->text(), QStringLiteral("06.05.2026 14:30"));
    setClock(nullptr);
}

// The right mouse button (and the menu key) open the calendar; no edit menu comes up.
TEST_F(SmallControlsTest, DatePickerShowsTheCalendarNotAnEditMenu)
{
    ClMyDatePicker p;
    p.setDate(QDate(2026, 3, 2));
    p.show();
    QApplication::processEvents();
    bool menuShown = false;
    // The calendar is itself a popup and is spared; any other popup is noted and closed.
    const auto closeAnyMenu = [&] {
        if (QWidget* popup = QApplication::activePopupWidget(); popup && popup != p.chooser()) {
            menuShown = true;
            popup->close();
        }
    };
    // Queued before the press, because a menu that runs its own event loop would hold the test
    // inside sendEvent(); the timer still fires there and closes it.
    QTimer::singleShot(0, closeAnyMenu);
    QTest::mousePress(&p, Qt::RightButton);
    // The context menu event that accompanies a right click is sent by hand, to show that it adds
    // no edit menu to the calendar already opened by the press.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(4, 4), p.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&p, &byMouse);
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
    ASSERT_NE(p.chooser(), nullptr) << "the press opened the calendar";
    EXPECT_EQ(p.chooser()->selectedDate(), QDate(2026, 3, 2));
    p.chooser()->close();
    // The first calendar is closed and its events are processed, so that the one found after the
    // menu key was opened by that key.
    QApplication::processEvents();
    QContextMenuEvent byKey(QContextMenuEvent::Keyboard, QPoint(4, 4), p.mapToGlobal(QPoint(4, 4)));
    QTimer::singleShot(0, closeAnyMenu);
    QApplication::sendEvent(&p, &byKey);
    QApplication::processEvents();
    EXPECT_FALSE(menuShown);
    ASSERT_NE(p.chooser(), nullptr) << "the menu key opens the calendar";
    emit p.chooser()->clicked(QDate(2026, 3, 9));
    EXPECT_EQ(p.date(), QDate(2026, 3, 9));
}

TEST_F(SmallControlsTest, ScrollViewPagesWithTheKeys)
{
    ClScrollView s;
    auto* content = new QWidget;
    // Much larger than the 300 pixel view, so both bars have room to move. An arrow key moves by
    // 60; the end is compared with maximum(), which depends on the height of the viewport.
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
    // Set before the drop, as the picture is scaled when it is taken: 400 x 200 shrinks by 64/400
    // to 64 x 32, keeping its proportions.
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
    // The menu is deleted here by the caller, after its last action has been triggered.
    delete m;
    // A file that is no picture: a message, and the view stays as it was.
    prompts.choosePaths({QStringLiteral("/etc/hostname")});
    // Announces the message before loadImage() shows it. The view is already empty from "Bild
    // entfernen", so it must still be empty afterwards.
    prompts.expectMessage();
    v.loadImage();
    EXPECT_TRUE(v.image().isNull());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("kann nicht geladen werden")));
    ASSERT_FALSE(prompts.panels.empty());
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Bild laden"));
}
