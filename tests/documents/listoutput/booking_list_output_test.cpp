// The bookings and the recurring bookings put out through list formats: the
// entries, "#E" for an income contra account, the list position and sum, and
// the CSV and PDF files read back as other programs read them. (Here, beside
// the documents, because this program has both the bookkeeping and the form engine.)
#include "bookkeeping/BooksFixture.h"
#include "forms/FormsTestSupport.h"

#include "bookkeeping/listoutput/BookingListSource.h"
#include "forms/draw/PdfOutput.h"
#include "forms/listoutput/ListOutput.h"
#include "forms/rows/FormRows.h"
#include "framework/list/ListState.h"
#include "support/ListOutputReadBack.h"

#include <gtest/gtest.h>

namespace {

Dict listFormat(const QString& text)
{
    Dict f;
    f.set(KEY("Name"), Value("Test"));
    f.set(KEY("Text"), Value(formText(text)));
    dicSetLong(f, KEY("Codeset"), 0);
    return f;
}

// A head, one line per entry, an own line for income and the end, all from the
// general placeholders and the list's position and sum.
const char* const withIncome = "#K\"Pos\";\"Art\";\"Summe\"\n"
                               "#D\"<LISTPOS>\";\"Ausgabe\";\"<LISTSUMME>\"\n"
                               "#E\"<LISTPOS>\";\"Einnahme\";\"<LISTSUMME>\"\n"
                               "#Z\"<LISTPOS>\";\"Ende\";\"<LISTSUMME>\"\n";

class BookingListOutput : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addKonto(1, kontoGeldkto, QStringLiteral("Bank"));
        addKonto(25, 0, QStringLiteral("Bürobedarf"));
        addKonto(40, kontoEinnahme, QStringLiteral("Erlöse"));
    }
    // The entries of a run through the format into a CSV file, read back.
    std::vector<QStringList> csvOf(ListOutputSource& source, const QString& form, int expectedEntries)
    {
        const QString path = dataFolder() + QStringLiteral("Buchungen.csv");
        ListOutput out(source, listFormat(form));
        EXPECT_TRUE(out.start(rows, {}));
        EXPECT_EQ(out.drawToFile(path), expectedEntries);
        return csvRows(path, QStringLiteral("utf-8-sig"));
    }
    QString pdfOf(ListOutputSource& source, const QString& form, int expectedEntries)
    {
        ListOutput out(source, listFormat(form));
        EXPECT_TRUE(out.start(rows, {}));
        EXPECT_EQ(out.draw(), expectedEntries);
        const QString path = dataFolder() + QStringLiteral("Buchungen.pdf");
        EXPECT_TRUE(saveFormPdf(rows, path, false));
        return pdfText(path);
    }
    FormRows rows;
};

} // namespace

TEST_F(BookingListOutput, IncomeGoesUnderItsOwnLineAndTheSumCollectsTheGrossAmounts)
{
    addBuchung(day(2024, 3, 1), 11900, 1, 25, 1900);
    addBuchung(day(2024, 3, 2), 50000, 1, 40, 1900);
    addBuchung(day(2024, 3, 3), 2500, 1, 25);
    ListState shown(journal());
    shown.showAll();
    ASSERT_EQ(shown.disp().size(), 3);
    for (int row = 0; row < 3; ++row) shown.markRow(row, true);
    BookingListSource source(shown, books(), false);

    const std::vector<QStringList> read = csvOf(source, withIncome, 3);
    ASSERT_EQ(read.size(), 5u);
    EXPECT_EQ(read[0], QStringList({"Pos", "Art", "Summe"}));
    QStringList kinds;
    for (size_t i = 1; i + 1 < read.size(); ++i) kinds << read[i].value(0) + read[i].value(1);
    // The journal's own order; the income booking is the one on "Erlöse".
    const int incomeRow = [&] {
        for (int row = 0; row < 3; ++row)
            if (journal().record(shown.disp().indexAt(row))->gegenLinkNew == 40) return row;
        return -1;
    }();
    ASSERT_GE(incomeRow, 0);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(kinds.value(row), QString::number(row + 1) + (row == incomeRow ? "Einnahme" : "Ausgabe"));
    EXPECT_EQ(read[4], QStringList({"3", "Ende", "644,00"})) << "119,00 + 500,00 + 25,00";

    // Without an "#E" line income goes under "#D".
    const std::vector<QStringList> plain = csvOf(source, "#D\"<LISTPOS>\";\"Buchung\"\n", 3);
    ASSERT_EQ(plain.size(), 3u);
    for (const QStringList& r : plain) EXPECT_EQ(r.value(1), QStringLiteral("Buchung"));

    const QString pdf = pdfOf(source, withIncome, 3);
    EXPECT_EQ(pdf.count(QStringLiteral("Einnahme")), 1) << pdf.toStdString();
    EXPECT_EQ(pdf.count(QStringLiteral("Ausgabe")), 2) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Ende"))) << pdf.toStdString();
}

TEST_F(BookingListOutput, OnlyTheMarkedBookingsGoOutAndARangeTakesRowsAsTheyAre)
{
    for (int i = 1; i <= 4; ++i) addBuchung(day(2024, 4, i), 1000 * i, 1, 25);
    ListState shown(journal());
    shown.showAll();
    shown.markRow(1, true);
    shown.markRow(3, true);
    BookingListSource source(shown, books(), false);
    const std::vector<QStringList> marked = csvOf(source, withIncome, 2);
    ASSERT_EQ(marked.size(), 4u);
    EXPECT_EQ(marked[3].value(0), QStringLiteral("2"));

    ListOutput out(source, listFormat(withIncome));
    ASSERT_TRUE(out.start(rows, {true, 1, 3, 1}));
    EXPECT_EQ(out.draw(), 3);
    prompts.expectMessage();
    ListOutput wrong(source, listFormat(withIncome));
    EXPECT_FALSE(wrong.start(rows, {true, 2, 5, 1}));
}

TEST_F(BookingListOutput, RecurringBookingsGoOutAsTheBookingsDo)
{
    addRegel(QStringLiteral("Miete"), day(2030, 12, 31), 1, 80000);
    const int income = addRegel(QStringLiteral("Untermiete"), day(2030, 12, 31), 1, 20000);
    books().rules().record(income)->gegenLinkNew = 40;
    ListState shown(books().rules());
    shown.showAll();
    ASSERT_EQ(shown.disp().size(), 2);
    for (int row = 0; row < 2; ++row) shown.markRow(row, true);
    BookingListSource source(shown, books(), true);
    EXPECT_EQ(source.moduleName(), QStringLiteral("Regel"));

    const std::vector<QStringList> read = csvOf(source, withIncome, 2);
    ASSERT_EQ(read.size(), 4u);
    QStringList kinds{read[1].value(1), read[2].value(1)};
    kinds.sort();
    EXPECT_EQ(kinds, QStringList({"Ausgabe", "Einnahme"}));
    EXPECT_EQ(read[3].value(2), QStringLiteral("1.000,00"));

    const QString pdf = pdfOf(source, withIncome, 2);
    EXPECT_EQ(pdf.count(QStringLiteral("Einnahme")), 1) << pdf.toStdString();
    EXPECT_EQ(pdf.count(QStringLiteral("Ausgabe")), 1) << pdf.toStdString();
}
