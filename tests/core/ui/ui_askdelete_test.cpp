/*
 * Checks the question asked before deleting: whether it appears, what it says for one or several
 * entries, and which answers let the deletion go on. The scripted prompter gets its answer before
 * askDelete runs and records what was shown in prompts.shown, which the tests read afterwards. The
 * AskDelete preference decides whether a question is asked at all.
 */
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/text/Localizable.h"
#include "core/ui/AskDelete.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {
class AskDeleteTest : public GlobalsFixture {};

TEST_F(AskDeleteTest, NothingToDeleteAsksNothing)
{
    // A count of zero or less returns false before the prompter is reached.
    EXPECT_FALSE(askDelete(0));
    EXPECT_FALSE(askDelete(-3));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AskDeleteTest, SettingOffDeletesWithoutAsking)
{
    prefSetBool(KEY("AskDelete"), false);
    EXPECT_TRUE(askDelete(1));
    EXPECT_TRUE(askDelete(7));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(AskDeleteTest, AsksWithNoAndYes)
{
    struct Case {
        long count;
        QString text;
        void (*press)(ScriptedPrompter&);
        bool expected;
    };
    // loc() turns the English key into the German template, and the count then replaces %ld. The
    // spelling "entrys" belongs to the key, so it has to match the text table.
    const Case cases[] = {
        {1, loc("Really delete this entry?"), [](ScriptedPrompter& p) { p.answer(loc("Yes")); }, true},
        {1, loc("Really delete this entry?"), [](ScriptedPrompter& p) { p.answer(loc("No")); }, false},
        {2, loc("Really delete %ld entrys?").replace("%ld", "2"), [](ScriptedPrompter& p) { p.pressReturn(); },
         false},
        {3, loc("Really delete %ld entrys?").replace("%ld", "3"), [](ScriptedPrompter& p) { p.answer(loc("Yes")); },
         true},
        {25, loc("Really delete %ld entrys?").replace("%ld", "25"), [](ScriptedPrompter& p) { p.pressEscape(); },
         false},
    };
    for (const Case& c : cases) {
        c.press(prompts);
        EXPECT_EQ(askDelete(c.count), c.expected) << c.count;
        // back() needs at least one entry, so the test stops here if no question came.
        ASSERT_FALSE(prompts.shown.empty());
        const auto& shown = prompts.shown.back();
        EXPECT_EQ(shown.text, c.text);
        // Deleting is never the default: "No" answers Return and Escape.
        EXPECT_EQ(shown.defaultButton(), loc("No"));
        EXPECT_EQ(shown.escapeButton(), loc("No"));
    }
    // The German interface shows German texts.
    EXPECT_EQ(prompts.shown.back().text, "25 Einträge wirklich löschen?");
    EXPECT_EQ(prompts.shown.back().buttons, QStringList({"Ja", "Nein"}));
    // The setting was asked for once and kept its default.
    EXPECT_TRUE(prefBool(KEY("AskDelete"), false));
}
} // namespace
