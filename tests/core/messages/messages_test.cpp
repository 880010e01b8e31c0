/*
 * Checks the message boxes through the fixture's prompter, which gives answers set in advance and
 * records each box shown. A test therefore sets its answer or expectation first, then calls the
 * box, then looks at the last record for text, buttons and style. Error boxes also depend on
 * global flags and write to a log in the data folder. The question about data in use reads the
 * lock and the write state and may change the company state.
 */
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/messages/MessageBoxes.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

class Messages : public GlobalsFixture {};

TEST_F(Messages, BoxTextLineBreaks)
{
    // A bar at the very start is dropped, and each later one becomes a line break, so two in a row
    // leave an empty line.
    EXPECT_EQ(boxText("|Datei wird unkomprimiert||gespeichert"), "Datei wird unkomprimiert\n\ngespeichert");
    EXPECT_EQ(boxText("a|b"), "a\nb");
}

TEST_F(Messages, AskBoxPlaces)
{
    // The last button answers Return, the first Escape; the middle only when given.
    using A = BoxAnswer;
    struct Case {
        QString middle;
        enum { Return, Escape, First, Middle, Last } press;
        BoxAnswer want;
    } cases[] = {{"", Case::Last, A::Last},    {"", Case::Return, A::Last},    {"", Case::First, A::First},
                 {"", Case::Escape, A::First}, {"M", Case::Last, A::Last},     {"M", Case::Return, A::Last},
                 {"M", Case::Middle, A::Middle}, {"M", Case::Escape, A::First}, {"M", Case::First, A::First}};
    for (const Case& c : cases) {
        // The answer is queued before askBox runs, as the box is answered during the call.
        switch (c.press) {
        case Case::Return: prompts.pressReturn(); break;
        case Case::Escape: prompts.pressEscape(); break;
        case Case::First: prompts.answer("Beenden"); break;
        case Case::Middle: prompts.answer("M"); break;
        case Case::Last: prompts.answer("Weiter"); break;
        }
        EXPECT_EQ(askBox("Frage", "Beenden", c.middle, "Weiter"), c.want) << c.middle.toStdString() << int(c.press);
        EXPECT_EQ(prompts.shown.back().style, Prompter::Style::Warning);
    }
    // The last case has a middle button, so this record shows all three. It is read before another
    // box is added to the list.
    const auto& p = prompts.shown.back();
    EXPECT_EQ(p.buttons, (QStringList{"Weiter", "Beenden", "M"})) << "last, first, then middle";
    EXPECT_EQ(p.title, g.progName);

    // An empty first place is left out; Escape then takes the middle button.
    prompts.pressEscape();
    EXPECT_EQ(askBox("Frage", "", "Nein", "Übernehmen"), BoxAnswer::Middle);
    EXPECT_EQ(prompts.shown.back().buttons, (QStringList{"Übernehmen", "Nein"}));
    prompts.pressReturn();
    EXPECT_EQ(askBox("Frage", "", "Nein", "Übernehmen"), BoxAnswer::Last);
}

TEST_F(Messages, AskBoxDefaultAnswerTakesReturn)
{
    // A question may name the safe answer as the default; the places and Escape stay.
    using A = BoxAnswer;
    struct Case {
        QString middle;
        BoxAnswer defaultAnswer;
        QString defaultButton;
    } cases[] = {{"", A::Last, "Löschen"},      {"", A::First, "Abbrechen"}, {"Später", A::Middle, "Später"},
                 {"Später", A::First, "Abbrechen"}, {"", A::Middle, "Löschen"}};  // no middle: the last
    for (const Case& c : cases) {
        prompts.pressReturn();
        // The expected answer is worked out from the button's name. In the last row the default
        // names a middle button that does not exist, so Return must give Last.
        EXPECT_EQ(askBox("Wirklich?", "Abbrechen", c.middle, "Löschen", c.defaultAnswer),
                  c.defaultButton == "Löschen" ? A::Last : c.defaultButton == "Später" ? A::Middle : A::First)
            << c.defaultButton.toStdString();
        const auto& p = prompts.shown.back();
        EXPECT_EQ(p.defaultButton(), c.defaultButton);
        EXPECT_EQ(p.escapeButton(), "Abbrechen");
        EXPECT_EQ(p.buttons.first(), "Löschen") << "the places do not move";
        // The same question again: whichever button is the default, Escape still gives First.
        prompts.pressEscape();
        EXPECT_EQ(askBox("Wirklich?", "Abbrechen", c.middle, "Löschen", c.defaultAnswer), A::First);
    }
}

TEST_F(Messages, ErrBoxWhileOpenIsDroppedButLogged)
{
    // Logging has to be on and a data folder set, or the dropped message would leave no trace to
    // check.
    g.protocol = 1;
    useDataFolder(dataFolder());
    prompts.expectMessage();
    errBox("|Erste||Meldung");
    EXPECT_EQ(prompts.shown.back().text, "Erste\n\nMeldung");
    EXPECT_EQ(prompts.shown.back().title, "Tavolin2 26.5");
    EXPECT_EQ(prompts.shown.back().style, Prompter::Style::Critical) << "an error box shows the critical icon";
    // Simulates a box that is still open. The second message is not shown, so the count stays at
    // 1, but it beeps and is logged.
    g.errBoxOpen = 1;
    errBox("Zweite");
    g.errBoxOpen = 0;
    EXPECT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.beeps, 2);
    QFile f(dataFolder() + "Protokoll.txt");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Err-Box: Zweite"));
}

TEST_F(Messages, CheckDataInUse)
{
    using A = DataInUseAnswer;
    // Only the number is set, no file is opened; a descriptor other than -1 counts as holding the
    // lock.
    tavo.lockFd = 3;
    EXPECT_EQ(checkDataInUse(), A::NotInUse) << "lock held: no question";
    tavo.lockFd = -1;
    setNoWrite(true);
    EXPECT_EQ(checkDataInUse(), A::NotInUse) << "read-only folder: nothing to protect";
    setNoWrite(false);

    prompts.answer("Weiter");
    // Going on despite the warning leaves the data writable.
    EXPECT_EQ(checkDataInUse(), A::GoOn);
    EXPECT_EQ(companyState().readOnly, 0);

    bool ended = false;
    // Takes the place of really ending the program. The function refers to the local variable, so
    // it has to be removed again before the test returns.
    setEndProgramWithoutSaving([&] { ended = true; });
    prompts.answer("Beenden");
    EXPECT_EQ(checkDataInUse(), A::Quit);
    // Quitting also sets read-only, so nothing more is meant to be saved on the way out.
    EXPECT_EQ(companyState().readOnly, 1);
    EXPECT_TRUE(ended);
    setEndProgramWithoutSaving(nullptr);
}
