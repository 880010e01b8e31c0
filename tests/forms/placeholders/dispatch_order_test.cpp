/*
 * Checks the order in which placeholder names are tried. A name also matches the beginning of a
 * longer one, so a short name tried first would hide the longer. The tests look at the built-in
 * families together, at the order inside one NameTable, and at a planted family whose names clash
 * on purpose, which proves that the search does report hidden names.
 */
#include "forms/FormsTestSupport.h"

#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderDispatch.h"
#include "forms/placeholders/PlaceholderFamily.h"

#include <gtest/gtest.h>

// Walks every family in the order they are tried: no name may be hidden by
// one tried before it.
TEST(PlaceholderDispatch, NoNameIsShadowedByAnEarlierOne)
{
    const QStringList shadowed = shadowedPlaceholderNames();
    EXPECT_TRUE(shadowed.isEmpty()) << shadowed.join('\n').toStdString();
    EXPECT_GE(placeholderFamily(FamilySlot::General)->names().size(), 36);
    for (FamilySlot slot : {FamilySlot::Persons, FamilySlot::Articles, FamilySlot::Documents})
        ASSERT_TRUE(placeholderFamily(slot)) << "the engine's own families are in their slots";
}

TEST(PlaceholderDispatch, LongerNamesAreTriedFirst)
{
    const NameTable t({{"SEITE", 1}, {"SEITEN", 2}, {"KNAME1", 3}, {"KNAME1_ORG", 4}, {"A", 5}});
    const QList<QByteArray> names = t.names();
    EXPECT_LT(names.indexOf("SEITEN"), names.indexOf("SEITE"));
    EXPECT_LT(names.indexOf("KNAME1_ORG"), names.indexOf("KNAME1"));
}

namespace {
class Planted : public PlaceholderFamily {
public:
    // SEITENZAHL begins with both SEITEN and SEITE, and LISTPOSX with LISTPOS, so three hidings
    // are expected from two names.
    QList<QByteArray> names() const override { return {"SEITENZAHL", "LISTPOSX"}; }
    bool put(PlaceholderCall&) override { return false; }
};
} // namespace

TEST(PlaceholderDispatch, AShadowedNameIsFound)
{
    Planted planted;
    setPlaceholderFamily(FamilySlot::Articles, &planted);
    const QStringList shadowed = shadowedPlaceholderNames();
    // The slot holds the address of a local object, so it is emptied before the test ends; a later
    // lookup would otherwise reach a destroyed family.
    setPlaceholderFamily(FamilySlot::Articles, nullptr);
    EXPECT_NE(placeholderFamily(FamilySlot::Articles), &planted) << "removing it puts the built-in one back";
    EXPECT_EQ(shadowed, QStringList({"SEITEN (allgemein) hides SEITENZAHL (Artikel)", "SEITE (allgemein) hides SEITENZAHL (Artikel)",
                                     "LISTPOS (allgemein) hides LISTPOSX (Artikel)"}));
}
