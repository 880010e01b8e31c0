/*
 * Runs the message boxes against the fixture's prompts, which answer in place of a user and record
 * what was shown. A test queues its answer first, calls askBox, errBox or checkDataInUse, and then
 * compares the return value, the recorded prompts and the globals the call changed. The calls also
 * read g and tavo, so the state a case needs is set there by hand beforehand.
 */
#include "core/app/Globals.h"
#include "core/messages/MessageBoxes.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

class Messages : public GlobalsFixture {};

TEST_F(Messages, BoxTextLineBreaks)
{
    EXPECT_EQ(boxText("|Datei wird unkomprimiert||gespeichert"), "Datei wird unkomprimiert\n\ngespeichert");
    EXPECT_EQ(boxText("a|b"), "a\nb");
}

TEST_F(Messages, AskBoxPlaces)
{
    // Two buttons: last answers 2 (and Return), first answers 1 (and Escape).
    struct Case {
        // A middle text shifts the last answer: without one it is 2, with one the middle takes 2
        // and the last 3.
        QString middle;
        enum { Return, Escape, First, Middle, Last } press;
        int want;
    } cases[] = {{"", Case::Last, 2},   {"", Case::Return, 2},   {"", Case::First, 1},
                 {"", Case::Escape, 1}, {"M", Case::Last, 3},    {"M", Case::Return, 3},
                 {"M", Case::Middle, 2}, {"M", Case::Escape, 1}, {"M", Case::First, 1}};
    for (const Case& c : cases) {
        switch (c.press) {
        case Case::Return: prompts.pressReturn(); break;
        case Case::Escape: prompts.pressEscape(); break;
        case Case::First: prompts.answer("Beenden"); break;
        case Case::Middle: prompts.answer("M"); break;
        case Case::Last: prompts.answer("Weiter"); break;
        }
        EXPECT_EQ(askBox("Frage", "Beenden", c.middle, "Weiter"), c.want) << c.middle.toStdString() << int(c.press);
    }
    // The final case has a middle button, so the last recorded prompt lists three.
    const auto& p = prompts.shown.back();
    EXPECT_EQ(p.buttons, (QStringList{"Weiter", "Beenden", "M"})) << "last, first, then middle";
    EXPECT_EQ(p.title, g.progName);
}

TEST_F(Messages, ErrBoxWhileOpenIsDroppedButLogged)
{
    g.protocol = 1;
    g.dataPath = dataFolder();
    prompts.expectMessage();
    errBox("|Erste||Meldung");
    EXPECT_EQ(prompts.shown.back().text, "Erste\n\nMeldung");
    EXPECT_EQ(prompts.shown.back().title, "Tavolin2 26.5");
    // Stands for a box still on screen: the second errBox adds no prompt but still beeps and logs,
    // hence one shown and two beeps.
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
    tavo.lockFd = 3;
    EXPECT_FALSE(checkDataInUse()) << "lock held: no question";
    tavo.lockFd = -1;
    g.noWrite = 1;
    EXPECT_FALSE(checkDataInUse()) << "read-only folder: nothing to protect";
    g.noWrite = 0;

    prompts.answer("Weiter");
    // The result says whether the question was asked, not how it was answered: both answers give
    // true, but "Beenden" also sets readOnly and calls the end function.
    EXPECT_TRUE(checkDataInUse());
    EXPECT_EQ(g.readOnly, 0);

    bool ended = false;
    setEndProgramWithoutSaving([&] { ended = true; });
    prompts.answer("Beenden");
    EXPECT_TRUE(checkDataInUse());
    EXPECT_EQ(g.readOnly, 1);
    EXPECT_TRUE(ended);
    // The function refers to the local variable ended, so it must be gone before the test returns.
    setEndProgramWithoutSaving(nullptr);
}
