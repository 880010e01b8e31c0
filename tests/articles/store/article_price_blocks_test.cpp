#include "articles/ArticlesFixture.h"
#include "articles/edit/ArticleStoreStep.h"
#include "articles/functions/PriceRows.h"
#include "articles/functions/SalePrice.h"
#include "articles/store/ArticleLoad.h"
#include "articles/store/ArticleRemove.h"
#include "contacts/PersonEditFakes.h"
#include "core/state/Globals.h"
#include "framework/dialog/RecordEdit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

// The sale price of a store's article is read from its price block. Every way
// an article's price can change must show in the next price: the paths that
// tell the store renew the block, and whatever changes the record's structure
// behind the store's back makes the finder read the record itself.
namespace {
class ArticlePriceBlocksTest : public ArticlesFixture {
protected:
    void SetUp() override
    {
        ArticlesFixture::SetUp();
        prefSetDouble(KEY("EuroFaktor"), 1.95583);
        setCalendarBridge(&calendar);
        customer = add(QStringLiteral("Kunde mit eigenen Preisen"));
        a = priced(QStringLiteral("Scheibe"), 1000, QStringLiteral("A1"));
    }
    void TearDown() override
    {
        setCalendarBridge(nullptr);
        ArticlesFixture::TearDown();
    }

    // An article of the list (with its number when given) in Euro, VK1 at the price and a customer row of 800 for `customer`.
    Dict priced(const QString& name, int64_t vk1, const QString& nr = QString())
    {
        Dict d = article(name, nr);
        dicSetBool(d, KEY("Euro"), true);
        setRows(d, {vkRow(vk1), vkRow(0), vkRow(0), vkRow(0), vkRow(0), vkRow(800, 0, linkOf(customer))});
        arts->store().setChanged(d);
        return d;
    }
    const ArticlePriceBlocks& blocks() const { return arts->store().priceBlocks(); }
    // The price is read from the article's block (which its first price makes).
    bool viaBlock(const Dict& d) const
    {
        (void)price(d);
        const PriceBlock* b = blocks().find(d.node());
        return b && blocks().matches(*b, d);
    }
    static int64_t price(const Dict& d, Link c = 0) { return calcArtklVk(d, 100, true, noQuantity, ownVatRate, c); }
    // The price by the block (when there is one) equals the price read from the record.
    static void expectSamePrice(const Dict& d, const char* what)
    {
        for (Link c : {Link(0), linkOf(d) /* nobody */}) {
            double viaFinder = -1, viaRecord = -1;
            EXPECT_EQ(calcArtklVk(d, 100, true, 2000, ownVatRate, c, false, &viaFinder),
                      calcArtklVkFromRecord(d, 100, true, 2000, ownVatRate, c, false, &viaRecord))
                << what;
            EXPECT_EQ(viaFinder, viaRecord) << what;
        }
    }
    static Array rowsOf(const Dict& d) { return d.value(KEY("VkArray")).toArray(); }
    static Dict row(const Dict& d, int i) { return rowsOf(d).at(i).toDict(); }
    static void setRowLong(const Dict& d, int i, Key k, int64_t v)
    {
        Dict r = row(d, i);
        dicSetLong(r, k, v);
    }

    FakeCalendar calendar;
    Dict customer, a;
};
} // namespace

TEST_F(ArticlePriceBlocksTest, TheEditDialogsStoreStepGivesTheNewPrices)
{
    ASSERT_EQ(price(a), 1000);
    ASSERT_EQ(price(a, linkOf(customer)), 800);
    ASSERT_TRUE(viaBlock(a));

    RecordEdit e;
    ASSERT_TRUE(e.begin(arts->store(), linkOf(a)));
    setArtklVk(e.working(), 0, 1250);
    Dict own = row(e.working(), 5);
    dicSetLong(own, KEY("ArtklPreis"), 777);
    ASSERT_EQ(storeArticle(*arts, e, {}), ArticleStoreResult::Stored);

    EXPECT_EQ(price(a), 1250);
    EXPECT_EQ(price(a, linkOf(customer)), 777);
    EXPECT_TRUE(viaBlock(a));
    EXPECT_TRUE(blocks().isCurrent(a));

    // Once more on the same dialog, which goes on from the record as stored.
    setArtklVk(e.working(), 0, 1300);
    ASSERT_EQ(storeArticle(*arts, e, {}), ArticleStoreResult::Stored);
    EXPECT_EQ(price(a), 1300);
    EXPECT_TRUE(blocks().isCurrent(a));
}

TEST_F(ArticlePriceBlocksTest, ChangesToldToTheStoreRenewTheBlock)
{
    ASSERT_EQ(price(a), 1000);

    // A row's price changed in place, then reported.
    setRowLong(a, 0, KEY("ArtklPreis"), 1111);
    arts->store().setChanged(a);
    EXPECT_EQ(price(a), 1111);
    EXPECT_TRUE(viaBlock(a));
    EXPECT_TRUE(blocks().isCurrent(a));

    // A received record applied in place as the sync applies it: emptied,
    // filled with what came, reported, then the store's after-receive hook.
    Dict received = a.deepCopy();
    setRowLong(received, 0, KEY("ArtklPreis"), 1222);
    setRowLong(received, 5, KEY("ArtklPreis"), 555);
    dicSetBool(received, KEY("Netto"), true);
    const int index = arts->store().indexOfLink(linkOf(a));
    a.clear();
    for (const DictEntry& x : received) a.set(x.key, x.value);
    arts->store().recordReplaced(index);
    arts->store().postTrans(a);
    EXPECT_EQ(price(a), 1222 + 232);  // net 12,22 plus 19 %
    EXPECT_EQ(price(a, linkOf(customer)), 555 + 105);
    EXPECT_TRUE(viaBlock(a));
    EXPECT_TRUE(blocks().isCurrent(a));

    // Deleted softly: a change of the record like any other.
    arts->store().deleteRecord(index);
    EXPECT_TRUE(blocks().isCurrent(a));
    EXPECT_EQ(price(a), 1454);
}

TEST_F(ArticlePriceBlocksTest, DuplicatesAndAdoptedArticlesHaveBlocksOfTheirOwn)
{
    ASSERT_EQ(price(a), 1000);
    Dict copy = newArtkl(*arts, &a, true, true).value();
    EXPECT_EQ(price(copy), 1000);
    EXPECT_TRUE(viaBlock(copy));

    // The copy's rows are its own: changing them leaves the original's price alone.
    setRowLong(copy, 0, KEY("ArtklPreis"), 990);
    setRowLong(copy, 5, KEY("ArtklPreis"), 790);
    arts->store().setChanged(copy);
    EXPECT_EQ(price(copy), 990);
    EXPECT_EQ(price(copy, linkOf(customer)), 790);
    EXPECT_EQ(price(a), 1000);
    EXPECT_EQ(price(a, linkOf(customer)), 800);
    EXPECT_TRUE(blocks().isCurrent(a));

    // A dictionary that is none of the store's records gets no block.
    Dict loose = a.deepCopy();
    EXPECT_EQ(price(loose), 1000);
    EXPECT_EQ(blocks().find(loose.node()), nullptr);

    Dict built;
    dicSetBool(built, KEY("Euro"), true);
    setRows(built, {vkRow(420)});
    const Value adopted = arts->store().adoptListEntry(built, true);
    ASSERT_TRUE(adopted.isDict());
    EXPECT_EQ(price(built), 420);
    EXPECT_TRUE(viaBlock(built));
}

TEST_F(ArticlePriceBlocksTest, SortRemovalAndResetKeepEveryOtherArticlesPrice)
{
    std::vector<Dict> all{a};
    for (int i = 1; i < 300; ++i) all.push_back(priced(QStringLiteral("Artikel %1").arg(i), 1000 + i));
    auto expectAll = [&](const char* what) {
        for (const Dict& d : all) {
            const int64_t vk1 = d.sameAs(a) ? 1000 : artklVk(d, 0);
            EXPECT_EQ(price(d), vk1) << what;
            EXPECT_EQ(price(d, linkOf(customer)), 800) << what;
            EXPECT_TRUE(viaBlock(d)) << what;
        }
    };
    expectAll("made");
    arts->sortData(QStringLiteral("Preis"), false);
    expectAll("sorted by price");
    std::vector<Link> dragged;
    for (int i = 0; i < 10; ++i) dragged.push_back(linkOf(all[size_t(i) * 7]));
    EXPECT_TRUE(arts->store().moveBlockBefore(dragged, linkOf(all.back())).empty());
    expectAll("dragged");

    // Every third goes for good, one at a time and many at once.
    std::vector<Dict> gone;
    for (size_t i = 0; i < all.size(); i += 3) gone.push_back(all[i]);
    for (size_t i = 0; i < gone.size(); i += 2) removeArtkl(*arts, gone[i], false, false);
    std::vector<int> batch;
    for (size_t i = 1; i < gone.size(); i += 2) batch.push_back(arts->store().indexOfLink(linkOf(gone[i])));
    arts->store().removeRecords(batch);
    for (const Dict& d : gone) {
        EXPECT_EQ(blocks().find(d.node()), nullptr);
        expectSamePrice(d, "removed");
    }
    std::erase_if(all, [&](const Dict& d) { return std::any_of(gone.begin(), gone.end(), [&](const Dict& g) { return g.sameAs(d); }); });
    expectAll("after the removals");
    EXPECT_EQ(blocks().blockCount(), arts->store().count());

    arts->store().reset();
    EXPECT_EQ(blocks().blockCount(), 0);
    expectAll("after a reset");
    EXPECT_EQ(blocks().blockCount(), arts->store().count());
}

TEST_F(ArticlePriceBlocksTest, ChangesBehindTheStoresBackAreSeen)
{
    const Link c = linkOf(customer);
    const struct {
        const char* what;
        void (*change)(Dict& article, Link customer);
    } cases[] = {
        {"rows replaced", [](Dict& d, Link) { setRows(d, {vkRow(1500)}); }},
        {"a row appended", [](Dict& d, Link k) { rowsOf(d).append(vkRow(600, 0, k)); }},
        {"a row removed", [](Dict& d, Link) { rowsOf(d).removeAt(5); }},
        {"a row replaced by another", [](Dict& d, Link) { rowsOf(d).set(0, vkRow(1700)); }},
        {"a row's customer set where it had none", nullptr},
        {"a row's key removed", [](Dict& d, Link) { rowsOf(d).at(5).toDict().remove(KEY("ArtklVkKundenID")); }},
        {"the rows removed", [](Dict& d, Link) { d.remove(KEY("VkArray")); }},
        {"the rows made a text", [](Dict& d, Link) { d.set(KEY("VkArray"), Value("VK")); }},
        {"currency changed in place", [](Dict& d, Link) { dicSetBool(d, KEY("Euro"), false); }},
        {"a net price added", [](Dict& d, Link) { dicSetBool(d, KEY("Netto"), true); }},
        {"VAT slot changed in place", [](Dict& d, Link) { dicSetLong(d, KEY("MwstIdx"), 1); }},
        {"VAT slot made a text", [](Dict& d, Link) { dicSetString(d, KEY("MwstIdx"), QStringLiteral("1")); }},
        {"a price unit added", [](Dict& d, Link) { dicSetLong(d, KEY("Preiseinheit"), 10); }},
        {"a key removed and a price key added, the count unchanged",
         [](Dict& d, Link) {
             d.remove(KEY("ArtklBezeich"));
             dicSetBool(d, KEY("Netto"), true);
         }},
    };
    for (const auto& k : cases) {
        Dict d = priced(QString::fromUtf8(k.what), 1000);
        dicSetLong(d, KEY("MwstIdx"), 2);
        if (!k.change) {
            setRowLong(d, 1, KEY("ArtklPreis"), 650);
            row(d, 1).remove(KEY("ArtklVkKundenID"));
        }
        arts->store().setChanged(d);
        ASSERT_TRUE(viaBlock(d)) << k.what;
        expectSamePrice(d, k.what);
        if (k.change) k.change(d, c);
        else setRowLong(d, 1, KEY("ArtklVkKundenID"), c);
        EXPECT_FALSE(viaBlock(d)) << k.what;
        expectSamePrice(d, k.what);
        double viaFinder = -1, viaRecord = -1;
        EXPECT_EQ(calcArtklVk(d, 100, false, 300, ownVatRate, c, true, &viaFinder),
                  calcArtklVkFromRecord(d, 100, false, 300, ownVatRate, c, true, &viaRecord))
            << k.what;
        EXPECT_EQ(viaFinder, viaRecord) << k.what;
        // Told afterwards, the store makes the block anew.
        arts->store().setChanged(d);
        EXPECT_EQ(viaBlock(d), blocks().isCurrent(d)) << k.what;
        expectSamePrice(d, k.what);
    }
}

TEST_F(ArticlePriceBlocksTest, TheLoadConversionsAreSeen)
{
    // Old rows: bookkeeping keys in the rows and empty rows at the end.
    Dict d = priced(QStringLiteral("Altartikel"), 1000);
    Array rows = rowsOf(d);
    Dict first = rows.at(0).toDict();
    dicSetBool(first, KEY("Changed"), true);
    rows.append(vkRow(0));
    rows.append(vkRow(0));
    arts->store().setChanged(d);
    Dict empty = priced(QStringLiteral("Nur leere Zeilen"), 0);
    setRows(empty, {vkRow(0), vkRow(0)});
    arts->store().setChanged(empty);
    ASSERT_TRUE(viaBlock(d));
    ASSERT_EQ(price(d), 1000);

    ASSERT_TRUE(convertLoadedArticles(*arts, nullptr).ok());
    ASSERT_EQ(artklVkCount(d), 6);
    EXPECT_FALSE(empty.contains(KEY("VkArray")));
    for (const Dict& x : {d, empty}) {
        expectSamePrice(x, "converted");
        EXPECT_TRUE(viaBlock(x));
    }
    EXPECT_EQ(price(d), 1000);
    EXPECT_EQ(price(d, linkOf(customer)), 800);
    EXPECT_EQ(price(empty), 0);
}

// The block path against the record path over generated articles, customers,
// quantities, currencies and tax sides, with changes told to the store between the rounds.
TEST_F(ArticlePriceBlocksTest, TheBlockGivesWhatTheRecordGivesOverRandomArticles)
{
    std::mt19937_64 rng(20261219);
    auto below = [&](uint64_t n) { return int64_t(rng() % n); };
    std::vector<Link> people{0, -1, 0x7777};
    for (int i = 0; i < 12; ++i) {
        Dict p = add(QStringLiteral("Kunde %1").arg(i));
        if (below(3) == 0) dicSetLong(p, KEY("Fixpreis"), below(8));
        if (below(2) == 0) p.set(KEY("GroupIdxSet"), Value(IndexSet{uint64_t(below(4)), uint64_t(below(4))}));
        people.push_back(linkOf(p));
    }
    auto randomRows = [&](Dict& d) {
        Array rows;
        const int general = int(below(7));
        for (int i = 0; i < general; ++i) {
            if (below(15) == 0) rows.append(Value("kein Dict"));
            else rows.append(vkRow(below(5) == 0 ? 0 : below(100000) - 1000, below(4) * 500, 0, below(4) == 0 ? 2.5 : 0));
        }
        for (int i = int(below(5)); i > 0; --i) {
            const int64_t who = below(3) == 0 ? PRICE_GROUP_OFF + below(4) : people[size_t(below(people.size()))];
            rows.append(vkRow(below(10) == 0 ? 0 : below(50000), below(3) * 1000, who, below(3) == 0 ? 3.0 : 0));
        }
        if (below(40) == 0) rows.append(vkRow(int64_t(INT32_MAX) + 5));  // too large for a block: the record is read
        if (rows.isEmpty() && below(2) == 0) d.remove(KEY("VkArray"));
        else d.set(KEY("VkArray"), Value(rows));
    };
    auto randomKeys = [&](Dict& d) {
        if (below(3)) dicSetBool(d, KEY("Netto"), below(2) == 0); else d.remove(KEY("Netto"));
        if (below(3)) dicSetBool(d, KEY("Euro"), below(2) == 0); else d.remove(KEY("Euro"));
        if (below(4)) dicSetLong(d, KEY("MwstIdx"), below(9) - 1); else d.remove(KEY("MwstIdx"));
        if (below(3) == 0) dicSetLong(d, KEY("Preiseinheit"), below(3) * 10); else d.remove(KEY("Preiseinheit"));
    };
    std::vector<Dict> all;
    for (int i = 0; i < 200; ++i) {
        Dict d = article(QStringLiteral("Zufall %1").arg(i));
        randomKeys(d);
        randomRows(d);
        arts->store().setChanged(d);
        all.push_back(d);
    }
    const int64_t quantities[] = {0, 1, 100, 499, 500, 1000, 1500, 2000, -1000, INT64_MIN, INT64_MAX};
    const int64_t lines[] = {noQuantity, noQuantity, 100, 250, -300, 0};
    const int64_t rates[] = {ownVatRate, ownVatRate, 0, 700, 1900};
    int viaBlocks = 0, prices = 0;
    for (int round = 0; round < 4; ++round) {
        for (int t = 0; t < 3000; ++t) {
            const Dict& d = all[size_t(below(all.size()))];
            const int64_t q = quantities[below(std::size(quantities))];
            const bool euro = below(2), net = below(2);
            const int64_t line = lines[below(std::size(lines))], rate = rates[below(std::size(rates))];
            const Link c = people[size_t(below(people.size()))];
            double viaFinder = -1, viaRecord = -1;
            ASSERT_EQ(calcArtklVk(d, q, euro, line, rate, c, net, &viaFinder),
                      calcArtklVkFromRecord(d, q, euro, line, rate, c, net, &viaRecord))
                << "round " << round << " trial " << t;
            ASSERT_EQ(viaFinder, viaRecord);
            ++prices;
            viaBlocks += viaBlock(d) ? 1 : 0;
        }
        // Changes the store is told of: in place, rows that grow and shrink.
        for (int i = 0; i < 60; ++i) {
            Dict& d = all[size_t(below(all.size()))];
            if (below(2)) randomRows(d);
            else if (artklVkCount(d) > 0) setArtklVk(d, below(artklVkCount(d)), below(9000));
            randomKeys(d);
            arts->store().setChanged(d);
            if (blocks().find(d.node())) { EXPECT_TRUE(blocks().isCurrent(d)); }
        }
    }
    // Nearly all prices came from the blocks (the rest hold a price too large for one).
    EXPECT_GT(viaBlocks, prices * 9 / 10);
}

// A block keeps the dictionaries it names alive, so that no other can take
// their addresses, and lets them go with the block.
TEST_F(ArticlePriceBlocksTest, ABlockHoldsWhatItNamesUntilItIsDropped)
{
    const Dict own = row(a, 5);
    const int articleRefs = a.node()->refs, rowRefs = own.node()->refs;
    ASSERT_TRUE(viaBlock(a));
    EXPECT_EQ(a.node()->refs, articleRefs + 1);
    EXPECT_EQ(own.node()->refs, rowRefs + 1);

    setRowLong(a, 0, KEY("ArtklPreis"), 1010);
    arts->store().setChanged(a);  // renewed in place
    EXPECT_EQ(a.node()->refs, articleRefs + 1);
    setRows(a, {vkRow(1020)});
    arts->store().setChanged(a);  // renewed with other rows: the old row is held by this test alone
    EXPECT_EQ(own.node()->refs, 1);
    EXPECT_EQ(price(a), 1020);

    arts->store().reset();
    EXPECT_EQ(a.node()->refs, articleRefs);
    ASSERT_TRUE(viaBlock(a));
    removeArtkl(*arts, a, false, false);
    EXPECT_EQ(a.node()->refs, 1);  // held by this test alone
}
