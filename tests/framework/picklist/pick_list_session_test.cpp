/*
 * Edits the caller's own array through a PickListSession and checks what the caller is left with.
 * open() puts the store on that array and, if asked, keeps a copy; edits and deletions reach the
 * array at once. ok() then purges deleted records and strips change marks, while cancel() puts the
 * copy back and needs one to do so. Messages are announced with expectMessage() before the call
 * that raises them and read from prompts.shown. The last test leaves the session aside and asks
 * pickListPasses record by record which rows a filter shows.
 */
#include "framework/picklist/PickListFilter.h"
#include "framework/picklist/PickListSession.h"
#include "core/access/RecordAccess.h"
#include "core/units/DayNumbers.h"
#include "framework/StoreFixture.h"
#include "framework/store/DictStore.h"

#include <gtest/gtest.h>
#include <memory>

namespace {
// The caller's array of payment methods; a list without soft deletion unless told.
class PickListTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        callers = recordsWithLinks({1, 2, 3});
        // An Array assigned to another shares its records, so only a deep copy keeps the old state
        // to compare with.
        before = callers.deepCopy();
        store = std::make_unique<DictStore>(QStringLiteral("Zahlart"));
        session = std::make_unique<PickListSession>(*store);
    }
    void TearDown() override
    {
        // The session works on the store it was given, so it goes first, and both go before the
        // base fixture is torn down.
        session.reset();
        store.reset();
        StoreFixture::TearDown();
    }
    static ListColumn column(const char* ident) { return ListColumn::make(QString::fromLatin1(ident), QString()); }
    QStringList names() const
    {
        QStringList out;
        // Reads the caller's array, not the store, so the names are what the caller would find.
        for (const Value& v : callers) out << dicString(v.toDict(), KEY("Name"));
        return out;
    }
    Array callers, before;
    std::unique_ptr<DictStore> store;
    std::unique_ptr<PickListSession> session;
};
} // namespace

TEST_F(PickListTest, CancelGivesTheCallersArrayBackExactlyAsItWas)
{
    // Deletion removes record 1 in a plain list and only flags it in a sync list; cancel has to
    // undo both. The second pass starts from what the first cancel put back.
    for (const bool sync : {false, true}) {
        store->setSetDeleteFlag(sync);
        const Value firstObject = callers.at(0);
        session->open(callers, true);
        EXPECT_TRUE(store->listboxIsOpen());
        EXPECT_TRUE(store->data().sameAs(callers));
        session->newRecord();
        session->setCell(0, column("Name"), QStringLiteral("Umbenannt"));
        session->deleteRecords({1}, 0, false, QString());
        // Proves that the edits did arrive; otherwise the equality after cancel would say nothing.
        EXPECT_NE(callers, before);
        EXPECT_TRUE(session->cancel());
        session->close();
        EXPECT_TRUE(callers == before) << "sync " << sync;
        // The contents are equal but the objects are not: a record held from before open() no
        // longer belongs to the list after cancel, and writing to it would not reach the list.
        EXPECT_FALSE(callers.at(0).sameAs(firstObject)) << "the copies taken at opening";
        // The Link index describes the copies, not the records of before.
        EXPECT_TRUE(store->dic4sortLink(1).sameAs(callers.at(0)));
        // newRecord() had been given Link 4, the next after 1 to 3; the index must have forgotten
        // it.
        EXPECT_EQ(store->indexOfLink(4), -1);
        EXPECT_FALSE(store->listChanged());
        EXPECT_FALSE(store->listboxIsOpen());
    }
}

TEST_F(PickListTest, CancelRestoresTheChangeFlagTheListHadBefore)
{
    store->setListChanged(true);  // unsaved changes from before the pick list
    session->open(callers, true);
    session->setCell(1, column("Name"), QStringLiteral("X"));
    session->cancel();
    // Cancel puts the flag back to its value at opening and does not simply clear it, or the
    // earlier unsaved changes would be lost from sight.
    EXPECT_TRUE(store->listChanged());
}

TEST_F(PickListTest, OkOfAListWithoutSoftDeletionPurgesAndStripsChangeMarks)
{
    // A Dict is a handle to the record in the array, so this writes into the caller's first
    // record.
    Dict r = callers.at(0).toDict();
    r.set(KEY("ChangeSet"), Value(IndexSet{1}));
    session->open(callers, true);
    // The flag is written directly because deleteRecord() would remove the record at once in a
    // list without soft deletion, leaving ok() nothing to purge.
    store->dict(1).set(KEY("Deleted"), Value(true));
    store->setChanged(1);
    session->ok();
    session->close();
    EXPECT_EQ(names(), (QStringList{"R1", "R3"}));
    for (const Value& v : callers) {
        EXPECT_FALSE(v.toDict().contains(KEY("Changed")));
        EXPECT_FALSE(v.toDict().contains(KEY("ChangeSet")));
    }
    // The answer is still there after close(), so a caller may ask for it last.
    EXPECT_TRUE(session->changed());
    EXPECT_TRUE(store->listChanged());
}

TEST_F(PickListTest, OkWithoutAChangeLeavesTheListUnchanged)
{
    session->open(callers, true);
    session->ok();
    EXPECT_FALSE(session->changed());
    EXPECT_FALSE(store->listChanged());
}

TEST_F(PickListTest, AListWithoutACopyCannotCancelAndItsOkAlwaysCountsAsChanged)
{
    session->open(callers, false);
    EXPECT_FALSE(session->hasCopy());
    session->setCell(0, column("Name"), QStringLiteral("Direkt"));
    prompts.expectMessage();
    // The refused cancel leaves the edit in the array and the session usable: ok() can still
    // follow.
    EXPECT_FALSE(session->cancel());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("cancel:orgArray == NULL"));
    EXPECT_EQ(names().front(), QStringLiteral("Direkt"));
    session->ok();
    EXPECT_TRUE(session->changed());
}

TEST_F(PickListTest, MinimumCountsCountRecordsThatAreNotDeleted)
{
    struct Case {
        const char* what;
        bool sync;
        int softDeleted;  // records 1.. soft-deleted before
        int64_t minEntrys;
        // Positions as they are before the call; the session has to allow for records that go
        // while it works through them.
        std::vector<int> remove;
        int expectedDeleted;
        QString message;
    };
    const QString one = QStringLiteral("Es muß 1 Datensatz in der Liste bleiben");
    const QString two = QStringLiteral("Es müssen 2 Datensätze in der Liste bleiben");
    // With minimum 1, a plain list of three loses two records and refuses the third. In a sync
    // list with record 0 soft-deleted two are live, so only one of {1, 2} may go. With records 0
    // and 1 soft-deleted the live count is already at the minimum, yet record 0 may be removed for
    // good, because that does not lower the live count.
    const Case cases[] = {
        {"last of a plain list", false, 0, 1, {0, 1, 2}, 2, one},
        {"sync list, soft deletes do not count", true, 1, 1, {1, 2}, 1, one},
        {"sync list, last live record", true, 2, 1, {2}, 0, one},
        {"plural", false, 0, 2, {0, 1}, 1, two},
        {"no minimum", true, 0, 0, {0, 1, 2}, 3, QString()},
        {"a deleted one goes for good without counting", true, 2, 1, {0}, 1, QString()},
    };
    for (const Case& c : cases) {
        // The previous case deleted from the array, so each case gets three new records.
        callers = recordsWithLinks({1, 2, 3});
        store->setSetDeleteFlag(c.sync);
        session->open(callers, true);
        // Goes to the store directly, so the session's minimum plays no part in the preparation.
        // The sync flag must be set by now, or the records would be removed instead of flagged.
        for (int i = 0; i < c.softDeleted; ++i) store->deleteRecord(i);
        prompts.shown.clear();
        if (!c.message.isEmpty()) prompts.expectMessage();
        EXPECT_EQ(session->deleteRecords(c.remove, c.minEntrys, false, QString()), c.expectedDeleted) << c.what;
        EXPECT_EQ(prompts.shown.empty() ? QString() : prompts.shown.front().text, c.message) << c.what;
        EXPECT_LE(prompts.shown.size(), 1u) << c.what << ": the minimum is said once";
        session->close();
    }
}

TEST_F(PickListTest, AProtectedRecordStaysAndTheOthersGo)
{
    callers.at(1).toDict().set(KEY("NoDelete"), Value(true));
    session->open(callers, true);
    prompts.expectMessage();
    // The refusal of record 1 does not end the run: record 2, after it, is still deleted, and the
    // result counts only those that went.
    EXPECT_EQ(session->deleteRecords({0, 1, 2}, 0, false, QString()), 2);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Der Datensatz „R2“ darf nicht gelöscht werden."));
    EXPECT_EQ(names(), QStringList{"R2"});
}

TEST_F(PickListTest, DeletingInASyncListIsSoftUnlessForGood)
{
    store->setSetDeleteFlag(true);
    session->open(callers, true);
    EXPECT_EQ(session->deleteRecords({0}, 0, false, QString()), 1);
    EXPECT_EQ(callers.size(), 3);
    EXPECT_TRUE(dicBool(callers.at(0).toDict(), KEY("Deleted")));
    EXPECT_EQ(session->deleteRecords({1}, 0, true, QString()), 1);  // Alt with Master
    // R1 is still listed because it is only flagged; R2 has left the array although this is a sync
    // list.
    EXPECT_EQ(names(), (QStringList{"R1", "R3"}));
}

TEST_F(PickListTest, IdentityColumnsAndConditionGroupsAreNotTypedIn)
{
    store->setSetDeleteFlag(true);
    callers.at(2).toDict().set(KEY("GroupCondition"), Value(true));
    session->open(callers, true);
    for (const char* ident : {"Link", "CreateTime", "ChangeTime", "Mitarbeiter", "Pos"}) {
        EXPECT_FALSE(PickListSession::cellEditable(column(ident), store->dict(0))) << ident;
        // setCell() refuses by itself, so the protection also holds for a caller that did not ask
        // cellEditable() first.
        EXPECT_FALSE(session->setCell(0, column(ident), QStringLiteral("12"))) << ident;
    }
    EXPECT_EQ(dicLong(store->dict(0), KEY("Link")), 1);
    // In a condition group even the name, which other records let one edit, is refused.
    EXPECT_FALSE(session->setCell(2, column("Name"), QStringLiteral("Bedingung?")));
    // A text edit changes the record; an empty text removes the key.
    EXPECT_TRUE(session->setCell(0, column("Name"), QString()));
    EXPECT_FALSE(store->dict(0).contains(KEY("Name")));
    EXPECT_TRUE(dicBool(store->dict(0), KEY("Changed")));
    // A check-box click is a choice, not a change of the record.
    EXPECT_TRUE(session->setCell(1, column("Activ"), -1));
    EXPECT_EQ(dicLong(store->dict(1), KEY("Activ")), -1);
    EXPECT_FALSE(dicBool(store->dict(1), KEY("Changed")));
    EXPECT_TRUE(session->changed());
}

TEST_F(PickListTest, ADuplicateIsNamedCopyWithANewLinkAndNoSyncKeys)
{
    store->setSetDeleteFlag(true);
    Dict r = callers.at(1).toDict();
    r.set(KEY("ChangeSet"), Value(IndexSet{2}));
    r.set(KEY("SyncArray"), Value(Array{Value(1)}));
    session->open(callers, true);
    // The duplicate is appended, and the returned value is the list's own record, so writing to it
    // changes the list.
    const Dict copy = session->duplicate(1).toDict();
    EXPECT_EQ(dicString(copy, KEY("Name")), QStringLiteral("R2 Kopie"));
    // Links 1 to 3 are taken, so the copy gets 4 and the new record after it 5.
    EXPECT_EQ(dicLong(copy, KEY("Link")), 4);
    EXPECT_FALSE(copy.contains(KEY("ChangeSet")));
    EXPECT_TRUE(callers.at(3).sameAs(Value(copy)));
    const Dict fresh = session->newRecord().toDict();
    EXPECT_EQ(dicLong(fresh, KEY("Link")), 5);
    EXPECT_TRUE(fresh.contains(KEY("CreateTime")));
}

TEST_F(PickListTest, TheFiltersOfAPickList)
{
    // 0 plain, 1 deleted, 2 hidden, 3 condition group, 4 due reminder, 5 reminder to come, 6 changed, 7 synced, 8 marked
    Array a = recordsWithLinks({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Returns a handle, so the set() calls below write into the records of the array.
    const auto rec = [&](int i) { return a.at(i).toDict(); };
    rec(1).set(KEY("Deleted"), Value(true));
    rec(2).set(KEY("Hide"), Value(true));
    rec(3).set(KEY("GroupCondition"), Value(true));
    // Two days to either side of today keep both reminders on their side even if midnight passes
    // during the test.
    rec(4).set(KEY("RemindTime"), Value(*dayNumberToDate(todayDayNumber() - 2)));
    rec(5).set(KEY("RemindTime"), Value(*dayNumberToDate(todayDayNumber() + 2)));
    rec(6).set(KEY("Changed"), Value(true));
    rec(7).set(KEY("ChangeSet"), Value(IndexSet{1}));
    DictStore s(QStringLiteral("Liste"), a);
    s.setMarked(8, true);
    // Record 1 is marked and deleted, which shows that the filter for marked records leaves
    // deleted ones out.
    s.setMarked(1, true);
    const auto shown = [&](int64_t filter, PickListFilterContext c) {
        // The context comes by value, so filling in the time here leaves the shared contexts below
        // as they are.
        c.now = *dayNumberToDate(todayDayNumber());
        std::vector<int> out;
        for (int i = 0; i < s.count(); ++i)
            if (pickListPasses(s, i, filter, c)) out.push_back(i);
        return out;
    };
    PickListFilterContext plain;
    PickListFilterContext showDeleted;
    showDeleted.showDeleted = true;
    PickListFilterContext hiding;
    hiding.hideConditions = true;
    PickListFilterContext notSix;
    // Link 7 is the record at position 6, as Links start at 1 and positions at 0.
    notSix.isShow = [](const Dict& r) { return dicLong(r, KEY("Link")) != 7; };
    PickListFilterContext searchOdd;
    searchOdd.matchesSearch = [](int i) { return i % 2 == 1; };
    EXPECT_EQ(shown(0, plain), (std::vector<int>{0, 3, 4, 5, 6, 7, 8}));
    // showDeleted does not add the deleted records to the others; it shows them alone.
    EXPECT_EQ(shown(0, showDeleted), (std::vector<int>{1}));
    EXPECT_EQ(shown(0, hiding), (std::vector<int>{0, 4, 5, 6, 7, 8}));
    EXPECT_EQ(shown(0, notSix), (std::vector<int>{0, 3, 4, 5, 7, 8}));
    EXPECT_EQ(shown(1, plain), (std::vector<int>{4}));
    EXPECT_EQ(shown(2, plain), (std::vector<int>{6}));
    EXPECT_EQ(shown(3, plain), (std::vector<int>{7}));
    EXPECT_EQ(shown(4, plain), (std::vector<int>{8}));
    EXPECT_EQ(shown(5, plain), (std::vector<int>{1}));
    EXPECT_EQ(shown(5, searchOdd), (std::vector<int>{1}));
    EXPECT_EQ(shown(2, searchOdd), (std::vector<int>{}));
    // The search narrows what the filter lets through: of 1, 3, 5 and 7, record 1 is out because
    // it is deleted.
    EXPECT_EQ(shown(0, searchOdd), (std::vector<int>{3, 5, 7}));
    // Neither 6 nor the unknown number 99 falls back to the plain list; both show nothing.
    EXPECT_EQ(shown(6, plain), (std::vector<int>{}));
    EXPECT_EQ(shown(99, plain), (std::vector<int>{}));
}
