// The list-output formats of a data file between machines, as the program's
// lists send them: each machine keeps the formats in its own persons' root
// dictionary, which the formats' store takes up while that machine acts.
#include "sync/SyncFixture.h"

#include "core/richtext/TextAttributes.h"
#include "forms/listoutput/ListFormats.h"

#include <gtest/gtest.h>

namespace {
class ListFormatSync : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        for (int64_t no : {1, 2}) {
            Station& s = addStation(no);
            StoreList::Setup setup;
            setup.command = SYNC_PERSFORMATE;
            setup.title = QStringLiteral("Personen Formate");
            setup.store = [&s] { return &listFormatStore(ListPersonLegacy, s.root); };
            setup.root = [&s] { return s.root; };
            s.site->addList(std::make_unique<StoreList>(std::move(setup)));
        }
    }
    void TearDown() override
    {
        // The store lets go of the machines' arrays.
        Dict none;
        listFormatStore(ListPersonLegacy, none);
        SyncNetwork::TearDown();
    }
    DictStore& formats(Station& s)
    {
        act(s);
        return listFormatStore(ListPersonLegacy, s.root);
    }
    // What a format says, without the keys of its life on one machine.
    static QString described(const Dict& f)
    {
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
            .arg(dicLong(f, KEY("Link")), 0, 16)
            .arg(dicString(f, KEY("Name")), dicAttributedString(f, KEY("Text")).text(), dicString(f, KEY("Pfad")))
            .arg(dicLong(f, KEY("Codeset")))
            .arg(dicBool(f, KEY("3inReihe")))
            .arg(dicBool(f, KEY("newPageEachEntry")))
            .arg(dicBool(f, KEY("Deleted")));
    }
    QStringList all(Station& s)
    {
        DictStore& store = formats(s);
        QStringList out;
        for (int i = 0; i < store.count(); ++i) out << described(store.dict(i));
        return out;
    }
};
} // namespace

TEST_F(ListFormatSync, AFormatArrivesWholeAndItsChangesOrderAndDeletionFollow)
{
    join(server(), client());
    act(server());
    ASSERT_TRUE(addDefaultListFormats(ListPersonLegacy, server().root));
    settle();
    ASSERT_EQ(all(client()).size(), 2);
    EXPECT_EQ(all(client()), all(server()));
    // The form text keeps its font, which the printed list is laid out in.
    const RichText arrived = dicAttributedString(formats(client()).dict(0), KEY("Text"));
    const RichText sent = dicAttributedString(formats(server()).dict(0), KEY("Text"));
    EXPECT_EQ(arrived.text(), sent.text());
    ASSERT_EQ(arrived.runs().size(), sent.runs().size());
    for (size_t i = 0; i < sent.runs().size(); ++i) {
        const std::optional<FontChoice> a = fontOf(arrived.runs()[i].attributes), b = fontOf(sent.runs()[i].attributes);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->name, b->name);
        EXPECT_EQ(a->size, b->size);
    }

    DictStore& onClient = formats(client());
    Dict csv = onClient.dict(1);
    dicSetLong(csv, KEY("Codeset"), 3);
    dicSetBool(csv, KEY("newPageEachEntry"), true);
    onClient.setChanged(1);
    settle();
    EXPECT_EQ(dicLong(formats(server()).dict(1), KEY("Codeset")), 3);
    EXPECT_EQ(all(server()), all(client()));

    // The manual order travels: the CSV format moved before the printed list.
    const Link first = formats(client()).linkAt(0), second = formats(client()).linkAt(1);
    EXPECT_TRUE(formats(client()).moveBlockBefore({second}, first).empty());
    settle();
    EXPECT_EQ(formats(server()).linkAt(0), second);
    EXPECT_EQ(formats(server()).linkAt(1), first);

    DictStore& onServer = formats(server());
    onServer.deleteRecord(onServer.indexOfLink(first));
    settle();
    const int gone = formats(client()).indexOfLink(first);
    ASSERT_GE(gone, 0);
    EXPECT_TRUE(dicBool(formats(client()).dict(gone), KEY("Deleted")));
    EXPECT_EQ(all(server()), all(client()));
}
