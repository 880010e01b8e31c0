/*
 * Runs import text through planBookingImport and runBookingImport and checks both the plan and the
 * journal that results. A line holds date, name, gross amount, VAT rate, contra account, money
 * account and booking number, separated by semicolons. Planning turns account numbers into links
 * and leaves an error text at a line it cannot use; running books the plan, or nothing when it
 * holds an error. Planning looks at the accounts, VAT rates and existing bookings, so these have
 * to be in place before it.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/import/BookingImport.h"
#include "core/units/Vat.h"

#include <gtest/gtest.h>

// Bank (1200) and Kasse (1000) are money accounts, Erlöse (8400) and Porto
// (4910) contra accounts; 1000 is also the number of the contra account
// "Doppelt", so a line naming it is a transfer to the Kasse.
class BookingImportTest : public BooksFixture {
protected:
    void SetUp() override
    {
        BooksFixture::SetUp();
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(12, 0, "Porto", 4910);
        addKonto(13, 0, "Doppelt", 1000);
        // Rates are kept in hundredths of a percent, so 1900 is 19 %. A line's rate has to be
        // among the configured ones.
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        tavo.mwst[2] = 0;
        g.listSeparator = QStringLiteral(";");
    }
    // Starts from bytes rather than text, so that byte order marks and encodings take part in the
    // test. If decoding fails, the EXPECT reports it and planning goes on with an empty text
    // instead of reading an optional without a value.
    ImportPlan plan(const QByteArray& bytes, bool keep = false)
    {
        const std::optional<QString> text = decodeImportText(bytes, EncodingDetect);
        EXPECT_TRUE(text.has_value());
        return planBookingImport(books(), text.value_or(QString()), keep);
    }
};

TEST_F(BookingImportTest, LineBreaksEncodingsAndQuotes)
{
    // Between them the three lines cover a thousands point, a separator inside quotes, doubled
    // quotes, an ISO date and a negative amount with a single decimal.
    const QByteArray lf = "1.3.2025;Miete;1.190,00;19;8400;1200;1\n"
                          "2.3.2025;\"Porto; Briefe\";4,90;0;4910;1000;2\n"
                          "2025-03-03;\"Sagte \"\"Hallo\"\"\";-12,5;7;8400;1200;3\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t lines;
    } cases[] = {
        {"LF", lf, 3},
        {"CR LF", QByteArray(lf).replace("\n", "\r\n"), 3},
        {"CR", QByteArray(lf).replace("\n", "\r"), 3},
        {"no final break", lf.left(lf.size() - 1), 3},
        {"CR LF, none at the end", QByteArray(lf).replace("\n", "\r\n").chopped(2), 3},
        {"empty lines", QByteArray("\r\n\r\n") + QByteArray(lf).replace("\n", "\n\n"), 3},
        {"UTF-8 with a mark", QByteArray("\xEF\xBB\xBF") + lf, 3},
    };
    for (const Case& c : cases) {
        const ImportPlan p = plan(c.bytes);
        // ASSERT ends the test on a wrong count, because the checks below index bookings 0 to 2.
        ASSERT_EQ(p.bookings.size(), c.lines) << c.name;
        EXPECT_EQ(p.errorCount(), 0) << c.name << p.errorText().toStdString();
        const ImportedBooking& first = p.bookings[0];
        EXPECT_EQ(first.date, day(2025, 3, 1)) << c.name;
        // Amounts are in cents: 1.190,00 drops its thousands point and becomes 119000, and -12,5
        // further down becomes -1250.
        EXPECT_EQ(first.brutto, 119000) << c.name;
        EXPECT_EQ(first.umst, 1900) << c.name;
        EXPECT_EQ(first.gegenLink, 11) << c.name;
        EXPECT_EQ(first.geldLink, 1) << c.name;
        EXPECT_EQ(p.bookings[1].name, QStringLiteral("Porto; Briefe")) << c.name;
        EXPECT_EQ(p.bookings[1].brutto, 490) << c.name;
        EXPECT_EQ(p.bookings[2].name, QStringLiteral("Sagte \"Hallo\"")) << c.name;
        EXPECT_EQ(p.bookings[2].brutto, -1250) << c.name;
        EXPECT_EQ(p.bookings[2].date, day(2025, 3, 3)) << c.name;
    }
    // Umlauts from Windows-1252 and from UTF-8 read alike.
    for (const QByteArray& bytes : {QByteArray("4.3.2025;B\xFC" "cher;10;7;8400;1200;4"),
                                    QByteArray("4.3.2025;B\xC3\xBC" "cher;10;7;8400;1200;4")}) {
        // The lone byte FC is not valid UTF-8, while C3 BC is the UTF-8 form of ü, so the content
        // alone has to decide the encoding. The literals are split because the hex escape would
        // otherwise take the following c as one more digit.
        const ImportPlan p = plan(bytes);
        ASSERT_EQ(p.bookings.size(), 1u);
        EXPECT_EQ(p.bookings[0].name, QStringLiteral("Bücher"));
    }
}

// The cases include a date missing from the calendar, an income account given as money account,
// and a line that ends after five fields, whose money account then reads as empty text.
TEST_F(BookingImportTest, ALineThatCannotBeReadIsNamedAndNothingIsBooked)
{
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"31.2.2025;x;1,00;19;8400;1200;1", "Datum „31.2.2025“ nicht lesbar"},
        {"1.3.2025;x;12,5x;19;8400;1200;1", "Betrag „12,5x“ nicht lesbar"},
        {"1.3.2025;x;1.2.3;19;8400;1200;1", "Betrag „1.2.3“ nicht lesbar"},
        {"1.3.2025;x;1,00;neunzehn;8400;1200;1", "Mwst-Satz „neunzehn“ nicht lesbar"},
        {"1.3.2025;x;1,00;16;8400;1200;1", "Mwst-Satz 16 % steht nicht in den Einstellungen"},
        {"1.3.2025;x;1,00;19;9999;1200;1", "Gegenkonto 9999 nicht vorhanden"},
        {"1.3.2025;x;1,00;19;8400;8400;1", "Geldkonto 8400 nicht vorhanden"},
        {"1.3.2025;x;1,00;19;8400", "Geldkonto „“ nicht lesbar"},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = QByteArray("1.3.2025;gut;1,00;19;8400;1200;1\r\n") + c.line + "\r\n";
        const ImportPlan p = plan(bytes);
        ASSERT_EQ(p.bookings.size(), 2u) << c.line;
        EXPECT_EQ(p.errorCount(), 1) << c.line;
        EXPECT_EQ(p.bookings[1].error, QString::fromUtf8(c.error)) << c.line;
        // Lines are counted from 1, so the bad line after the good one is number 2, and its text
        // is quoted in the message.
        EXPECT_TRUE(p.errorText().startsWith(QStringLiteral("Zeile 2: "))) << p.errorText().toStdString();
        EXPECT_TRUE(p.errorText().contains(QString::fromUtf8(c.line))) << c.line;
        // The good first line is held back too: a single error stops the whole plan.
        EXPECT_EQ(runBookingImport(books(), p), 0) << c.line;
        EXPECT_EQ(journal().count(), 0) << c.line;
    }
}

TEST_F(BookingImportTest, NewNumbersKeptNumbersAndTransfers)
{
    // The last argument is the booking number. With 7 taken in 2025 and 9 in 2024, the next free
    // numbers are 8 and 10.
    addBuchung(day(2025, 1, 5), 100, 1, 11, 0, 7);
    addBuchung(day(2024, 1, 5), 100, 1, 11, 0, 9);
    const QByteArray bytes = "1.3.2025;a;10;19;8400;1200;7\n"
                             "2.3.2025;b;20;19;1000;1200;7\n"
                             "3.3.2024;c;30;19;8400;1200;3";
    // New numbers: the next free ones of each line's year, whatever the file says.
    ImportPlan fresh = plan(bytes, false);
    ASSERT_EQ(fresh.errorCount(), 0) << fresh.errorText().toStdString();
    EXPECT_TRUE(fresh.bookings[1].umbuchung);
    EXPECT_EQ(fresh.bookings[1].gegenLink, 2);  // the money account wins over the contra account "Doppelt"
    EXPECT_EQ(runBookingImport(books(), fresh), 3);
    ASSERT_EQ(journal().count(), 5);
    EXPECT_EQ(journal().record(2)->buch_nr, 8);
    EXPECT_EQ(journal().record(3)->buch_nr, 9);
    EXPECT_EQ(journal().record(4)->buch_nr, 10);
    EXPECT_EQ(dicString(journal().dict(3), KEY("Name")), QStringLiteral("b"));
    EXPECT_EQ(journal().record(3)->gegenLinkNew, 2);
    EXPECT_TRUE(dicBool(journal().dict(4), KEY("Changed")));
    // Account 11 receives lines a and c net of 19 %, from 1000 and 3000 cents gross, plus the two
    // earlier bookings of 100 without VAT. Line b adds nothing, as a transfer only moves money
    // from one money account to the other.
    EXPECT_EQ(konten().record(konten().findKontoByLink(11, true))->summe, netFromGross(1000, 1900) + netFromGross(3000, 1900) + 100 + 100);

    // Kept numbers: one its year holds already, or one the file gives twice, names its line.
    const QByteArray kept = "1.4.2025;d;10;19;8400;1200;20\n"
                            "2.4.2025;e;10;19;8400;1200;8\n"
                            "3.4.2025;f;10;19;8400;1200;20\n"
                            "3.4.2023;g;10;19;8400;1200;8\n";
    // 2025 now holds 7, 8 and 9. Line e collides with the 8 imported above and f with the 20
    // claimed by d, which itself keeps its number without an error. Line g may use 8, because 2023
    // has no bookings.
    const ImportPlan p = plan(kept, true);
    EXPECT_EQ(p.errorCount(), 2);
    EXPECT_EQ(p.bookings[1].error, QStringLiteral("Buchungsnummer 8 im Jahr 2025 existiert schon"));
    EXPECT_EQ(p.bookings[2].error, QStringLiteral("Buchungsnummer 20 im Jahr 2025 existiert schon"));
    EXPECT_TRUE(p.bookings[3].error.isEmpty());
    // Lines d and g are not booked either, so their numbers are still free for the next plan.
    EXPECT_EQ(runBookingImport(books(), p), 0);
    EXPECT_EQ(journal().count(), 5);
    const ImportPlan ok = plan("1.4.2025;d;10;19;8400;1200;20\n3.4.2023;g;10;19;8400;1200;8", true);
    EXPECT_EQ(runBookingImport(books(), ok), 2);
    // New bookings follow the five existing ones in the order of the file, hence indexes 5 and 6.
    EXPECT_EQ(journal().record(5)->buch_nr, 20);
    EXPECT_EQ(journal().record(6)->buch_nr, 8);
}
