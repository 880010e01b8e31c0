/*
 * Writes the faktur, dhl and dpd lists to a file in the data folder with exportCsvList and checks
 * them after reading them back: parsed by readCsv for the cells, as raw bytes where quoting or
 * encoding matters. The tests first put customers and documents into the fixture's tables, keep
 * the indexes that documentOf returns and pass them on as the selection. Row 0 of a parsed file
 * holds the heads, so the first exported document stands in row 1. Tests of failures and of the
 * document count call exportCsvList themselves, since the shared helper expects success and
 * returns just the parsed file.
 */
#include "documents/export/ExportFixture.h"

#include "documents/export/CsvExport.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"

#include <gtest/gtest.h>

namespace {
class CsvExport : public ExportFixture {
protected:
    QString file() const { return dataFolder() + "Liste.csv"; }
    // Exports and parses in one step. The path is the same for every call, so a second export in a
    // test replaces the first file; raw bytes must be read before that. The expectations here
    // don't stop the test, so callers check the number of rows before they index into them.
    CsvRead exportList(CsvList list, const std::vector<int>& marked)
    {
        const ExportResult r = exportCsvList(docs(), marked, list, firm, file());
        EXPECT_TRUE(r.written) << r.message.toStdString();
        EXPECT_TRUE(r.message.isEmpty()) << r.message.toStdString();
        return readCsv(file());
    }
};
} // namespace

TEST_F(CsvExport, DocumentListHasItsHeadsAndOneRowPerDocumentInTableOrder)
{
    const Dict a = customer(QStringLiteral("Müller; Söhne \"Ost\""));
    const Dict b = customer(QStringLiteral("Zeilen|Bruch"));
    // The last two arguments are the document number and the invoice number; they come back as
    // "17" and "5" in columns 2 and 3.
    const int first = documentOf(a, FaktKind::rechnung, {{FaktKind::rechnung, day(2024, 3, 1)}}, 17, 5);
    // Carriage return and line feed are two characters and each is replaced, which is why the cell
    // read back holds two bars.
    docs().dict(first).set(KEY("Remark"), Value(QStringLiteral("erste\r\nzweite Zeile")));
    // Sums are kept in cents: 10000 is written as "100,00" and 11900 as "119,00", with a decimal
    // comma.
    rec(first).fSum_netto = 10000;
    rec(first).fSum_brutto = 11900;
    const int second = documentOf(b, FaktKind::angebot, {{FaktKind::angebot, day(2024, 3, 2)}}, 18);

    // The list hands its marks over in any order; the file follows the table.
    const CsvRead read = exportList(CsvList::faktur, {second, first});
    EXPECT_TRUE(read.bom);
    // An assertion, not an expectation: the lines below index into rows and would read past the
    // end if one were missing.
    ASSERT_EQ(read.rows.size(), 3u);
    EXPECT_EQ(read.rows[0], QStringList({"Status", "Datum", "Fakt-Nr", "Rech-Nr", "Kunden-Nr.", "Name", "Keine Mwst",
                                         "Land", "Umst-ID", "Zahlungsart", "Zahldatum", "Bemerkung", "Netto", "Brutto"}));
    for (const QStringList& row : read.rows) EXPECT_EQ(row.size(), 14) << row.join('|').toStdString();
    EXPECT_EQ(read.rows[1][0], QStringLiteral("Rechnung"));
    EXPECT_EQ(read.rows[1][1], QStringLiteral("01.03.24"));
    EXPECT_EQ(read.rows[1][2], QStringLiteral("17"));
    EXPECT_EQ(read.rows[1][3], QStringLiteral("5"));
    EXPECT_EQ(read.rows[1][5], QStringLiteral("Müller; Söhne \"Ost\""));
    // A line break in a value ends no row: the placeholder writes it as "|".
    EXPECT_EQ(read.rows[1][11], QStringLiteral("erste||zweite Zeile"));
    EXPECT_EQ(read.rows[1][12], QStringLiteral("100,00"));
    EXPECT_EQ(read.rows[1][13], QStringLiteral("119,00"));
    EXPECT_EQ(read.rows[2][0], QStringLiteral("Angebot"));
    EXPECT_EQ(read.rows[2][5], QStringLiteral("Zeilen|Bruch"));

    // Umlauts are UTF-8 in the file, quotes doubled inside quoted fields.
    const QByteArray bytes = bytesOf(file());
    // The two-byte sequences are ü and ö in UTF-8. A hex escape in C++ runs on for as long as hex
    // digits follow; the letters l and h end these two, so take care when changing the name.
    EXPECT_TRUE(bytes.contains("\"M\xc3\xbcller; S\xc3\xb6hne \"\"Ost\"\"\"")) << bytes.toStdString();
}

// A spreadsheet takes a cell that begins with =, +, - or @ as a formula. The document list puts an
// apostrophe in front of such a text, unless the whole of it is a number.
TEST_F(CsvExport, TextsThatWouldStartAFormulaAreDefusedInTheDocumentListOnly)
{
    const struct {
        const char* name;
        const char* inList;
    } cases[] = {
        {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"+49 30 1234", "'+49 30 1234"},
        {"-Rabatt", "'-Rabatt"},
        {"@Firma", "'@Firma"},
        {"-12,50", "-12,50"},  // a number stays a number
        {"Schmidt = Meier", "Schmidt = Meier"},
    };
    std::vector<int> marked;
    // The documents are made in the order of the cases, so table order equals case order and case
    // n is found in row n + 1.
    for (const auto& c : cases) marked.push_back(documentOf(customer(QString::fromUtf8(c.name))));
    const CsvRead list = exportList(CsvList::faktur, marked);
    ASSERT_EQ(list.rows.size(), std::size(cases) + 1);
    for (size_t n = 0; n < std::size(cases); ++n)
        EXPECT_EQ(list.rows[n + 1][5], QString::fromUtf8(cases[n].inList)) << cases[n].name;

    // A parcel service gets the name as it is.
    const CsvRead dhl = exportList(CsvList::dhl, marked);
    ASSERT_EQ(dhl.rows.size(), std::size(cases) + 1);
    for (size_t n = 0; n < std::size(cases); ++n) EXPECT_EQ(dhl.rows[n + 1][9], QString::fromUtf8(cases[n].name));
}

TEST_F(CsvExport, DhlListNamesSenderAndTheDocumentsDeliveryAddress)
{
    Dict c = customer(QStringLiteral("Bäckerei Groß"), QStringLiteral("Filiale Süd"));
    Array adr = dicArray(c, KEY("PersAdrArray"));
    // The array is a handle on the customer's own data: the append reaches the customer without
    // being set back. Link 13 is the key of the new address and differs from its position, 2.
    adr.append(Value(Dict{{KEY("Link"), Value(13)}, {KEY("Name1"), Value("Lager Nord")}, {KEY("Ort"), Value("Kiel")}}));
    const int i = documentOf(c, FaktKind::lieferschein, {{FaktKind::lieferschein, day(2024, 3, 4)}}, 31);
    Dict d = docs().dict(i);
    // Picks the delivery address by its Link. Were 13 read as a position, there would be no such
    // entry, as the customer has three addresses.
    dicSetLong(d, KEY("FaktLieferIdx"), 13);

    const CsvRead read = exportList(CsvList::dhl, {i});
    EXPECT_TRUE(read.bom);
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0], csvHeads(CsvList::dhl));
    ASSERT_EQ(read.rows[0].size(), 19);
    EXPECT_EQ(read.rows[0][5], QStringLiteral("Absender Straße und Hausnummer"));
    const QStringList& row = read.rows[1];
    ASSERT_EQ(row.size(), 19);
    EXPECT_EQ(row[0], QStringLiteral("K: %1 F: 31").arg(dicString(c, KEY("Nr"))));
    // The document is dated 4 March, so this value can't have come from it.
    EXPECT_EQ(row[1], QStringLiteral("15.03.24")) << "the day of the export";
    EXPECT_EQ(row.mid(2, 7), QStringList({"Tüftel & Söhne GmbH", "Versand", "", "Am Hafen 3", "20457", "Hamburg", "DEU"}));
    // The document sends to its third address, not to the customer's usual delivery address.
    EXPECT_EQ(row[9], QStringLiteral("Lager Nord"));
    EXPECT_EQ(row[13], QStringLiteral("Kiel"));
    EXPECT_EQ(row[17], QStringLiteral("V01PAK"));
    EXPECT_EQ(row[18], QStringLiteral("63312345670101"));

    // The columns given in quotes stay quoted, the others plain.
    const QString text = QString::fromUtf8(bytesOf(file()));
    // Parsing strips the quotes, so the quoting has to be checked on the raw text. value(1) gives
    // an empty string if there is no second line, which fails the checks instead of crashing.
    const QString line = text.split('\n').value(1);
    EXPECT_TRUE(line.contains(QStringLiteral(";\"Tüftel & Söhne GmbH\";\"Versand\";\"\";\"Am Hafen 3\";20457;\"Hamburg\";\"DEU\";"
                                             "\"Lager Nord\";")))
        << line.toStdString();
    // The split is at the line feed alone, so a carriage return before it would stay in the line
    // and make this check fail.
    EXPECT_TRUE(line.endsWith(QStringLiteral(";V01PAK;63312345670101"))) << line.toStdString();
}

TEST_F(CsvExport, DpdListFillsTwelveOfSeventyColumnsCutToTheirLengths)
{
    const QString longName = QString(60, QLatin1Char('x'));
    Dict c = customer(QStringLiteral("Kunde"), longName);
    // Address 1 is the second one. Its e-mail comes out in column 11, although the test sets no
    // delivery address on the document itself.
    persAdrSetString(c, 1, KEY("E-Mail"), QStringLiteral("lager@example.org"));
    const int i = documentOf(c, FaktKind::lieferschein, {}, 7);

    const CsvRead read = exportList(CsvList::dpd, {i});
    ASSERT_EQ(read.rows.size(), 2u);
    ASSERT_EQ(read.rows[0].size(), 70);
    EXPECT_EQ(read.rows[0][0], QStringLiteral("Anrede"));
    EXPECT_EQ(read.rows[0][36], QStringLiteral("Abstellort (Versender-ASG)"));
    EXPECT_EQ(read.rows[0][69], QStringLiteral("Proaktive Benachrichtigung - E-Mail"));
    const QStringList& row = read.rows[1];
    ASSERT_EQ(row.size(), 70);
    // 60 characters go in and 50 come out: too long a name is cut and doesn't make the export
    // fail.
    EXPECT_EQ(row[1], QString(50, QLatin1Char('x'))) << "the name is cut to 50 characters";
    EXPECT_EQ(row[5], QStringLiteral("54321"));
    EXPECT_EQ(row[6], QStringLiteral("Köln"));
    EXPECT_EQ(row[11], QStringLiteral("lager@example.org"));
    // Samples of columns that stay empty, among them neighbours of the filled column 11 and the
    // last one, 69; a value shifted by one column would show up here.
    for (int col : {10, 12, 13, 14, 16, 30, 69}) EXPECT_TRUE(row[col].isEmpty()) << col;
}

TEST_F(CsvExport, AnEmptySelectionWritesTheHeadRowOnly)
{
    // An unmarked document has to exist, or the test couldn't tell an empty selection from an
    // empty table.
    documentOf(customer(QStringLiteral("Nicht markiert")));
    for (CsvList list : {CsvList::faktur, CsvList::dhl, CsvList::dpd}) {
        const ExportResult r = exportCsvList(docs(), {}, list, firm, file());
        EXPECT_TRUE(r.written);
        EXPECT_EQ(r.documents, 0);
        const CsvRead read = readCsv(file());
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0], csvHeads(list));
    }
}

// One value that can't be written stops the whole export. The message begins with the title of the
// document at fault, and the reason follows in it.
TEST_F(CsvExport, AValueTheFileCannotCarryNamesTheDocumentAndWritesNothing)
{
    const struct {
        QString name;
        const char* why;
    } cases[] = {
        {QStringLiteral("Kaputt ") + QChar(0xD800) + QStringLiteral("er Name"), "UTF-8"},  // half a surrogate pair
        {QStringLiteral("Mit ") + QChar(0x1F) + QStringLiteral("Trenner"), "Steuerzeichen"},
    };
    for (const auto& c : cases) {
        // Known content to compare with afterwards: it shows that a failed export neither empties
        // nor partly overwrites an existing file.
        writeBytes(file(), "alte Liste\n");
        const int good = documentOf(customer(QStringLiteral("Gut")), FaktKind::rechnung, {}, 1);
        const int bad = documentOf(customer(c.name), FaktKind::rechnung, {}, 2);
        // The good document comes first, so the failure arises when a valid row has already been
        // dealt with; even that row must not reach the file.
        const ExportResult r = exportCsvList(docs(), {good, bad}, CsvList::faktur, firm, file());
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.message.startsWith(faktTitle(docs(), bad, FaktKind::rechnung))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.why))) << r.message.toStdString();
        EXPECT_EQ(bytesOf(file()), QByteArray("alte Liste\n")) << "the old file stays as it was";
    }
}

TEST_F(CsvExport, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    const int i = documentOf(customer(QStringLiteral("Kunde")));
    // The folder "fehlt" is not created by the test, so the file can't be opened for writing. The
    // data are valid, hence the message can come only from the write.
    const ExportResult r = exportCsvList(docs(), {i}, CsvList::dhl, firm, dataFolder() + "fehlt/Liste.csv");
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(QFile::exists(dataFolder() + "fehlt/Liste.csv"));
}

TEST_F(CsvExport, TheMarksOfTheTableAreFoundWhateverTheListShows)
{
    const int a = documentOf(customer(QStringLiteral("A")));
    // Stays unmarked between two marked ones, so that a result covering the whole range from a to
    // c would be noticed.
    const int b = documentOf(customer(QStringLiteral("B")));
    const int c = documentOf(customer(QStringLiteral("C")));
    // Marked in reverse on purpose: the result must follow the table and not the order of marking.
    docs().store().setMarked(c, true);
    docs().store().setMarked(a, true);
    EXPECT_EQ(markedDocuments(docs()), std::vector<int>({a, c}));
    // 99 and -1 are no indexes of this table and drop out without an error; the repeated c counts
    // once.
    EXPECT_EQ(exportOrder(docs(), {c, 99, a, c, -1}), std::vector<int>({a, c})) << "each once, in table order";
    (void)b;
}
