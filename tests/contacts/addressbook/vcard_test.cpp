/*
 * Checks the vCard text code from both ends: escaping, splitting and folding of values, reading
 * cards of versions 2.1, 3.0 and 4.0, and writing them again. Raw bytes go through parseVCard,
 * which gives either a card or a reason for refusing them, and vcardText turns a card back into
 * bytes. The reading tests compare decoded values, types and parameters; the writing test looks at
 * the bytes themselves and then feeds them in once more. The tests share no state, so their order
 * does not matter.
 */
#include "contacts/addressbook/VCard.h"

#include <gtest/gtest.h>

namespace {
// A refused card fails the test with the parser's own reason, and the caller goes on with an empty
// card. ASSERT cannot be used here because it returns without a value.
VCard parsed(const QByteArray& text)
{
    QString why;
    std::optional<VCard> card = parseVCard(text, &why);
    EXPECT_TRUE(card.has_value()) << why.toStdString();
    return card.value_or(VCard());
}
} // namespace

TEST(VCardText, EscapingRoundTrips)
{
    const struct {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Müller, Anna", "Müller\\, Anna"},
        {"a;b", "a\\;b"},
        {"C:\\Pfad", "C:\\\\Pfad"},
        {"Zeile 1\nZeile 2", "Zeile 1\\nZeile 2"},
        {"\\n ist kein Umbruch", "\\\\n ist kein Umbruch"},
    };
    // The last row begins with a real backslash and an n. Escaped, it is two backslashes and an n;
    // an unescape that replaced backslash-n before double backslashes would make a line break of
    // it.
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(vcardEscape(text), QString::fromUtf8(c.escaped)) << c.text;
        EXPECT_EQ(vcardUnescape(vcardEscape(text)), text) << c.text;
    }
    EXPECT_EQ(vcardUnescape(QStringLiteral("a\\Nb")), QStringLiteral("a\nb")) << "upper-case N of 3.0";
    // Splitting leaves escapes in the parts, so an escaped semicolon does not separate. The empty
    // third field is kept, otherwise "Dr." would move to another position.
    EXPECT_EQ(vcardSplit(QStringLiteral("Mül\\;ler;Anna;;Dr."), QLatin1Char(';')),
              (QStringList{QStringLiteral("Mül\\;ler"), QStringLiteral("Anna"), QString(), QStringLiteral("Dr.")}));
}

// Lines are cut at 75 octets and never inside a character; reading joins them again.
TEST(VCardText, FoldsAtCharacterBoundariesAndUnfolds)
{
    // In UTF-8 ä takes two octets, € three and each emoji four. The emoji are also two QChars
    // each, so a cut between QChars could split them as well.
    for (const QString& note : {QString(200, QChar(u'ä')), QStringLiteral("x") + QString(100, QChar(u'€')),
                                QString(80, QLatin1Char('a')) + QStringLiteral("😀😀😀") + QString(70, QChar(u'ö'))}) {
        VCard card;
        card.setText(QStringLiteral("FN"), QStringLiteral("Test"));
        card.setText(QStringLiteral("NOTE"), note);
        const QByteArray text = vcardText(card);
        for (const QByteArray& line : text.split('\n')) {
            QByteArray l = line;
            if (l.endsWith('\r')) l.chop(1);
            EXPECT_LE(l.size(), 75);
            // Half a UTF-8 sequence decodes to the replacement character, so a cut inside a
            // character shows on the line itself, before any joining.
            EXPECT_FALSE(QString::fromUtf8(l).contains(QChar::ReplacementCharacter)) << "a character was cut";
        }
        EXPECT_EQ(parsed(text).text(QStringLiteral("NOTE")), note);
    }
}

// Each row is a whole card with one property to look up. Values keep their semicolons unsplit,
// types come out in lower case, and the group prefix "item1." is no part of the name. Unfolding
// drops the line break and one blank only: "+49 30", then a tab and " 99", gives "+49 30 99".
TEST(VCardRead, VersionsEncodingsAndParameters)
{
    const struct {
        const char* name;
        QByteArray file;
        const char* property;
        const char* value;
        const char* types;
    } cases[] = {
        {"2.1 quoted-printable with its charset and a soft break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCr=\r\ngen\r\nEND:VCARD\r\n",
         "N", "Müller;Jürgen", ""},
        {"2.1 bare types", "BEGIN:VCARD\r\nVERSION:2.1\r\nTEL;WORK;VOICE:+49 30 1234\r\nEND:VCARD\r\n", "TEL", "+49 30 1234",
         "work,voice"},
        {"2.1 quoted-printable UTF-8 line break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Stra=C3=9Fe=0D=0A2. Stock\r\nEND:VCARD\r\n",
         "NOTE", "Straße\r\n2. Stock", ""},
        {"3.0 quoted type list, folded with a tab",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nTEL;TYPE=\"WORK,FAX\":+49 30\r\n\t 99\r\nEND:VCARD\r\n", "TEL", "+49 30 99", "work,fax"},
        {"3.0 repeated TYPE, group name", "BEGIN:VCARD\nVERSION:3.0\nitem1.EMAIL;type=INTERNET;type=WORK:a@b.de\nEND:VCARD\n",
         "EMAIL", "a@b.de", "internet,work"},
        {"4.0 caret escapes in a parameter",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nADR;LABEL=\"Haus ^'A^'^nHof\";TYPE=home:;;Weg 1;Köln;;50667;DE\r\nEND:VCARD\r\n", "ADR",
         ";;Weg 1;Köln;;50667;DE", "home"},
        {"latin-1 bytes without a charset", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:J\xfcrgen\r\nEND:VCARD\r\n", "FN", "Jürgen", ""},
    };
    for (const auto& c : cases) {
        const VCard card = parsed(c.file);
        const VCardProperty* p = card.first(QString::fromLatin1(c.property));
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->value, QString::fromUtf8(c.value)) << c.name;
        EXPECT_EQ(p->types().join(QLatin1Char(',')), QString::fromLatin1(c.types)) << c.name;
        // Both parameters describe how the bytes were stored. Left on a decoded value, they would
        // have it decoded a second time after writing.
        EXPECT_TRUE(p->param(QStringLiteral("CHARSET")).isEmpty()) << c.name;
        EXPECT_TRUE(p->param(QStringLiteral("ENCODING")).isEmpty()) << c.name;
    }
    // The table compares only value and types, so the decoded LABEL is checked here: ^' becomes a
    // double quote and ^n a line break.
    const VCard v4 = parsed("BEGIN:VCARD\r\nVERSION:4.0\r\nADR;LABEL=\"Haus ^'A^'^nHof\":;;;;;;\r\nEND:VCARD\r\n");
    EXPECT_EQ(v4.first(QStringLiteral("ADR"))->param(QStringLiteral("LABEL")).value(0), QStringLiteral("Haus \"A\"\nHof"));
    EXPECT_EQ(v4.version, QStringLiteral("4.0"));
}

// One bad line refuses the whole card instead of being skipped, and each refusal has to come with
// a reason.
TEST(VCardRead, RefusesWhatIsNoCard)
{
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"empty", ""},
        {"no card", "Hallo\r\n"},
        {"no end", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\r\n"},
        {"a line without a colon", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN A\r\nEND:VCARD\r\n"},
        {"a bad name", "BEGIN:VCARD\r\nVERSION:3.0\r\nF N:A\r\nEND:VCARD\r\n"},
        {"an unknown charset", "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=KLINGON-1:A\r\nEND:VCARD\r\n"},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(parseVCard(c.file, &why).has_value()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;
    }
}

// What the program does not know is written back as it was read; 2.1 becomes 3.0 in UTF-8.
TEST(VCardWrite, KeepsForeignPropertiesAndWritesUtf8)
{
    // The inner card under AGENT has its own END:VCARD, so the first END must not close the outer
    // card. The PHOTO data is folded over two lines and closed by an empty one.
    const QByteArray file =
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:B=E4r;Uwe\r\n"
        "PHOTO;ENCODING=BASE64;TYPE=JPEG:\r\n /9j/4AAQSkZJRgABAQ\r\n AAAQABAAD\r\n\r\nX-FOO;X-PARAM=1:bar\\, baz\r\n"
        "AGENT:\r\nBEGIN:VCARD\r\nFN:Innen\r\nEND:VCARD\r\nEND:VCARD\r\n";
    const VCard card = parsed(file);
    const QByteArray out = vcardText(card);
    EXPECT_TRUE(out.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\n"));
    EXPECT_TRUE(out.contains("N:Bär;Uwe\r\n")) << out.constData();
    // The two folded pieces are joined and BASE64 becomes the "b" of 3.0. The line has 54 octets,
    // below the limit of 75, so it is not folded again and can be matched whole.
    EXPECT_TRUE(out.contains("PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n")) << out.constData();
    EXPECT_TRUE(out.contains("X-FOO;X-PARAM=1:bar\\, baz\r\n"));
    EXPECT_FALSE(out.contains("Innen")) << "the card inside the card is not one of ours";
    EXPECT_FALSE(out.contains("QUOTED-PRINTABLE"));
    const VCard again = parsed(out);
    EXPECT_EQ(vcardText(again), out) << "reading and writing again changes nothing";
}
