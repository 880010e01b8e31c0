/*
 * Checks when removePerson only marks a person as deleted and when the record really leaves the
 * list, and what happens to attachment files on the way. The last argument asks for a soft removal
 * when true and a final one when false, but the state of the record can override either. The tests
 * therefore call it repeatedly on the same person and watch the store's count after each call.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/store/PersonRemove.h"
#include "framework/store/Link.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

class PersonRemoval : public ContactsFixture {
protected:
    static bool touch(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }
    // Nothing is set back into p, so this relies on dicArray handing out the very array the record
    // holds.
    static void attach(Dict& p, int64_t link, const QString& file)
    {
        Array a = dicArray(p, KEY("AnhangArray"));
        a.append(Value(Dict{{KEY("Link"), Value::int64(link)}, {KEY("File"), Value(file)}}));
    }
};

TEST_F(PersonRemoval, SoftlyThenForGood)
{
    Dict a = add("A");
    add("B");
    removePerson(*pers, a, true);
    EXPECT_EQ(pers->store().count(), 2) << "kept for the other machines";
    EXPECT_TRUE(dicBool(a, KEY("Deleted")));
    EXPECT_TRUE(dicBool(a, KEY("Changed")));
    removePerson(*pers, a, true);
    EXPECT_EQ(pers->store().count(), 1) << "a person already deleted goes for good";
    EXPECT_EQ(pers->store().indexOfLink(dicLong(a, KEY("Link"))), -1);
}

TEST_F(PersonRemoval, AttachmentsGoOnlyInsideTheirFolder)
{
    QDir home(dataFolder());
    ASSERT_TRUE(home.mkpath("Anhänge"));
    // The trailing slash is needed, because file names are appended to this path directly.
    tavo.anhangPath = dataFolder() + "Anhänge/";
    Dict p = add("Mit Anhang");
    const int64_t link = dicLong(p, KEY("Link"));
    attach(p, 1, "Vertrag.pdf");
    attach(p, 2, "../../Fremd.txt");
    attach(p, 3, "Unter/Ordner.txt");
    // The name on disk is built from the person's link, the attachment's own Link and its File,
    // here P, the link text, then _1_Vertrag.pdf.
    const QString own = tavo.anhangPath + QStringLiteral("P%1_1_Vertrag.pdf").arg(linkText(link));
    const QString outside = dataFolder() + "Fremd.txt";
    ASSERT_TRUE(touch(own));
    ASSERT_TRUE(touch(outside));
    // A step to a parent folder and a subfolder are both refused with an empty path, even though
    // the second would stay below the attachment folder.
    EXPECT_EQ(personAttachmentPath(p, dicArray(p, KEY("AnhangArray")).at(1).toDict()), "");
    EXPECT_EQ(personAttachmentPath(p, dicArray(p, KEY("AnhangArray")).at(2).toDict()), "");

    removePerson(*pers, p, false);
    EXPECT_EQ(pers->store().count(), 0);
    EXPECT_FALSE(QFile::exists(own));
    EXPECT_TRUE(QFile::exists(outside)) << "a name from the record never leaves the attachment folder";
}

TEST_F(PersonRemoval, InANetworkTheDeletionTravelsFirst)
{
    setStation(1);
    Dict p = add("Bekannt");
    // With an entry in ChangeSet even a final removal only marks the person as deleted, and a
    // further soft one does not drop the record either.
    p.set(KEY("ChangeSet"), Value(IndexSet{2}));
    removePerson(*pers, p, false);
    EXPECT_EQ(pers->store().count(), 1) << "sent as a deletion, not dropped";
    EXPECT_TRUE(dicBool(p, KEY("Deleted")));
    removePerson(*pers, p, true);
    EXPECT_EQ(pers->store().count(), 1) << "still waiting for the other machines";
    // Both keys go, so nothing is left waiting. The person already carries Deleted, which is why a
    // soft removal is now enough to drop it.
    p.remove(KEY("ChangeSet"));
    p.remove(KEY("SyncArray"));
    removePerson(*pers, p, true);
    EXPECT_EQ(pers->store().count(), 0) << "once nothing waits, it goes";
}
