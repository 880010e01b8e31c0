/*
 * Tests articles that contain other articles: what may go into what, what a new member takes over
 * from its article, which articles the add menu offers, and how member cells are shown and edited.
 * The fixture puts a chain of nested bundles and one loose article into the article store. The
 * functions under test find them by link, so a change to a fixture dict shows in their results.
 */
#include "articles/ArticlesFixture.h"
#include "articles/picklists/ArrayOf.h"
#include "articles/picklists/BundleMembers.h"
#include "core/archive/Archive.h"

#include <gtest/gtest.h>

namespace {
class BundleMembersTest : public ArticlesFixture {
protected:
    // a holds b, b holds c: a bundle of bundles.
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        a = article(QStringLiteral("Geschenkkorb"), QStringLiteral("100"));
        b = article(QStringLiteral("Weinpaket"), QStringLiteral("200"));
        c = article(QStringLiteral("Rotwein"), QStringLiteral("300"));
        d = article(QStringLiteral("Käse"), QStringLiteral("400"));
        // Quantities count hundredths: 200 means two Rotwein in one Weinpaket.
        b.set(KEY("ArtklBundleArray"), Value(Array{member(c, 200)}));
        a.set(KEY("ArtklBundleArray"), Value(Array{member(b, 100)}));
    }
    Dict a, b, c, d;
};
} // namespace

TEST_F(BundleMembersTest, NoBundleEverContainsItself)
{
    // A row asks whether candidate may become a member of owner. The search goes down from the
    // candidate: a into c is refused because a leads to b and b to c, while c into a closes no
    // circle.
    struct Case {
        Dict* owner;
        Dict* candidate;
        bool refused;
    } cases[] = {
        {&a, &a, true},   // itself
        {&b, &a, true},   // a holds b
        {&c, &a, true},   // a holds b holds c
        {&c, &b, true},
        {&a, &c, false},  // c may go into a a second time
        {&a, &d, false},
        {&d, &a, false},
    };
    for (const Case& t : cases) {
        const bool refused = refuseBundleMember(*arts, linkOf(*t.owner), linkOf(*t.candidate)).has_value();
        EXPECT_EQ(refused, t.refused) << dicString(*t.owner, KEY("ArtklBezeich")).toStdString() << " <- "
                                      << dicString(*t.candidate, KEY("ArtklBezeich")).toStdString();
    }
    // A document line has no owner: anything may go in.
    EXPECT_FALSE(refuseBundleMember(*arts, 0, linkOf(a)));
    // A cycle already in the data (from an old file) ends the walk.
    c.set(KEY("ArtklBundleArray"), Value(Array{member(b, 100)}));
    // b and c now hold each other, so the walk down from b comes back to b without meeting d; it
    // has to stop there and answer false.
    EXPECT_TRUE(bundleWouldContainItself(*arts, linkOf(d), linkOf(b)) == false);
    EXPECT_TRUE(refuseBundleMember(*arts, linkOf(a), linkOf(a)));
}

TEST_F(BundleMembersTest, AMemberCarriesACopyOfItsOwnMembers)
{
    Dict m;
    fillBundleMember(*arts, m, linkOf(b));
    EXPECT_EQ(dicLong(m, KEY("ArtklAnzahl")), 100);
    EXPECT_EQ(dicString(m, KEY("ArtklBezeich")), QStringLiteral("Weinpaket"));
    Array copy = arrayOf(m, KEY("ArtklBundleArray"));
    ASSERT_EQ(copy.size(), 1);
    Dict inner = copy.at(0).toDict();
    // Dict handles share their content, so with a shallow copy this 900 would show up in b, which
    // must still read 200.
    dicSetLong(inner, KEY("ArtklAnzahl"), 900);
    EXPECT_EQ(dicLong(arrayOf(b, KEY("ArtklBundleArray")).at(0).toDict(), KEY("ArtklAnzahl")), 200)
        << "editing the copy leaves the member article as it is";
}

TEST_F(BundleMembersTest, TheAddMenuListsMatchingArticlesButNotTheOwner)
{
    dicSetBool(d, KEY("Inaktiv"), true);
    auto titles = [&](const QString& filter, Link owner) {
        QStringList out;
        for (const BundleChoice& ch : bundleMenuArticles(*arts, filter, owner)) out << ch.title;
        return out;
    };
    // a is left out as the owner and d as inactive. A title is the number, a space and the name.
    EXPECT_EQ(titles(QString(), linkOf(a)), (QStringList{"200 Weinpaket", "300 Rotwein"}));
    // The words of the filter are matched one by one, ignoring case: "wein" fits 200 and 300, and
    // "3" leaves 300.
    EXPECT_EQ(titles(QStringLiteral("wein 3"), 0), QStringList{"300 Rotwein"});
    prefSetBool(KEY("ShowInaktiveArtikel"), true);
    EXPECT_EQ(titles(QStringLiteral("KÄSE"), 0), QStringList{"400 Käse"});

    // More than the limit without a filter: nothing; exactly the limit: all.
    while (arts->store().count() < bundleMenuLimit) article(QStringLiteral("Füller"));
    // Inactive articles are shown by now, so d counts as well and the store count equals the
    // number of menu entries; without that the menu would be one short of the limit.
    EXPECT_EQ(int(bundleMenuArticles(*arts, QString(), 0).size()), bundleMenuLimit);
    article(QStringLiteral("Einer zu viel"));
    EXPECT_TRUE(bundleMenuArticles(*arts, QString(), 0).empty());
    EXPECT_EQ(bundleMenuArticles(*arts, QStringLiteral("zu viel"), 0).size(), 1u);
}

TEST_F(BundleMembersTest, MemberCellsAndTheirEdits)
{
    Dict m = member(c, 250).toDict();
    EXPECT_EQ(bundleMemberText(*arts, m, BundleMemberColumn::Anzahl, false), QStringLiteral("2,5"));
    EXPECT_EQ(bundleMemberText(*arts, m, BundleMemberColumn::Nr, false), QStringLiteral("300"));
    EXPECT_EQ(bundleMemberText(*arts, m, BundleMemberColumn::Preis, false), QString());
    EXPECT_EQ(columnSlotOf(bundleMemberColumns, QStringLiteral("ArtklBezeich")), ListColumn::noSlot)
        << "the list's own column";

    // The decimal comma is understood and the price kept in cents, so "12,5" is stored as 1250.
    ASSERT_TRUE(setBundleMemberValue(m, QStringLiteral("Preis"), QStringLiteral("12,5")));
    EXPECT_EQ(dicMoney(m, KEY("ArtklVK")), 1250);
    EXPECT_EQ(bundleMemberText(*arts, m, BundleMemberColumn::Preis, false), QStringLiteral("12,50"));
    ASSERT_TRUE(setBundleMemberValue(m, QStringLiteral("Preis"), QStringLiteral("0")));
    EXPECT_FALSE(m.contains(KEY("ArtklVK"))) << "0: the member's own price applies again";

    Dict gone = member(c, 100).toDict();
    // No article has this link. The cells then read "NV", even the quantity, which the member
    // itself still holds.
    dicSetLong(gone, KEY("ArtklLink"), 987654);
    for (const char* col : {"ArtklAnzahl", "ArtklNr", "Preis", "EK", "VK1"}) {
        const int slot = columnSlotOf(bundleMemberColumns, QString::fromLatin1(col));
        ASSERT_NE(slot, ListColumn::noSlot) << col;
        EXPECT_EQ(bundleMemberText(*arts, gone, BundleMemberColumn(slot), true), QStringLiteral("NV")) << col;
    }

    Array list{member(c, 1), member(d, 1), member(b, 1)};
    // Numbers follow the position in the list and start at 1, not 0.
    renumberBundleMembers(list);
    for (int i = 0; i < list.size(); ++i) EXPECT_EQ(dicLong(list.at(i).toDict(), KEY("Link")), i + 1);
}
