#include "framework/list/PackedSearchTexts.h"

#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"
#include "framework/store/DictStore.h"
#include "framework/store/SideWork.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>

namespace {
// A store that packs its texts as the person and article stores do.
class PackingStore : public DictStore {
public:
    using DictStore::DictStore;
    PackedSearchTexts packed;
};

// What a search reads of record i: its packed bytes or its own text.
QString searched(const PackingStore& s, int i)
{
    return s.packed.packed(i) ? QString::fromLatin1(s.packed.data(i), qsizetype(s.packed.length(i)))
                              : s.preparedSearchText(i);
}

// Every record searched in its own name, folded.
void expectTrue(const PackingStore& s)
{
    for (int i = 0; i < s.count(); ++i)
        EXPECT_EQ(searched(s, i), dicString(s.dict(i), KEY("Name")).toCaseFolded()) << i;
}
} // namespace

class PackedSearchTextsTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Array records;
        for (int i = 0; i < 3000; ++i) {
            Dict d = linkedRecord(i + 1, i % 7 == 0 ? QStringLiteral("Ωmega %1").arg(i) : QStringLiteral("Müller %1").arg(i));
            records.append(Value(d));
        }
        store = std::make_unique<PackingStore>(QStringLiteral("Test"), records);
    }
    // One slice that ends at once (after its first step).
    bool slice() { return store->packed.prepareSlice(*store, 0); }
    std::unique_ptr<PackingStore> store;
};

TEST_F(PackedSearchTextsTest, PackedInSlicesStaysTrueThroughChangesBetweenThem)
{
    ASSERT_FALSE(slice());
    expectTrue(*store);  // packed so far, the rest searched in its own text
    // Between the slices a record changes, one comes, one goes, the order turns round.
    Dict d = store->dict(10);
    dicSetString(d, KEY("Name"), QStringLiteral("Anders"));
    store->setChanged(10);
    store->packed.recordChanged(10);
    store->adoptListEntry(linkedRecord(5000, QStringLiteral("Neu")), false);
    store->packed.recordAppended(store->count() - 1);
    store->removeAt(3);
    store->packed.recordRemoved(3);
    std::vector<int> reversed;  // the Links rise with the places, so this is the sort's order
    for (int i = store->count() - 1; i >= 0; --i) reversed.push_back(i);
    store->sortByKey(KEY("Link"), false);
    store->packed.reordered(reversed);
    int slices = 1;
    while (!slice()) ++slices;
    EXPECT_GT(slices, 2);
    expectTrue(*store);
    // Everything Latin-1 ends packed; the rest is searched in its own text.
    for (int i = 0; i < store->count(); ++i)
        EXPECT_EQ(store->packed.packed(i), !store->preparedSearchText(i).startsWith(QStringLiteral("ωmega"))) << i;
}

TEST_F(PackedSearchTextsTest, SideWorkRunsInSlicesOnTheEventLoopAndFinishes)
{
    SideWork& work = SideWork::instance();
    int runs = 0;
    work.add([&](int64_t) { return ++runs == 3; });
    EXPECT_FALSE(work.idle());
    for (int i = 0; i < 20 && !work.idle(); ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(work.idle());
    EXPECT_EQ(runs, 3);
    // A caller that needs it now runs the rest at once, each job to its end.
    work.add([this](int64_t deadline) { return store->packed.prepareSlice(*store, deadline); });
    work.finish();
    EXPECT_TRUE(work.idle());
    expectTrue(*store);
    work.add([](int64_t) { return false; });
    work.clear();  // the next company's start drops what was left
    EXPECT_TRUE(work.idle());
}
