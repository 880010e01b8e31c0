/*
 * Checks the MD5 helpers, PBKDF2 with HMAC-SHA256 and the stored form of passwords. MD5 digests
 * serve here to notice that a record in memory has changed since it was read. A password hash is
 * one text that carries its scheme and iteration count along with the derived data, so verifying
 * takes just the password and that text. The empty text stands for having no password, and a text
 * of the wrong form matches nothing.
 */
#include "core/crypto/Md5.h"
#include "core/crypto/PasswordHash.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(Md5, ResultsAreIndependentValues)
{
    const Md5Digest a = md5OfData("a");
    const Md5Digest b = md5OfData("b");
    EXPECT_NE(a, b);
    EXPECT_EQ(a, md5OfData("a"));
}

TEST(Md5, DiffersNoticesAChangedRecord)
{
    // The 4-byte number and the 12 characters leave no padding, so the digest over sizeof rec
    // covers 16 defined bytes. With padding, unset bytes could change the digest of an equal
    // record.
    struct Record {
        int32_t link;
        char name[12];
    } rec{4711, "Müller"};
    const Md5Digest opened = md5OfBytes(&rec, sizeof rec);
    EXPECT_FALSE(md5Differs(&rec, sizeof rec, opened));
    EXPECT_FALSE(md5Differs(&rec, sizeof rec, opened.data()));
    rec.name[0] = 'N';
    EXPECT_TRUE(md5Differs(&rec, sizeof rec, opened));
}

TEST(Pbkdf2Sha256, PublishedVectors)
{
    // RFC 6070's inputs with HMAC-SHA256, and RFC 7914 section 11.
    const struct {
        const char* password;
        const char* salt;
        uint32_t iterations;
        const char* key;
    } cases[] = {
        {"password", "salt", 1, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    };
    for (const auto& c : cases) {
        // The expected text also sets the key length asked for. The last case has 64 bytes, two
        // SHA-256 outputs, so it covers the joining of derived blocks; the others need one.
        const QByteArray expected = QByteArray::fromHex(c.key);
        EXPECT_EQ(pbkdf2Sha256(c.password, c.salt, c.iterations, int(expected.size())).toHex(), expected.toHex())
            << c.password << " " << c.iterations;
    }
}

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString stored = makePasswordHash(QStringLiteral("Kassenbuch§2026"), 1000);
    EXPECT_TRUE(stored.startsWith(QLatin1String("pbkdf2-sha256$1000$")));
    EXPECT_FALSE(stored.contains(QLatin1String("Kassenbuch")));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPasswordHash(QStringLiteral("Kassenbuch§2026"), stored));
    EXPECT_FALSE(verifyPasswordHash(QStringLiteral("kassenbuch§2026"), stored));
    EXPECT_FALSE(verifyPasswordHash(QString(), stored));
    // Salted: the same password never gives the same text twice.
    EXPECT_NE(makePasswordHash(QStringLiteral("Kassenbuch§2026"), 1000), stored);
}

TEST(PasswordHash, EmptyMeansNoPassword)
{
    // An empty password gives an empty text instead of a salted hash, and that text accepts the
    // empty password alone.
    EXPECT_TRUE(makePasswordHash(QString()).isEmpty());
    EXPECT_TRUE(verifyPasswordHash(QString(), QString()));
    EXPECT_FALSE(verifyPasswordHash(QStringLiteral("x"), QString()));
}

TEST(PasswordHash, MalformedOrHostileTextsMatchNothing)
{
    const QString good = makePasswordHash(QStringLiteral("pw"), 10);
    const QStringList parts = good.split(QLatin1Char('$'));
    // Apart from the first, each text reuses fields of the valid hash, so a single field is wrong
    // or absent. 4000000000 still fits 32 unsigned bits, so a parser reading that type needs an
    // upper limit to refuse it.
    const QString bad[] = {
        QStringLiteral("pw"),  // an old file's clear text is no hash
        QStringLiteral("pbkdf2-sha256$10$") + parts[2],
        QStringLiteral("pbkdf2-sha1$10$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$0$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$4000000000$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$-5$") + parts[2] + QLatin1Char('$') + parts[3],
        QStringLiteral("pbkdf2-sha256$10$!!$") + parts[3],
        QStringLiteral("pbkdf2-sha256$10$") + parts[2] + QStringLiteral("$AAAA"),
    };
    for (const QString& b : bad) {
        EXPECT_FALSE(isPasswordHash(b)) << b.toStdString();
        EXPECT_FALSE(verifyPasswordHash(QStringLiteral("pw"), b)) << b.toStdString();
    }
    // The unchanged text still verifies, which shows that the refusals above come from the altered
    // fields.
    EXPECT_TRUE(verifyPasswordHash(QStringLiteral("pw"), good));
}

} // namespace
