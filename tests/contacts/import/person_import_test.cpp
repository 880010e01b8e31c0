/*
 * Follows an import from raw bytes to stored persons. The first tests take the text layer alone:
 * finding the charset, splitting lines and fields, reading amounts. The others go through
 * planPersonImport, which sorts the lines into accepted and refused without touching the list, and
 * applyPersonImport, which then adds the accepted ones. Line numbers are those of the file, so a
 * refused line can be found again by the user.
 */
#include "contacts/ContactsFixture.h"
#include "contacts/import/ImportText.h"
#include "contacts/import/PersonImport.h"
#include "core/units/DateParse.h"

#include <gtest/gtest.h>

namespace {
class PersonImportTest : public ContactsFixture {
protected:
    // Leaves the charset to detection, as the test files are given as bytes; newNumbers decides
    // whether customer numbers are handed out or taken from the file.
    PersonImportPlan plan(const QByteArray& bytes, bool newNumbers, const QString& seps = QStringLiteral(";"))
    {
        return planPersonImport(*pers, bytes, ImportCharset::Detect, seps, newNumbers);
    }
    int count() const { return int(pers->persArray().size()); }
    // Needs at least one person in the list.
    Dict last() const { return pers->persArray().at(count() - 1).toDict(); }
};

// The line breaks, the end mark and the byte-order mark, counted as a file's lines are.
TEST(ImportLinesTest, LinesKeepTheirNumbersWhateverEndsThem)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList texts;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"LF, last line without a break", "a\nb\nc", {"a", "b", "c"}, {1, 2, 3}},
        {"CR LF is one break", "a\r\nb\r\n", {"a", "b"}, {1, 2}},
        {"empty lines are skipped but counted", "a\n\n\r\nb\fc", {"a", "b", "c"}, {1, 4, 5}},
        {"a final ^Z is no text", "a\r\nb\r\n\x1A", {"a", "b"}, {1, 2}},
        {"^Z straight after the last line", "a\r\nb\x1A", {"a", "b"}, {1, 2}},
        {"byte-order mark", "\xEF\xBB\xBFx;y\n", {"x;y"}, {1}},
        {"lone CR", "a\rb", {"a", "b"}, {1, 2}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        ImportLines lines(c.bytes, ImportCharset::Utf8);
        QStringList texts;
        std::vector<int> numbers;
        // next has to be called before text and number, for the first line too.
        while (lines.next()) {
            texts << lines.text();
            numbers.push_back(lines.number());
        }
        EXPECT_EQ(texts, c.texts) << c.name;
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
}

TEST(ImportLinesTest, TheCharsetIsFoundAndEveryUmlautReadsBack)
{
    const QString umlauts = QStringLiteral("üäöÄÖÜß");
    struct Case {
        const char* name;
        QByteArray bytes;
        ImportCharset fallback, expected;
    };
    // The fallback in each row is a wrong answer, so a row passes only if the bytes themselves
    // decide.
    const Case cases[] = {
        {"code page 850", "\x81\x84\x94\x8E\x99\x9A\xE1", ImportCharset::Windows1252, ImportCharset::Cp850},
        {"Windows-1252", "\xFC\xE4\xF6\xC4\xD6\xDC\xDF", ImportCharset::Cp850, ImportCharset::Windows1252},
        {"UTF-8", umlauts.toUtf8(), ImportCharset::Cp850, ImportCharset::Utf8},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + umlauts.toUtf8(), ImportCharset::Cp850, ImportCharset::Utf8},
    };
    for (const Case& c : cases) {
        const ImportCharset found = detectImportCharset(c.bytes, c.fallback);
        EXPECT_EQ(found, c.expected) << c.name;
        ImportLines lines(c.bytes, found);
        ASSERT_TRUE(lines.next()) << c.name;
        EXPECT_EQ(lines.text(), umlauts) << c.name;
    }
    // Undecided: the fallback, for DOS price files code page 850.
    EXPECT_EQ(detectImportCharset("M\xFC" "ller \x81" "ber", ImportCharset::Cp850), ImportCharset::Cp850);
    // The mixed text above holds an ü in both code pages, 0xFC and 0x81, so neither wins. Here
    // there is no umlaut at all, only 0x80, the euro sign of Windows-1252, and again the fallback
    // is returned.
    EXPECT_EQ(detectImportCharset("Preis 5 \x80", ImportCharset::Windows1252), ImportCharset::Windows1252);
}

TEST(ImportLinesTest, FieldsHonourQuotesAndDoubledQuotes)
{
    struct Case {
        QString line;
        QStringList fields;
    };
    // A separator within quotes is text, and a doubled quote stands for one. A separator at the
    // end opens one more, empty field. An unclosed quote runs to the end of the line, and whatever
    // follows a closing quote is dropped up to the next separator, so "b" disappears in the last
    // row.
    const Case cases[] = {
        {"Müller;Hans", {"Müller", "Hans"}},
        {"\"Meier; Söhne\";Köln", {"Meier; Söhne", "Köln"}},
        {"\"Der \"\"Hof\"\"\";x", {"Der \"Hof\"", "x"}},
        {"a;;c;", {"a", "", "c", ""}},
        {"\"offen", {"offen"}},
        {"\"a\"b;c", {"a", "c"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitImportFields(c.line, QStringLiteral(";")), c.fields) << qPrintable(c.line);
}

TEST(ImportLinesTest, AmountsAreExact)
{
    // With a comma present the dot only groups thousands: 1,234 and 50 hundredths make 123450.
    // Without a comma, as in the next line, the dot is the decimal sign.
    EXPECT_EQ(importHundredths(QStringLiteral("1.234,50")), 123450);
    EXPECT_EQ(importHundredths(QStringLiteral("12.5")), 1250);
    EXPECT_EQ(importHundredths(QStringLiteral("0,07")), 7);
    EXPECT_EQ(importHundredths(QStringLiteral("")), 0);
    // Text left over makes the whole amount invalid; it is not read as 4,9. An empty field, in
    // contrast, is a plain 0.
    EXPECT_EQ(importHundredths(QStringLiteral("4,9x")), std::nullopt);
    EXPECT_EQ(importWhole(QStringLiteral(" 12 ")), 12);
    // A fraction is refused, not rounded.
    EXPECT_EQ(importWhole(QStringLiteral("1,5")), std::nullopt);
}

TEST_F(PersonImportTest, ALineFillsTheFieldsInTheirOrder)
{
    // Windows-1252, CR LF, a group in other case, a quoted separator, the last line without a break.
    QByteArray line2 = "\"Meier; S\xF6hne\";;Hauptstr. 1;50667;K\xF6ln;D;0221 1;0221 2;0171 3;0221 4;m@example.de;Herr;"
                       "B1;B2;kunde;;Ihr Z;DE123;Bank;37010050;123;E7;3.4.1970";
    // The first line has two fields and the last one all 23; fields missing at the end are
    // allowed. The empty line between them must not become a person.
    const QByteArray file = "M\xFCller;Hans\r\n\r\n" + line2;
    PersonImportPlan p = plan(file, true);
    EXPECT_EQ(p.charset, ImportCharset::Windows1252);
    EXPECT_EQ(p.summary.added, 2);
    EXPECT_TRUE(p.summary.refused.empty());
    EXPECT_EQ(count(), 0);  // planning changes nothing
    EXPECT_EQ(applyPersonImport(*pers, p), 2);
    // Has to stop the test on a wrong count, since at(0) and last follow.
    ASSERT_EQ(count(), 2);
    const Dict first = pers->persArray().at(0).toDict();
    EXPECT_EQ(persAdrName1(first, 0), QStringLiteral("Müller"));
    EXPECT_EQ(persAdrName2(first, 0), QStringLiteral("Hans"));
    // The file gave no number, so this one was handed out by the import.
    EXPECT_FALSE(dicString(first, KEY("Nr")).isEmpty());
    const Dict p2 = last();
    EXPECT_EQ(persAdrName1(p2, 0), QStringLiteral("Meier; Söhne"));
    EXPECT_EQ(persAdrOrt(p2, 0), QStringLiteral("Köln"));
    EXPECT_EQ(persAdrString(p2, KEY("E-Mail"), 0), QStringLiteral("m@example.de"));
    EXPECT_EQ(persAdrString(p2, KEY("IhrZeichen"), 0), QStringLiteral("Ihr Z"));
    EXPECT_EQ(dicString(p2, KEY("Bemerk2")), QStringLiteral("B2"));
    EXPECT_EQ(dicString(p2, KEY("EigKdNr")), QStringLiteral("E7"));
    ASSERT_TRUE(persAdrGeburtstag(p2, 0));
    EXPECT_EQ(*persAdrGeburtstag(p2, 0), *parseDate(QStringLiteral("3.4.1970"), QStringLiteral("d.M.yyyy"), false));
    // "kunde" is the group "Kunde"; its Link is in the person's groups.
    Link kunde = 0;
    // The Link of a group is set by the list, so it is looked up by name; 0 stands for not found
    // and is ruled out below.
    for (const Value& g : pers->groupArray())
        if (dicString(g.toDict(), KEY("Name")) == QLatin1String("Kunde")) kunde = dicLong(g.toDict(), KEY("Link"));
    ASSERT_NE(kunde, 0);
    ASSERT_TRUE(p2.value(KEY("GroupIdxSet")).isIndexSet());
    EXPECT_TRUE(p2.value(KEY("GroupIdxSet")).toIndexSet().contains(uint64_t(kunde)));
}

TEST_F(PersonImportTest, NumbersAreGivenOrKeptAndDoublesAreRefused)
{
    add(QStringLiteral("Alt"), QStringLiteral("K7"));
    const QByteArray file = "A;;;;;;;;;;;;;;;10\nB;;;;;;;;;;;;;;;k7\nC\nD\nE;;;;;;;;;;;;;;;10\nF;;;;;;;;;;;;;;;;;;;;;;31.2.2000\n";
    // New numbers: the file's numbers do not count; only the bad date is refused.
    PersonImportPlan fresh = plan(file, true);
    EXPECT_EQ(fresh.summary.added, 5);
    ASSERT_EQ(fresh.summary.refused.size(), 1u);
    EXPECT_EQ(fresh.summary.refused[0].number, 6);
    // Kept numbers: k7 (another person's, ignoring case), the second empty one and the second 10.
    PersonImportPlan kept = plan(file, false);
    // The two accepted lines are A with 10 and C with no number; one person without a number is
    // allowed, the second is a double.
    EXPECT_EQ(kept.summary.added, 2);
    std::vector<int> lines;
    for (const RefusedLine& r : kept.summary.refused) lines.push_back(r.number);
    EXPECT_EQ(lines, (std::vector<int>{2, 4, 5, 6}));
    EXPECT_EQ(kept.summary.refused[0].reason, QStringLiteral("Kundennummer k7 ist doppelt"));
    // The refused line is kept in full, so it can be shown or corrected.
    EXPECT_EQ(kept.summary.refused[0].text, QStringLiteral("B;;;;;;;;;;;;;;;k7"));
    applyPersonImport(*pers, kept);
    EXPECT_EQ(numbers(), (QStringList{"K7", "10", ""}));
    // The next import with new numbers counts on from them.
    applyPersonImport(*pers, plan("G\n", true));
    // 10 is the highest plain number in the list by now, so the next is 11.
    EXPECT_EQ(numbers().last(), QStringLiteral("11"));
}
} // namespace
