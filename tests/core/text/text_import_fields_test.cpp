/*
 * Checks how import lines are cut into fields and turned into amounts, counts and day numbers. A
 * parse call takes one field from the front of a TextRange and moves that range on, so the calls
 * must come in the order of the fields. Values land in a Dict under the given key. The separators
 * come from the global g.listSeparator, so a test that changes it sets it back to a comma at the
 * end.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/text/ImportFields.h"
#include "core/units/DayNumbers.h"

#include <gtest/gtest.h>

namespace {
QStringList fields(const QString& line)
{
    QStringList out;
    // r shrinks with each call; once it is empty the parser returns a nonzero result and the loop
    // ends.
    TextRange r{0, line.size()};
    Dict d;
    while (parseQuotedField(line, r, d, KEY("F")) == 0) out << dicString(d, KEY("F"));
    return out;
}
} // namespace

TEST(ImportFields, SplitsSeparatedLines)
{
    // Both characters separate fields at once, so "a,b;c" gives three.
    g.listSeparator = QStringLiteral(",;");
    struct Case {
        QString line;
        QStringList want;
    } cases[] = {
        {"a,b;c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"\"Firma \"\"Alpha\"\" GmbH\",x", {"Firma \"Alpha\" GmbH", "x"}},
        {"\"mit, Komma\" danach,y", {"mit, Komma", "y"}},
        {"\"offen bis zum Ende", {"offen bis zum Ende"}},
        {"letzte\r\n", {"letzte"}},
        {"ohne Zeilenende", {"ohne Zeilenende"}},
    };
    for (const Case& c : cases) EXPECT_EQ(fields(c.line), c.want) << c.line.toStdString();
    g.listSeparator = QStringLiteral(",");
}

TEST(ImportFields, EmptyFieldsAndRange)
{
    Dict d{{KEY("F"), Value("alt")}};
    TextRange r{0, 4};
    QString line = "\"\",x";
    EXPECT_EQ(parseQuotedField(line, r, d, KEY("F")), 0);
    EXPECT_EQ(dicString(d, KEY("F")), "alt") << "an empty quoted field leaves the key";
    // Two quotes and the comma are used up, which leaves one character at position 3.
    EXPECT_EQ(r, (TextRange{3, 1}));
    EXPECT_EQ(parseQuotedField(line, r, d, KEY("F")), 0);
    EXPECT_EQ(dicString(d, KEY("F")), "x");
    EXPECT_EQ(parseQuotedField(line, r, d, KEY("F")), -1);
    EXPECT_FALSE(dicHas(d, KEY("F"))) << "an empty range removes the key";
}

TEST(ImportFields, NumbersAndDates)
{
    // Only the semicolon separates here, so the comma in "1.234,50" stays in its field and the
    // amount 1234.50 becomes 123450 hundredths.
    QString line = "1.234,50;12;31.12.2025;2025-12-31;;abc;31.12.25";
    g.listSeparator = QStringLiteral(";");
    TextRange r{0, line.size()};
    Dict rec;
    EXPECT_EQ(parseImportHundredths(line, r, &rec, KEY("Preis")), 123450) << "German grouped amount";
    EXPECT_EQ(parseImportLong(line, r, &rec, KEY("Anzahl")), 12);
    int64_t a = parseImportDate(line, r, &rec, KEY("Datum1"));
    int64_t b = parseImportDate(line, r, &rec, KEY("Datum2"));
    EXPECT_EQ(a, dayNumberOfQDate(QDate(2025, 12, 31)));
    EXPECT_EQ(a, b);
    EXPECT_EQ(parseImportDate(line, r, &rec, KEY("Leer")), 0);
    EXPECT_FALSE(dicHas(rec, KEY("Leer")));
    EXPECT_EQ(parseImportLong(line, r, &rec, KEY("Kein")), 0);
    EXPECT_FALSE(dicHas(rec, KEY("Kein")));
    int64_t shortYear = parseImportDate(line, r, &rec, KEY("Kurz"));
    EXPECT_TRUE(shortYear == 0 || shortYear == a) << "a two-digit year never gives a wrapped date";
    g.listSeparator = QStringLiteral(",");
    EXPECT_EQ(splitAddress("Muster<Erika"), "Erika Muster");
    EXPECT_EQ(splitAddress("Muster GmbH"), "Muster GmbH");
}
