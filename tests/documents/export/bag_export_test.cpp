/*
 * Checks the BAG billing file, a text of fixed columns with one head line and one line for each
 * VAT slot of a document. The tests create documents with billed(), pass their indexes to
 * exportBag(), and then compare the file with the BAG_bezahlt flags. The two belong together: a
 * document is flagged only when the file was written, and a flagged document is left out of later
 * exports. Documents outside the billing are skipped silently, whereas one that cannot be
 * represented in the columns stops the whole export.
 */
#include "documents/export/ExportFixture.h"

#include "core/modules/ChangeFlags.h"
#include "documents/export/BagExport.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/functions/FaktTitle.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace {
class BagExport : public ExportFixture {
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        Array z = pers->zahlarten().data();
        // SkontoProz is in hundredths of a percent, so 200 means 2 %. The appends go to a local
        // Array and rely on it sharing its content with the list.
        z.append(Value(Dict{{KEY("Link"), Value(901)}, {KEY("Name"), Value("Skonto 2 %")}, {KEY("SkontoProz"), Value(200)}}));
        z.append(Value(Dict{{KEY("Link"), Value(902)}, {KEY("Name"), Value("Netto")}}));
        pers->zahlarten().reset();
    }
    QString file() const { return dataFolder() + "BAG-Abrechnung.txt"; }
    // A bagNr of 0 makes a customer who is not a member; the export skips that customer's
    // documents.
    Dict member(const QString& name, int64_t bagNr)
    {
        Dict c = customer(name);
        dicSetLong(c, KEY("KelvBAGNr"), bagNr);
        pers->store().setChanged(c);
        return c;
    }
    // A billed document: kind date, numbers, payment method and the gross of its VAT slots.
    int billed(const Dict& c, int kind, uint16_t date, int32_t faktNr, int32_t rechNr, int32_t zahlart,
               std::initializer_list<std::pair<int, int64_t>> grossBySlot, bool skonto = false)
    {
        const int i = documentOf(c, kind, {{kind, date}}, faktNr, rechNr);
        rec(i).fZahlartLink = zahlart;
        rec(i).set(FaktBit::skonto, skonto);
        Dict d = docs().dict(i);
        for (auto [slot, gross] : grossBySlot) setMwstBrutto(d, slot, gross);
        return i;
    }
    // The file's lines without their CR LF; the file must be UTF-8 with a byte-order mark.
    QStringList fileLines()
    {
        const QByteArray bytes = bytesOf(file());
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        QString text = QString::fromUtf8(bytes.mid(3));
        // The last line needs its CR LF too. It is cut off before the split, which would otherwise
        // add an empty line at the end.
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[^\\r]\\n")))) << "every line ends in CR LF";
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // Reading past the end gives a shorter string, so a line that is too short fails the
    // comparison instead of crashing.
    static QString at(const QString& line, int from, int length) { return line.mid(from, length); }
};
} // namespace

TEST_F(BagExport, InvoiceAndCreditLinesByColumn)
{
    const Dict c = member(QStringLiteral("Mitglied"), 321);
    // Slot 2 is given before slot 1, yet the file must list slot 1 (7 %) first. The 2 % discount
    // turns 5350 into 5243 and 10000 into 9800.
    const int invoice = billed(c, FaktKind::rechnung, day(2024, 2, 28), 55, 1234, 901, {{2, 10000}, {1, 5350}}, true);
    // Payment method 901 offers a discount, but the flag is off, so the line carries 999 and the
    // full amount.
    const int credit = billed(c, FaktKind::gutschrift, day(2024, 3, 1), 77, 0, 901, {{2, 2380}});
    const int noDiscount = billed(c, FaktKind::rechnung, day(2024, 3, 10), 56, 1235, 902, {{2, 11900}});
    const ExportResult r = exportBag(docs(), {invoice, credit, noDiscount}, firm, file());
    ASSERT_TRUE(r.written) << r.message.toStdString();
    EXPECT_EQ(r.documents, 3);

    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 5);
    const QString head = lines[0];
    EXPECT_EQ(at(head, 0, 2), "12");
    EXPECT_EQ(at(head, 2, 5), "04711");
    EXPECT_EQ(at(head, 7, 1), " ");
    // Credits are kept out of this sum; they have their own sum and count from column 26 on.
    EXPECT_EQ(at(head, 8, 10), "0000027250") << "the invoice sum: 100.00 + 53.50 + 119.00";
    EXPECT_EQ(at(head, 19, 6), "000003") << "two VAT slots count twice";
    EXPECT_EQ(at(head, 26, 10), "0000002380");
    EXPECT_EQ(at(head, 37, 6), "000001");
    EXPECT_EQ(at(head, 43, 4), " 50 ");
    EXPECT_EQ(at(head, 47, 8), "20240315");
    EXPECT_EQ(at(head, 55, 6), " EUR  ");
    EXPECT_EQ(at(head, 61, 30), QStringLiteral("Tüftel & Söhne").leftJustified(30));
    EXPECT_EQ(at(head, 91, 4), "    ");
    EXPECT_EQ(at(head, 95, 20), QStringLiteral("040 123456").leftJustified(20));
    EXPECT_EQ(at(head, 115, 6), " 04711");
    EXPECT_EQ(head.size(), 121);

    // One line per VAT slot, in slot order; 80 characters each.
    const struct {
        const char *type, *first, *second, *gross, *rate, *discount, *payable, *date, *due, *number, *suffix;
    } expected[] = {
        {"81", "04711", "00321", "00005350", "0700", "200", "00005243", "280224", "130324", "0000001234", "  "},
        {"81", "04711", "00321", "00010000", "1900", "200", "00009800", "280224", "130324", "0000001234", "  "},
        {"85", "00321", "04711", "00002380", "1900", "999", "00002380", "010324", "050424", "0000000077", "52"},
        {"81", "04711", "00321", "00011900", "1900", "999", "00011900", "100324", "140424", "0000001235", "  "},
    };
    for (int n = 0; n < 4; ++n) {
        const QString& l = lines[n + 1];
        const auto& e = expected[n];
        SCOPED_TRACE(l.toStdString());
        EXPECT_EQ(l.size(), 80);
        EXPECT_EQ(at(l, 0, 2), e.type);
        EXPECT_EQ(at(l, 2, 5), e.first);
        EXPECT_EQ(at(l, 7, 1), " ");
        EXPECT_EQ(at(l, 8, 5), e.second);
        EXPECT_EQ(at(l, 13, 1), " ");
        EXPECT_EQ(at(l, 14, 8), e.gross);
        EXPECT_EQ(at(l, 22, 4), e.rate);
        EXPECT_EQ(at(l, 26, 1), " ");
        EXPECT_EQ(at(l, 27, 3), e.discount);
        EXPECT_EQ(at(l, 30, 8), e.payable);
        EXPECT_EQ(at(l, 38, 3), "   ");
        EXPECT_EQ(at(l, 41, 6), e.date);
        EXPECT_EQ(at(l, 47, 6), e.due);
        EXPECT_EQ(at(l, 53, 10), e.number);
        EXPECT_EQ(at(l, 63, 3), "   ");
        EXPECT_EQ(at(l, 66, 2), e.suffix);
        EXPECT_EQ(at(l, 68, 12), QString(12, ' '));
    }
}

TEST_F(BagExport, WhatIsBilledIsFlaggedAndSavedAndLeftOutNextTime)
{
    const Dict c = member(QStringLiteral("Mitglied"), 321);
    const Dict outsider = member(QStringLiteral("Kein Mitglied"), 0);
    const int first = billed(c, FaktKind::rechnung, day(2024, 3, 1), 1, 1, 902, {{2, 1000}});
    const int empty = billed(c, FaktKind::rechnung, day(2024, 3, 1), 2, 2, 902, {});
    const int undated = billed(c, FaktKind::rechnung, 0, 3, 3, 902, {{2, 1000}});
    const int notMember = billed(outsider, FaktKind::rechnung, day(2024, 3, 1), 4, 4, 902, {{2, 1000}});
    // Cleared after the documents are built, so that flags raised by building them are not
    // mistaken for the export's.
    changeFlags().clearAll();
    const ExportResult r = exportBag(docs(), {first, empty, undated, notMember}, firm, file());
    ASSERT_TRUE(r.written) << r.message.toStdString();
    // The head line and one line for the first document; the other three add none, and none of
    // them makes the export fail.
    EXPECT_EQ(fileLines().size(), 2);
    // A document whose slots are all 0 is handled too (and shown as billed).
    EXPECT_TRUE(rec(first).has(FaktBit::BAG_bezahlt));
    EXPECT_TRUE(rec(empty).has(FaktBit::BAG_bezahlt));
    EXPECT_FALSE(rec(undated).has(FaktBit::BAG_bezahlt));
    EXPECT_FALSE(rec(notMember).has(FaktBit::BAG_bezahlt));
    EXPECT_TRUE(dicBool(docs().dict(first), KEY("Changed"))) << "the flag is saved and sent";
    EXPECT_TRUE(docs().store().listChanged());

    const int later = billed(c, FaktKind::rechnung, day(2024, 3, 2), 5, 5, 902, {{2, 500}});
    // The file is replaced, not extended: the two documents flagged by the first run are gone, and
    // only number 5 is left.
    ASSERT_TRUE(exportBag(docs(), {first, empty, later}, firm, file()).written);
    const QStringList again = fileLines();
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(at(again[1], 53, 10), "0000000005");
    EXPECT_EQ(at(again[0], 19, 6), "000001");
}

TEST_F(BagExport, RefusalsWriteNothingAndFlagNothing)
{
    const Dict c = member(QStringLiteral("Mitglied"), 321);
    const struct {
        const char* what;
        // Run inside the loop, so each unbillable document comes into being only when its case is
        // reached.
        std::function<int()> make;  // the document that cannot be billed
        const char* why;
    } cases[] = {
        {"no customer",
         [&] {
             const int i = billed(c, FaktKind::rechnung, day(2024, 3, 1), 9, 9, 902, {{2, 100}});
             rec(i).fPersLink = 999999;
             return i;
         },
         "Kunde fehlt"},
        {"a million", [&] { return billed(c, FaktKind::rechnung, day(2024, 3, 1), 9, 9, 902, {{2, 100000000}}); }, "Bruttobetrag"},
        {"negative", [&] { return billed(c, FaktKind::gutschrift, day(2024, 3, 1), 9, 0, 902, {{2, -100}}); }, "Bruttobetrag"},
        {"ten percent discount",
         [&] {
             Array z = pers->zahlarten().data();
             // 1000 stands for 10 %, one digit more than the three discount columns can take.
             z.append(Value(Dict{{KEY("Link"), Value(903)}, {KEY("SkontoProz"), Value(1000)}}));
             pers->zahlarten().reset();
             return billed(c, FaktKind::rechnung, day(2024, 3, 1), 9, 9, 903, {{2, 100}});
         },
         "Skonto"},
        {"customer number of six digits",
         [&] { return billed(member(QStringLiteral("Groß"), 123456), FaktKind::rechnung, day(2024, 3, 1), 9, 9, 902, {{2, 100}}); },
         "BAG-Nummer des Kunden"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Known old content, to prove that a refusal leaves an existing file untouched.
        writeBytes(file(), "alt");
        const int good = billed(c, FaktKind::rechnung, day(2024, 3, 1), 8, 8, 902, {{2, 100}});
        const int bad = k.make();
        // The billable document comes first. It must stay unflagged as well, so all documents have
        // to be checked before anything is written or flagged.
        const ExportResult r = exportBag(docs(), {good, bad}, firm, file());
        EXPECT_FALSE(r.written);
        // The message opens with the title of the document at fault, so the user can find it in a
        // long selection.
        EXPECT_TRUE(r.message.startsWith(faktTitle(docs(), bad, rec(bad).fStatus))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains(QString::fromUtf8(k.why))) << r.message.toStdString();
        EXPECT_EQ(bytesOf(file()), QByteArray("alt"));
        EXPECT_FALSE(rec(good).has(FaktBit::BAG_bezahlt));
    }

    // The firm's own number must be there.
    firm.bagNumber = QStringLiteral("123456");
    const int i = billed(c, FaktKind::rechnung, day(2024, 3, 1), 10, 10, 902, {{2, 100}});
    const ExportResult r = exportBag(docs(), {i}, firm, file());
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.message.contains(QStringLiteral("BagNummer"))) << r.message.toStdString();
}

TEST_F(BagExport, AFailedWriteBillsNoDocument)
{
    const Dict c = member(QStringLiteral("Mitglied"), 321);
    const int i = billed(c, FaktKind::rechnung, day(2024, 3, 1), 1, 1, 902, {{2, 1000}});
    // The folder fehlt does not exist, so the file cannot be created. The document itself is
    // billable, which shows that flags are set only after a successful write.
    const ExportResult r = exportBag(docs(), {i}, firm, dataFolder() + "fehlt/BAG.txt");
    EXPECT_FALSE(r.written);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_FALSE(rec(i).has(FaktBit::BAG_bezahlt));
}

TEST_F(BagExport, AnEmptySelectionWritesTheHeadLineOnly)
{
    // Nothing selected is no error: sums and counts are written as zeros, and the firm's number
    // and the date are still filled in.
    const ExportResult r = exportBag(docs(), {}, firm, file());
    ASSERT_TRUE(r.written);
    const QStringList lines = fileLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("1204711 0000000000 000000 0000000000 000000 50 20240315 EUR  ")));
}
