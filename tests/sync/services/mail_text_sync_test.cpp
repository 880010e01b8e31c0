// The templates of serial e-mails between machines: each machine keeps them in
// its own settings ("EmailTextArray"), which their store takes up while that
// machine acts.
#include "sync/SyncFixture.h"

#include "contacts/serial/SerialMails.h"

#include <gtest/gtest.h>

namespace {
// Gives two stations a list of mail templates and compares what each holds after syncing. Both
// lists reach their templates through mailTextStore, which takes no station, so the acting station
// decides whose templates are seen.
class MailTextSync : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        for (int64_t no : {1, 2}) {
            Station& s = addStation(no);
            StoreList::Setup setup;
            setup.command = SYNC_EMAILTEXT;
            setup.title = QStringLiteral("Serien-E-Mail-Texte");
            setup.store = [] { return &mailTextStore(); };
            setup.root = [&s] { return s.root; };
            s.site->addList(std::make_unique<StoreList>(std::move(setup)));
        }
    }
    // Fetch the store anew after another station has acted, as the test does with again; a
    // reference from before is not tied to its station.
    DictStore& texts(Station& s)
    {
        act(s);
        return mailTextStore();
    }
    // Deleted templates are listed too, with their mark, so comparing two stations also covers
    // deletions.
    QStringList all(Station& s)
    {
        DictStore& store = texts(s);
        QStringList out;
        for (int i = 0; i < store.count(); ++i) {
            const Dict t = store.dict(i);
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(dicLong(t, KEY("Link")), 0, 16)
                       .arg(dicString(t, KEY("Name")), dicString(t, KEY("EmailSubject")),
                            dicString(t, KEY("EmailText")))
                       .arg(dicBool(t, KEY("Deleted")));
        }
        return out;
    }
};
} // namespace

TEST_F(MailTextSync, ATemplateIsSentAndReceivedWithItsChangesAndDeletion)
{
    join(server(), client());
    DictStore& onServer = texts(server());
    Dict templ = newMailText(onServer.data());
    dicSetString(templ, KEY("EmailSubject"), QStringLiteral("Neuheiten für <KNACHNAME>"));
    int at = -1;
    // Entering the template reports its position in at, which setChanged needs to mark it for
    // sending.
    ASSERT_FALSE(onServer.addListEntry(&templ, true, &at).isNull());
    onServer.setChanged(at);
    settle();
    ASSERT_EQ(all(client()).size(), 1);
    EXPECT_EQ(all(client()), all(server()));
    // Name and text come from newMailText; the test set only the subject.
    EXPECT_TRUE(all(client()).front().contains(QStringLiteral("|Name 1|Neuheiten für <KNACHNAME>|Text|")));
    // It lies in the client's own settings, where the editor finds it.
    act(client());
    EXPECT_EQ(mailTextArray().size(), 1);

    DictStore& onClient = texts(client());
    Dict arrived = onClient.dict(0);
    dicSetString(arrived, KEY("EmailText"), QStringLiteral("Guten Tag <KANREDE>,\nunser Angebot."));
    // Editing the dictionary alone announces nothing; setChanged marks the record so that settle
    // carries it over.
    onClient.setChanged(0);
    settle();
    EXPECT_EQ(dicString(texts(server()).dict(0), KEY("EmailText")), QStringLiteral("Guten Tag <KANREDE>,\nunser Angebot."));

    DictStore& again = texts(server());
    again.deleteRecord(0);
    settle();
    // The deleted template stays at its index on the client and carries the mark.
    EXPECT_TRUE(dicBool(texts(client()).dict(0), KEY("Deleted")));
    EXPECT_EQ(all(server()), all(client()));
}
