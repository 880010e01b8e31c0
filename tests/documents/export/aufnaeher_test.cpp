/*
 * Checks the import of the Aufnaeher list and the search for keyed lines in a text. The list is
 * tested in layers: single prices, then whole text turned into rows, then files whose bytes must
 * first be decoded. findTextLine() is tested apart from these; it stores a value in a Dict and
 * moves the caller's range forward, so consecutive searches can walk through one text.
 */
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "documents/export/Aufnaeher.h"
#include "documents/export/TextLines.h"
#include "support/Fakes.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {
class Aufnaeher : public GlobalsFixture {
protected:
    // Each call overwrites the same file. The QFile closes when it goes out of scope, so the bytes
    // are on disk before the importer opens the path.
    QString write(const QByteArray& bytes)
    {
        const QString path = dataFolder() + "Aufnaeher.csv";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static Dict row(const Array& rows, int i) { return rows.at(i).toDict(); }
};
} // namespace

TEST_F(Aufnaeher, PricesAreReadExactlyAfterTheirCurrencyMark)
{
    // Digits after the second decimal are dropped, not rounded: 0.535 gives 53. A single comma is
    // a decimal mark before two digits (3,50 is 350) but a thousands mark before three (1,299 is
    // 129900). With both marks present, the last one is the decimal mark. No digits at all give 0.
    const struct {
        const char* field;
        int64_t hundredths;
    } cases[] = {
        {"US$0.53", 53},  {"US$12.99", 1299}, {"US$0.535", 53}, {"$7", 700},       {"€1.50", 150},
        {"€ 3,50", 350},  {"EUR 1.234,50", 123450},             {"US$1,299.00", 129900},
        {"US$1,299", 129900}, {"12.99 USD", 1299}, {"", 0},    {"US$", 0},        {"-2.5", -250},
    };
    for (const auto& c : cases) EXPECT_EQ(aufnaeherPrice(QString::fromUtf8(c.field)), c.hundredths) << c.field;
}

TEST_F(Aufnaeher, RowsOfTheListWithoutHeadsAndEmptyLines)
{
    // Differs from the comma used in the text, so the parser has to split at commas whatever the
    // global setting is, and must leave that setting as it was.
    g.listSeparator = QStringLiteral(";");
    // Both head lines and the empty line must vanish, leaving two rows. The form feed ends a line
    // just as a line break does, a comma inside quotes stays in its field, and a doubled quote
    // stands for one.
    const QString text = QStringLiteral("Marks & No.,Motiv,Qty,Unit,Amount\r\n"
                                        "\r\n"
                                        "A-100,\"Adler, groß\",25,US$0.53,US$13.25\n"
                                        "Nummer,Motiv,Anzahl\f"
                                        "\"B-\"\"7\"\"\",Bär,3,US$12.99,US$38.97");  // no line end after the last
    const Array rows = parseAufnaeherText(text);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(dicString(row(rows, 0), KEY("Nummer")), QStringLiteral("A-100"));
    EXPECT_EQ(dicString(row(rows, 0), KEY("Motiv")), QStringLiteral("Adler, groß"));
    EXPECT_EQ(dicLong(row(rows, 0), KEY("Anzahl")), 25);
    EXPECT_EQ(dicLong(row(rows, 0), KEY("Einzelpreis")), 53);
    EXPECT_EQ(dicLong(row(rows, 0), KEY("Gesatpreis")), 1325);
    EXPECT_EQ(dicString(row(rows, 1), KEY("Nummer")), QStringLiteral("B-\"7\""));
    EXPECT_EQ(dicLong(row(rows, 1), KEY("Gesatpreis")), 3897);
    EXPECT_EQ(g.listSeparator, QStringLiteral(";")) << "the other imports keep their separator";
}

TEST_F(Aufnaeher, TheFileIsReadInItsEncodingOrRefused)
{
    // UTF-8 with its mark, and Mac Roman as older files come.
    std::optional<Array> rows = importAufnaeher(write("\xEF\xBB\xBF" "X1,B\xC3\xA4r,1,US$1.00,US$1.00"), nullptr);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(dicString(rows->at(0).toDict(), KEY("Motiv")), QStringLiteral("Bär"));
    // 0x8A is ä in Mac Roman and cannot stand alone in UTF-8.
    rows = importAufnaeher(write("X2,B\x8Ar,1,US$1.00,US$1.00\n"), nullptr);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(dicString(rows->at(0).toDict(), KEY("Motiv")), QStringLiteral("Bär"));

    QString error;
    EXPECT_FALSE(importAufnaeher(dataFolder() + "fehlt.csv", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // The mark announces UTF-8, and 0xFF never occurs in it, so the file is refused instead of
    // being read as Mac Roman.
    EXPECT_FALSE(importAufnaeher(write("\xEF\xBB\xBF" "kaputt \xFF\xFE"), &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(Aufnaeher, KeyedLinesOfAText)
{
    // Offsets for the table below: the value 4711 starts at 30, its line's CR is at 35, and the
    // range moves on to 36, which is the LF. The narrow no-break space before Kunde is skipped
    // like ordinary blanks.
    const QString text = QStringLiteral("Bestellung\r\n  BESTELLNUMMER:  4711 \r\n\x202FKunde: Müller\fLeer:\nOrder No. 99\n");
    const struct {
        const char *key, *second;
        int result;
        const char* value;  // nullptr: the key stays unset
        qsizetype rangeAfter;  // where the range starts after it
    } cases[] = {
        {"Bestellnummer:", "", 0, "4711", 36},
        {"Kunde:", "", 0, "Müller", 52},
        {"Leer:", "", 0, nullptr, 58},
        {"Auftrag", "Order No.", 0, "99", 71},
        {"Fehlt", "", -1, nullptr, 0},
    };
    // Every case starts with the full range and an empty Dict. Keys match regardless of case, and
    // the second key is tried as an alternative. A key without a value still returns 0 but stores
    // nothing; a missing key returns -1 and leaves the range at 0.
    for (const auto& c : cases) {
        Dict target;
        TextRange range{0, text.size()};
        EXPECT_EQ(findTextLine(text, range, QString::fromUtf8(c.key), QString::fromUtf8(c.second), target, KEY("Wert"), false),
                  c.result)
            << c.key;
        if (c.value) EXPECT_EQ(dicString(target, KEY("Wert")), QString::fromUtf8(c.value)) << c.key;
        else EXPECT_FALSE(target.contains(KEY("Wert"))) << c.key;
        EXPECT_EQ(range.location, c.rangeAfter) << c.key;
    }

    // From the range on, and the report of a missing line.
    Dict target;
    // Starts behind the Bestellnummer line, so the search must not look back.
    TextRange range{36, text.size() - 36};
    EXPECT_EQ(findTextLine(text, range, QStringLiteral("Bestellnummer:"), QString(), target, KEY("Wert"), false), -1);
    // Only the last argument differs in kind here: with true, a missing line is also reported in a
    // message.
    prompts.expectMessage();
    EXPECT_EQ(findTextLine(text, range, QStringLiteral("Fehlt"), QString(), target, KEY("Wert"), true), -1);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Zeile \"Fehlt\""))) << prompts.shown[0].text.toStdString();
}
