/*
 * Opens the small question dialogs as a user would and checks what comes back: the answer, the
 * globals and preferences written on OK, and what Cancel leaves alone. An open call does not
 * return until its dialog is closed, so a test first registers with inDialog what shall happen
 * once the dialog shows, and the open call that follows runs it. The registered code must end the
 * dialog with a button, a key or a close. Several tests ask twice through the same dialog object,
 * which shows what carries over from one question to the next.
 */
#include "framework/StoreFixture.h"
#include "support/Children.h"
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodChoice.h"
#include "framework/widgets/ClEditDatum.h"
#include "framework/widgets/ClEditDatumGrafik.h"
#include "framework/widgets/ClEditName.h"
#include "framework/widgets/ClEditPassword.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/ClZeitraum.h"
#include "framework/widgets/PeriodDialogServices.h"
#include "framework/widgets/SharedDialogs.h"
#include "support/Shots.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class SmallDialogsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // A fixed day keeps the expected defaults constant: a missing date opens on 14 August
        // 2025, and the period dialog takes 2025 as this year.
        setToday(QDate(2025, 8, 14));
    }
    // Runs `act` in the dialog of that class once it shows, after its picture was taken.
    template <class D>
    void inDialog(const char* shot, std::function<void(D&)> act)
    {
        // The dialog is recognised by its Qt class name, so D needs its own meta object. The
        // values are captured by copy, because this function has returned by the time a later open
        // call shows the dialog.
        prompts.inDialog(QString::fromLatin1(D::staticMetaObject.className()), [this, shot, act](QObject* w) {
            auto* d = qobject_cast<D*>(w);
            // ASSERT_NE leaves only this lambda, so act never gets a null dialog, while the test
            // itself goes on.
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isVisible());
            // A null shot name skips the picture, which suits the second opening of a dialog
            // already pictured.
            if (shot) { EXPECT_TRUE(saveShot(d->grab().toImage(), dataFolder(), QString::fromLatin1(shot))); }
            act(*d);
        });
    }
};
} // namespace

TEST_F(SmallDialogsTest, NameQuestionGivesTheEditedNameOrTheOneGiven)
{
    ClEditName box;
    inDialog<ClEditName>("editname.png", [](ClEditName& d) {
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Kunden"));
        d.nameField->setText(QStringLiteral("Stammkunden"));
        QTest::keyClick(&d, Qt::Key_Return);  // OK takes Return
    });
    const DialogAnswer<QString> edited = box.open(QStringLiteral("Kunden"));
    EXPECT_EQ(edited.value, QStringLiteral("Stammkunden"));
    EXPECT_EQ(edited.exit, ExitOk);
    inDialog<ClEditName>(nullptr, [](ClEditName& d) {
        d.nameField->setText(QStringLiteral("verworfen"));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    // The field holds "verworfen" when Escape is pressed, yet the answer is the name passed in. A
    // caller can therefore store the value without looking at the exit code.
    const DialogAnswer<QString> kept = box.open(QStringLiteral("Kunden"));
    EXPECT_EQ(kept.value, QStringLiteral("Kunden"));
    EXPECT_EQ(kept.exit, ExitCancel);
}

TEST_F(SmallDialogsTest, PasswordQuestionShowsNoCharactersAndKeepsNothing)
{
    ClEditPassword box;
    inDialog<ClEditPassword>("editpassword.png", [](ClEditPassword& d) {
        EXPECT_EQ(d.passwordField->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(d.passwordField->text().isEmpty());
        QTest::keyClicks(d.passwordField, QStringLiteral("geheim"));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // The answer has to be taken from the field before the field is cleared: the caller gets
    // "geheim", while the dialog object, which lives on, holds no text afterwards.
    EXPECT_EQ(box.openPassword(), std::optional<QString>(QStringLiteral("geheim")));
    EXPECT_TRUE(box.passwordField->text().isEmpty());
    inDialog<ClEditPassword>(nullptr, [](ClEditPassword& d) {
        d.passwordField->setText(QStringLiteral("x"));
        d.close();  // the close box is Cancel
    });
    // Cancel gives an empty optional, not an empty string, and the typed "x" is dropped.
    EXPECT_EQ(box.openPassword(), std::nullopt);
}

TEST_F(SmallDialogsTest, DateQuestionWithItsDeleteBox)
{
    ClEditDatum box;
    inDialog<ClEditDatum>("editdatum.png", [](ClEditDatum& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Liefertermin"));
        EXPECT_EQ(d.datumField->date(), QDate(2026, 3, 2));
        EXPECT_TRUE(d.datumField->isVisible());
        // The date is changed before the box is ticked, since ticking it hides the field.
        d.datumField->setDate(QDate(2026, 4, 1));
        d.deleteDateCheck->click();
        EXPECT_FALSE(d.datumField->isVisible());
        childNamed<QPushButton>(d, "okButton")->click();
    });
    const auto chosen = box.open(dayNumberToDate(dayNumberOfQDate(QDate(2026, 3, 2))), QStringLiteral("Liefertermin"));
    ASSERT_TRUE(chosen.ok());
    // The hidden field still delivers its date, so the answer carries both 1 April 2026 and the
    // delete flag. A caller has to look at deleteDate before using the date.
    EXPECT_EQ(qdateOfDayNumber(dateToDayNumber(chosen.value.date)), QDate(2026, 4, 1));
    EXPECT_TRUE(chosen.value.deleteDate);
    // The next question starts unticked; a missing date opens on today; Cancel answers nil,
    // and a box ticked before Cancel deletes nothing.
    inDialog<ClEditDatum>(nullptr, [](ClEditDatum& d) {
        EXPECT_FALSE(d.deleteDateCheck->isChecked());
        EXPECT_EQ(d.datumField->date(), QDate(2025, 8, 14)) << "today";
        d.deleteDateCheck->click();
        childNamed<QPushButton>(d, "cancelButton")->click();
    });
    const auto cancelled = box.open(std::nullopt, QStringLiteral("Datum"));
    EXPECT_FALSE(cancelled.ok());
    EXPECT_FALSE(cancelled.value.deleteDate);
}

// OK of any dialog refuses a date field it cannot read: a German message, the
// focus on the field, the dialog stays; what was typed is read once it is a date.
TEST_F(SmallDialogsTest, OkRefusesADateThatCannotBeRead)
{
    ClEditDatum box;
    inDialog<ClEditDatum>(nullptr, [this](ClEditDatum& d) {
        // The text has the form of a date, but February has no 31st day, so the check has to go by
        // the calendar and not by the pattern alone.
        d.datumField->setText(QStringLiteral("31.02.2026"));
        // The message is announced before the click because it comes up while the click is still
        // being handled.
        prompts.expectMessage();
        childNamed<QPushButton>(d, "okButton")->click();
        EXPECT_TRUE(d.dialogIsOpen());
        // Stops here when no message came, as back() on an empty container is undefined.
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("ist kein Datum"))) << prompts.shown.back().text.toStdString();
        // The message names the field by "Datum", not by the window title "Liefertermin" given to
        // open.
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„Datum“")));
        EXPECT_EQ(d.focusWidget(), d.datumField);
        // The refused OK left the dialog running, so the same lambda can correct the field and
        // press OK again. The short form is read as day, month and two-digit year: 1.4.26 becomes
        // 1 April 2026.
        d.datumField->setText(QStringLiteral("1.4.26"));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    const auto chosen = box.open(dayNumberToDate(dayNumberOfQDate(QDate(2026, 3, 2))), QStringLiteral("Liefertermin"));
    ASSERT_TRUE(chosen.ok());
    EXPECT_EQ(qdateOfDayNumber(dateToDayNumber(chosen.value.date)), QDate(2026, 4, 1));
}

TEST_F(SmallDialogsTest, GraphicalDateQuestion)
{
    ClEditDatumGrafik box;
    inDialog<ClEditDatumGrafik>("editdatumgrafik.png", [](ClEditDatumGrafik& d) {
        EXPECT_EQ(d.datumField->selectedDate(), QDate(2026, 2, 10));
        d.datumField->setSelectedDate(QDate(2026, 2, 17));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // This dialog answers with an optional date alone; there is no delete flag and no exit code to
    // check.
    const auto chosen = box.open(dayNumberToDate(dayNumberOfQDate(QDate(2026, 2, 10))), QStringLiteral("Datum"));
    EXPECT_EQ(qdateOfDayNumber(dateToDayNumber(chosen)), QDate(2026, 2, 17));
    inDialog<ClEditDatumGrafik>(nullptr, [](ClEditDatumGrafik& d) { childNamed<QPushButton>(d, "cancelButton")->click(); });
    // Opened without a date and cancelled, it answers nothing, even though a calendar has a day
    // selected.
    EXPECT_EQ(box.open(std::nullopt, QStringLiteral("Datum")), std::nullopt);
}

TEST_F(SmallDialogsTest, SeparatorQuestionSetsTheSeparatorWithEitherAnswer)
{
    ClTrennfeld box;
    // One question: the separator set beforehand, the row expected to be checked on opening, the
    // button or key that answers, then the exit code and separator expected afterwards.
    struct Case {
        QString before;
        int row;
        const char* press;  // "but2", "but3", "cancel", "return"
        int code;
        QString after;
    };
    // Row 0 is the comma, row 1 the tab and row 2 the semicolon. "|" matches no row, so the dialog
    // opens on row 0 and but2 stores ",". In the last case "," opens on row 0, row 2 is clicked,
    // and Return stores ";". Cancel leaves ";" as it was.
    const Case cases[] = {
        {QStringLiteral("|"), 0, "but2", ExitNewNumbers, QStringLiteral(",")},
        {QStringLiteral("\t"), 1, "but3", ExitOldNumbers, QStringLiteral("\t")},
        {QStringLiteral(";"), 2, "cancel", ExitCancel, QStringLiteral(";")},
        {QStringLiteral(","), 0, "return", ExitOldNumbers, QStringLiteral(";")},
    };
    for (const Case& c : cases) {
        g.listSeparator = c.before;
        // Only the first case takes the picture: the last one also opens on row 0 but expects
        // ExitOldNumbers. Capturing by reference works because the lambda runs inside the
        // openTrennfeld call of the same pass.
        inDialog<ClTrennfeld>(c.row == 0 && c.code == ExitNewNumbers ? "trennfeld.png" : nullptr, [&](ClTrennfeld& d) {
            EXPECT_EQ(d.trennMatrix->checkedId(), c.row);
            EXPECT_EQ(d.lineTxt->text(), QStringLiteral("Neue Kundennummern vergeben?"));
            EXPECT_TRUE(d.but2->isVisible());
            // The usual OK button exists but is hidden; but2 and but3 take its place, and Return
            // answers like but3.
            EXPECT_FALSE(childNamed<QPushButton>(d, "okButton")->isVisible());
            const QString press = QString::fromLatin1(c.press);
            if (press == QLatin1String("but2")) d.but2->click();
            else if (press == QLatin1String("but3")) d.but3->click();
            else if (press == QLatin1String("cancel")) childNamed<QPushButton>(d, "cancelButton")->click();
            else {
                d.trennMatrix->button(2)->click();  // semicolon, then Return: the numbers of the file
                QTest::keyClick(&d, Qt::Key_Return);
            }
        });
        EXPECT_EQ(box.openTrennfeld(QStringLiteral("Neue Kundennummern vergeben?"), QStringLiteral("Neue"), QStringLiteral("Alte")),
                  c.code)
            << c.press;
        EXPECT_EQ(g.listSeparator, c.after) << c.press;
    }
    // Without a text for but2 that button is hidden, and but3 still answers ExitOldNumbers.
    inDialog<ClTrennfeld>(nullptr, [](ClTrennfeld& d) {
        EXPECT_FALSE(d.but2->isVisible());
        d.but3->click();
    });
    EXPECT_EQ(box.openTrennfeld(QStringLiteral("Trennzeichen?"), QString(), QStringLiteral("Weiter")), ExitOldNumbers);
}

TEST_F(SmallDialogsTest, PeriodDialogChoosesAQuarterInAnotherYear)
{
    ClZeitraum box;
    // All four are passed by reference: they preset the dialog and receive the choice on OK.
    int64_t start = 0, end = 0, code = 0, year = 1900;
    inDialog<ClZeitraum>("zeitraum.png", [](ClZeitraum& d) {
        EXPECT_EQ(d.jahrPopup->currentData().toInt(), 2025);  // a year below 1904 is this year
        EXPECT_EQ(d.jahrPopup->itemData(0).toInt(), 2019);    // the earliest data
        EXPECT_EQ(d.jahrPopup->itemData(d.jahrPopup->count() - 1).toInt(), 2026);
        EXPECT_TRUE(d.umsatzPopup->isVisible());
        // The quarter is chosen while the year is still 2025. Changing the year afterwards must
        // keep the quarter and move both dates, here to 1 July and 30 September 2024.
        d.quartalMatrix->button(3)->click();
        EXPECT_TRUE(d.quartalMatrix->button(3)->isChecked());
        d.jahrPopup->setCurrentIndex(d.jahrPopup->findData(2024));
        // Setting the index in code does not emit activated, which Qt reserves for a choice by the
        // user, so the test emits it itself.
        emit d.jahrPopup->activated(d.jahrPopup->currentIndex());
        EXPECT_EQ(d.vonDate->date(), QDate(2024, 7, 1));
        EXPECT_EQ(d.bisDate->date(), QDate(2024, 9, 30));
        d.umsatzPopup->setCurrentIndex(1);
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // The second flag shows the turnover popup, and the last argument is the earliest day with
    // data, from which the year list starts: 1 May 2019 gives 2019.
    EXPECT_EQ(box.openZeitraum(start, end, code, year, false, true, nullptr, dayNumberOfQDate(QDate(2019, 5, 1))), ExitOk);
    // The code is 12 plus the button number of the quarter group: button 3 gives 15, and button 5,
    // a range of its own, gives 17. Months use their button number plus one.
    EXPECT_EQ(code, 15);
    EXPECT_EQ(year, 2024);
    EXPECT_EQ(qdateOfDayNumber(start), QDate(2024, 7, 1));
    EXPECT_EQ(qdateOfDayNumber(end), QDate(2024, 9, 30));
    // Index 1 of the turnover popup is stored as a preference on OK, not returned through the
    // arguments.
    EXPECT_EQ(prefLong(KEY("CalcBestell"), 0), 1);
}

TEST_F(SmallDialogsTest, PeriodDialogByHandAllAndCancel)
{
    ClZeitraum box;
    int64_t start = dayNumberOfQDate(QDate(2025, 1, 1)), end = dayNumberOfQDate(QDate(2025, 1, 31)), code = 1, year = 2025;
    // A date changed by hand makes a range of its own; Cancel writes nothing back.
    inDialog<ClZeitraum>(nullptr, [](ClZeitraum& d) {
        EXPECT_TRUE(d.monatMatrix->button(0)->isChecked());
        EXPECT_FALSE(d.umsatzPopup->isVisible());
        // 1 January to 10 February is neither a month nor a quarter, so the code goes from 1 to
        // 17, the January button is released and button 5 takes over.
        d.bisDate->setDate(QDate(2025, 2, 10));
        EXPECT_EQ(d.edit()->code(), 17);
        EXPECT_FALSE(d.monatMatrix->button(0)->isChecked());
        EXPECT_TRUE(d.quartalMatrix->button(5)->isChecked());
        childNamed<QPushButton>(d, "cancelButton")->click();
    });
    // The dialog had already reached code 17, so it must work on its own copy for the caller's
    // values to survive Cancel.
    EXPECT_EQ(box.openZeitraum(start, end, code, year, false, false), ExitCancel);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(qdateOfDayNumber(end), QDate(2025, 1, 31));
    // "Alle" closes at once with everything; a hidden turnover choice keeps its setting.
    prefSetLong(KEY("CalcBestell"), 1);
    // No OK is pressed: the button itself ends the dialog with ExitOk and writes the widest range,
    // day numbers 0 to 49710.
    inDialog<ClZeitraum>(nullptr, [](ClZeitraum& d) { d.alleButton->click(); });
    EXPECT_EQ(box.openZeitraum(start, end, code, year, true, false), ExitOk);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 49710);
    EXPECT_EQ(code, 17);
    EXPECT_EQ(prefLong(KEY("CalcBestell"), 0), 1);
}

TEST_F(SmallDialogsTest, TheCoresPeriodChoiceOpensThePeriodDialog)
{
    ClZeitraum box;
    // Built after the dialog it points to, so it is destroyed before it.
    PeriodDialogServices services(&box);
    int changed = 0;
    services.setPeriodChangedHandler([&] { ++changed; });
    setPeriodServices(&services);
    prefSetLong(KEY("AktJahr"), 2025);
    inDialog<ClZeitraum>(nullptr, [](ClZeitraum& d) {
        d.monatMatrix->button(4)->click();  // May
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // The core function knows no dialog; it reaches this one through the registered services and
    // leaves the result in the preferences. May is button 4, hence the stored period 5.
    EXPECT_TRUE(chooseZeitraum(nullptr, false, false, false));
    EXPECT_EQ(prefLong(KEY("Zeitraum"), 0), 5);
    EXPECT_EQ(qdateOfDayNumber(prefLong(KEY("TimeEnd"), 0)), QDate(2025, 5, 31));
    // One accepted choice calls the handler once.
    EXPECT_EQ(changed, 1);
    // The core holds a plain pointer to a local object, which would dangle for the next test if it
    // stayed registered.
    setPeriodServices(nullptr);
}

TEST_F(SmallDialogsTest, TheRightMouseButtonOnADateFieldOpensTheGraphicalDateQuestion)
{
    ClEditDatumGrafik grafik;
    // The date field finds its dialog through this shared pointer. It refers to a local object and
    // is therefore cleared again at the end.
    sharedDialogs().editDatumGrafik = &grafik;
    ClMyDatePicker field;
    QLabel weekday;
    field.weekdayTxt = &weekday;
    field.setDate(QDate(2026, 12, 14));
    field.show();
    inDialog<ClEditDatumGrafik>(nullptr, [](ClEditDatumGrafik& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Datum"));
        EXPECT_EQ(d.datumField->selectedDate(), QDate(2026, 12, 14));
        d.datumField->setSelectedDate(QDate(2026, 12, 18));
        childNamed<QPushButton>(d, "okButton")->click();
    });
    // The click returns only after the dialog has closed, so the result can be checked on the next
    // line.
    QTest::mouseClick(&field, Qt::RightButton);
    EXPECT_EQ(field.date(), QDate(2026, 12, 18));
    // The label follows the new date: 14 December 2026 is a Monday, the chosen 18th a Friday.
    EXPECT_EQ(weekday.text(), QStringLiteral("Fr."));
    inDialog<ClEditDatumGrafik>(nullptr, [](ClEditDatumGrafik& d) {
        d.datumField->setSelectedDate(QDate(2026, 1, 1));
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::mouseClick(&field, Qt::RightButton);
    // The calendar stood on 1 January when Escape was pressed; the field keeps the 18th.
    EXPECT_EQ(field.date(), QDate(2026, 12, 18));
    sharedDialogs().editDatumGrafik = nullptr;
}
