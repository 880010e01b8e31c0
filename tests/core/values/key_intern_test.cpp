/*
 * Checks that keys read from outside data can add only a limited number of texts and characters to
 * the intern table, while keys the program makes itself are not limited. Each test narrows the
 * limits through a scoped guard and makes random texts, so what other tests interned before does
 * not matter. The last test takes the same limit through the archive reader, which must refuse the
 * whole archive.
 */
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/values/Values.h"

#include <QStringList>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

// Lowers what outside data may still add to the intern table, for one test.
class OutsideRoom {
public:
    OutsideRoom(int keys, qsizetype chars) : saved_(Key::outsideLimits())
    {
        // The limits are totals, so the room is added to what is already used: with 5 keys used
        // and room for 3, the new limit is 8.
        const Key::OutsideShare used = Key::outsideUsed();
        Key::setOutsideLimits({used.keys + keys, used.chars + chars});
    }
    ~OutsideRoom() { Key::setOutsideLimits(saved_); }

private:
    Key::OutsideShare saved_;
};

// Texts no other test interns.
QString freshText() { return QStringLiteral("Fremd") + QUuid::createUuid().toString(QUuid::Id128); }

// Interns every key as one of the program's own, so reading the result back unchanged needs no
// outside room.
QByteArray archiveOfKeys(const QStringList& keys)
{
    Dict d;
    for (const QString& k : keys) d.set(Key(k), Value::int32(1));
    return writeKeyedArchive(Value(d));
}

} // namespace

TEST(KeyIntern, OutsideKeysAreBoundedAndTheProgramsAreNot)
{
    OutsideRoom room(3, 1000);
    const QString known = freshText();
    const Key program(known);
    EXPECT_EQ(Key::fromOutside(known), program) << "a known text is always found";
    EXPECT_EQ(Key::fromOutside(QString()), Key());
    QStringList added;
    for (int i = 0; i < 3; ++i) {
        added << freshText();
        ASSERT_TRUE(Key::fromOutside(added.back())) << i;
    }
    // Taken once the three new keys have used up the room, so a refused key that still entered the
    // table would show.
    const int count = Key::internedCount();
    EXPECT_FALSE(Key::fromOutside(freshText())) << "the outside share is used up";
    EXPECT_EQ(Key::internedCount(), count);
    EXPECT_EQ(Key::fromOutside(added[0]), Key(added[0])) << "keys already added stay usable";
    const QString mine = freshText();
    EXPECT_EQ(Key(mine).text(), mine) << "the program's own keys are never refused";
}

TEST(KeyIntern, LongOutsideKeysCountByTheirCharacters)
{
    OutsideRoom room(100, 64);
    // A fresh text has 5 + 32 = 37 characters. With 64 more it is 101 and exceeds the room of 64;
    // the refusal uses up nothing, so the next 37 still fit.
    EXPECT_FALSE(Key::fromOutside(freshText() + QString(64, QLatin1Char('x'))));
    EXPECT_TRUE(Key::fromOutside(freshText()));
}

TEST(KeyIntern, AnArchiveWithTooManyNewKeysIsRefused)
{
    QStringList keys;
    for (int i = 0; i < 20; ++i) keys << freshText();
    const QByteArray hostile = archiveOfKeys(keys);  // written by the program: its keys are interned
    // Read as if in another run, where these keys are new: a fresh set of texts of the same shape.
    QStringList fresh;
    for (int i = 0; i < 20; ++i) fresh << freshText();
    QByteArray data = hostile;
    // Old and new texts are both 37 Latin-1 characters long, so lengths and offsets stored in the
    // archive stay right.
    for (int i = 0; i < 20; ++i) data.replace(keys[i].toLatin1(), fresh[i].toLatin1());

    OutsideRoom room(10, 100000);
    const int count = Key::internedCount();
    QString error;
    EXPECT_TRUE(readKeyedArchive(data, &error).isNull());
    EXPECT_EQ(error, QStringLiteral("Archiv: zu viele verschiedene Schlüssel"));
    // The reader may intern some keys before it gives up, but no more than the room of 10.
    EXPECT_LE(Key::internedCount(), count + 10);

    EXPECT_EQ(readKeyedArchive(hostile, &error).toDict().size(), 20) << "known keys need no room: " << error.toStdString();
}
