#include "framework/list/WordMatcher.h"

#include <gtest/gtest.h>

TEST(WordMatcher, WordsAreFoundWhereverTheyStand)
{
    const QString text = QStringLiteral("müller<anna\nhauptstraße 5\n10115\nberlin\n");
    struct Case {
        QStringList words;
        bool found;
    } cases[] = {
        {{"mü"}, true},         {{"anna", "berlin"}, true}, {{"berlin", "köln"}, false},
        {{"5\n1"}, true},       {{"\n"}, true},             {{"berlin\n"}, true},
        {{"müller<anna\nhauptstraße 5\n10115\nberlin\nx"}, false}, {{"q"}, false}, {{}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WordMatcher(c.words).matches(text), c.found) << c.words.join("+").toStdString();

    EXPECT_TRUE(WordMatcher::narrows({"mü"}, {"mül"}));
    EXPECT_TRUE(WordMatcher::narrows({"mü", "b"}, {"mül", "ber"}));
    EXPECT_TRUE(WordMatcher::narrows({}, {"x"}));
    EXPECT_FALSE(WordMatcher::narrows({"mül"}, {"mü"})) << "a shorter word finds more";
    EXPECT_FALSE(WordMatcher::narrows({"mü", "ber"}, {"müller"}));
}
