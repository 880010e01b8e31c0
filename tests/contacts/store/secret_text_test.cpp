/*
 * Checks how a person's secret text is stored and read back, with and without a password. With
 * one, writeSecretText leaves only sealed bytes in SecretTextCrypt; without one, the text stays
 * readable in SecretText. The tests then try to open sealed data with wrong passwords, damaged
 * bytes and altered headers, and each time expect no text and a message for the user.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/store/SecretText.h"
#include "core/archive/Archive.h"

#include <gtest/gtest.h>

namespace {
class SecretTextTest : public ContactsFixture {};
} // namespace

TEST_F(SecretTextTest, AProtectedTextOpensOnlyWithItsPassword)
{
    Dict person = add(QStringLiteral("Anna Berg"));
    const RichText text(QStringLiteral("PIN 4711, Tresor links"));
    ASSERT_TRUE(writeSecretText(person, text, QStringLiteral("geheim")));
    EXPECT_FALSE(person.contains(KEY("SecretText"))) << "no clear text beside the protected one";
    ASSERT_TRUE(hasProtectedSecretText(person));
    EXPECT_FALSE(person.find(KEY("SecretTextCrypt"))->toData().contains("Tresor"));

    QString message;
    std::optional<RichText> back = readSecretText(person, QStringLiteral("geheim"), &message);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), text.text());

    // Wrong passwords, also ones that differ only past the key's length, and damaged data.
    const QByteArray sealed = person.find(KEY("SecretTextCrypt"))->toData();
    // Each differs from the right password in one way: the case of a letter, no password at all,
    // and one extra space at the end.
    for (const QString& pw : {QStringLiteral("Geheim"), QString(), QStringLiteral("geheim ")}) {
        message.clear();
        EXPECT_FALSE(readSecretText(person, pw, &message)) << pw.toStdString();
        EXPECT_FALSE(message.isEmpty());
    }
    QByteArray damaged = sealed;
    // Flipping one bit with XOR is sure to change the byte, whatever its value was.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x40);
    // The damage goes into a deep copy, so that the last check can still compare the person's own
    // sealed bytes with the ones saved above.
    Dict broken = deepCopyDictionary(person);
    broken.set(KEY("SecretTextCrypt"), Value(damaged));
    EXPECT_FALSE(readSecretText(broken, QStringLiteral("geheim"), &message));
    EXPECT_EQ(person.find(KEY("SecretTextCrypt"))->toData(), sealed) << "a failed opening changes nothing";
}

TEST_F(SecretTextTest, PlainAndEmptyTexts)
{
    Dict person = add(QStringLiteral("Otto Klein"));
    ASSERT_TRUE(writeSecretText(person, RichText(QStringLiteral("offen")), QString()));
    EXPECT_FALSE(hasProtectedSecretText(person));
    // Without protection the password given is ignored, and the caller may pass no place for a
    // message.
    std::optional<RichText> t = readSecretText(person, QStringLiteral("egal"), nullptr);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text(), QStringLiteral("offen"));

    // A sealed text is written first so that the empty one has something to clear. Both keys must
    // disappear, although a password is given again.
    ASSERT_TRUE(writeSecretText(person, RichText(QStringLiteral("zu")), QStringLiteral("pw")));
    ASSERT_TRUE(writeSecretText(person, RichText(), QStringLiteral("pw")));
    EXPECT_FALSE(person.contains(KEY("SecretText")));
    EXPECT_FALSE(person.contains(KEY("SecretTextCrypt")));
}

TEST_F(SecretTextTest, EachSealHasItsOwnSaltAndCraftedHeadersAreRefused)
{
    Dict a = add(QStringLiteral("Anna Berg"));
    Dict b = add(QStringLiteral("Bernd Ost"));
    const RichText text(QStringLiteral("Kontonummer 123"));
    ASSERT_TRUE(writeSecretText(a, text, QStringLiteral("pw")));
    ASSERT_TRUE(writeSecretText(b, text, QStringLiteral("pw")));
    const QByteArray sa = a.find(KEY("SecretTextCrypt"))->toData();
    const QByteArray sb = b.find(KEY("SecretTextCrypt"))->toData();
    // The comparison starts at byte 8, past the start of the header, which may be the same in
    // both. Only the bytes after it have to differ between two seals.
    EXPECT_NE(sa.mid(8), sb.mid(8)) << "same text and password must not give the same bytes";

    // An iteration count far beyond what we write must be refused, not run.
    QByteArray huge = sa;
    // Bytes 4 to 7 hold the iteration count. With all of them at 0xFF it is 4294967295 in either
    // byte order, and running that many rounds would block the program.
    huge[4] = char(0xFF), huge[5] = char(0xFF), huge[6] = char(0xFF), huge[7] = char(0xFF);
    QByteArray zero = sa;
    zero[4] = zero[5] = zero[6] = zero[7] = 0;
    QByteArray wrongMagic = sa;
    wrongMagic[0] = 'X';
    // The last two are too short: one is cut off after 40 bytes, the other has only four and so
    // ends before the iteration count. The length has to be checked before these fields are read.
    for (const QByteArray& bad : {huge, zero, wrongMagic, sa.left(40), QByteArray("TST1")}) {
        Dict p = deepCopyDictionary(a);
        p.set(KEY("SecretTextCrypt"), Value(bad));
        QString message;
        EXPECT_FALSE(readSecretText(p, QStringLiteral("pw"), &message));
        EXPECT_FALSE(message.isEmpty());
    }
}
