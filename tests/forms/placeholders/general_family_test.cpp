/*
 * Expands the placeholders for the own firm, dates, pages, VAT rates, sums and literals in single
 * form lines and compares the result. The fixture fixes the preferences and the current date;
 * expand() wraps a line into a one-line form, sets the layout and record state and places it as a
 * row. The tests then check either the joined text that expand() returns or the rows it leaves
 * behind. The last test bypasses expand() and calls the line layout directly.
 */
#include "forms/FormsTestSupport.h"

#include "core/units/DayNumbers.h"
#include "core/units/PeriodText.h"

#include <QDate>
#include <functional>
#include <gtest/gtest.h>

namespace {

class GeneralPlaceholders : public FormsFixture {
protected:
    void SetUp() override
    {
        // The values below go on top of the base fixture. Values calls this again before each
        // case, so a case that empties OwnerFirma, switches tavo.euro or moves the date does not
        // affect the next one.
        FormsFixture::SetUp();
        // While this is filled, <LNAME1> is the firm and <LNAME2> the person. Once it is empty
        // both move up: <LNAME1> gives "Erika Muster" and <LNAME2> gives "Büro Nord" from
        // OwnerZusatz.
        prefSetObject(KEY("OwnerFirma"), Value("Muster GmbH"));
        prefSetObject(KEY("OwnerVorname"), Value("Erika"));
        prefSetObject(KEY("OwnerNachname"), Value("Muster"));
        prefSetObject(KEY("OwnerZusatz"), Value("Büro Nord"));
        prefSetObject(KEY("OwnerStreet"), Value("Hauptstraße 12"));
        prefSetObject(KEY("OwnerOrt"), Value("12345 Musterstadt"));
        prefSetObject(KEY("OwnerCountry"), Value("Deutschland"));
        prefSetObject(KEY("OwnerEmail"), Value("info@muster.example"));
        prefSetObject(KEY("OwnerTel"), Value("030 123"));
        prefSetObject(KEY("OwnerFax"), Value("030 124"));
        prefSetObject(KEY("OwnerMobil"), Value("0170 1"));
        prefSetObject(KEY("OwnerSteuer"), Value("12/345/67890"));
        prefSetObject(KEY("SymbolEuro"), Value("EUR"));
        prefSetObject(KEY("SymbolCHF"), Value("CHF"));
        prefSetDouble(KEY("EuroFaktor"), 1.08);
        tavo.euro = 1;
        setToday(QDate(2026, 3, 1));
    }

    // The text of the one row the line gives, items joined.
    QString expand(const QString& line)
    {
        start(QStringLiteral("#X") + line + QStringLiteral("\n"));
        // Set after start(), so that nothing start() does to the layout state can undo these
        // values.
        lay.listSum = listSum;
        lay.listPos = 7;
        lay.pageCountRequest = pageCount;
        recordContext.mwstIdx = slot;
        // Anything but exactly one row gives a text that no case expects, so the comparison fails
        // with a readable message and first() is not called on an empty list.
        if (place_row(QStringLiteral("#X"), missingReport, 61, -1) != 0 || rows.size() != 1) return QStringLiteral("(kein Row)");
        return rowTexts(rows).first();
    }

public:
    // In cents: 123456 prints as 1.234,56. SetUp() does not restore these three members, so a
    // value assigned by one case of Values stays for the cases below it. A new case that relies on
    // a certain value sets it itself.
    int64_t listSum = 123456;
    int64_t pageCount = 0;
    // At -1 no rate is selected and <MWSTSATZX> stays in the text as written. A selected slot wins
    // over the number in the name: at 2 even <MWSTSATZ1> gives 19.
    int64_t slot = -1;
};

} // namespace

TEST_F(GeneralPlaceholders, Values)
{
    struct Case {
        const char* line;
        QString text;
        std::function<void(GeneralPlaceholders&)> setup = {};
    };
    // A format follows the position: "<NAME,,E>", "<NAME,62,E>".
    const std::vector<Case> cases = {
        // the own firm
        {"<LNAME1>", "Muster GmbH"},
        {"<lname1>", "Muster GmbH"},
        {"<LNAME2>", "Erika Muster"},
        {"<LNAME1>", "Erika Muster", [](auto&) { prefSetObject(KEY("OwnerFirma"), Value("")); }},
        {"<LNAME2>", "Büro Nord", [](auto&) { prefSetObject(KEY("OwnerFirma"), Value("")); }},
        {"<LSTRASSE>|<LORT>|<LLAND>", "Hauptstraße 12|12345 Musterstadt|Deutschland"},
        {"<LEMAIL> <LTEL> <LFAX> <LMOBIL> <LSTEUERNR>", "info@muster.example 030 123 030 124 0170 1 12/345/67890"},
        {"<LSTRASSE,,10>", "Hauptstraß"},
        // a format letter cuts a text as its number: E 1, D 2, I 3, W 4; L does not cut
        {"<LNAME1,,E>", "M"},
        {"<LNAME1,,D>", "Mu"},
        {"<LNAME1,,I>", "Mus"},
        {"<LNAME1,,W>", "Must"},
        {"<LNAME1,,L>", "Muster GmbH"},
        {"<LNAME1,62,D>", "Mu"},
        // dates in every style, with offsets
        {"<DATUM>", "01.03.26"},
        {"<DATUM,,D>", "01.03.2026"},
        {"<DATUM,,E>", "1. März 2026"},
        {"<DATUM,,I>", "Sonntag, 1. März 2026"},
        {"<DATUM,,5>", "01.03."},
        {"<DATUM+14,,D>", "15.03.2026"},
        {"<DATUM-1,,E>", "28. Februar 2026"},
        {"<DATUM+7,,E>", "8. März 2026"},
        {"<DATUM+100,,D>", "09.06.26,,D>"},  // a third digit is added but closes the placeholder
        {"<DATUM>", "", [this](auto&) { setToday(QDate(1904, 1, 1)); }},  // day 0
        // pages
        {"<SEITE>/<seite>", "1/1"},
        {"<VORSEITE> <FOLGESEITE>", "0 2"},
        {"<SEITEN>", "-1"},
        {"<SEITEN>", "2", [](auto& t) { t.pageCount = 2; }},
        {"<SEITEX>", "1>"},  // a letter after the name closes it
        {"<SEITE", "1"},     // the line ends before the ">"
        // VAT rates
        {"<MWSTSATZ1> <MWSTSATZ2> <MWSTSATZ3>", "7 19 2,4"},
        {"<MWSTSATZ2,,2>", "19,00"},
        {"<MWSTSATZ2,,0>", "19"},
        {"<MWSTSATZ3,,1>", "2,4"},
        {"<MWSTSATZX>", "<MWSTSATZX>"},
        {"<MWSTSATZX>", "19", [](auto& t) { t.slot = 2; }},
        {"<MWSTSATZ1>", "19", [](auto& t) { t.slot = 2; }},
        {"<MWSTSATZ1,,L>", "", [](auto& t) { t.slot = 0; }},
        // currency symbols and sums
        {"<SYM> <ISYM>", "EUR CHF"},
        {"<SYM> <ISYM>", "CHF EUR", [](auto&) { tavo.euro = 0; }},
        {"<LISTSUMME>", "1.234,56"},
        {"<LISTSUMME,,E>", "1.234,56"},
        {"<LISTSUMME,,D>", "1.333,32"},
        {"<LISTSUMME,,I>", "1.333,32"},
        {"<LISTSUMME,,L>", "1.234,56"},
        {"<LISTSUMME,,3>", "1.234,56"},
        {"<LISTSUMME,,W>", " - Eins - Zwei - Drei - Vier -"},
        {"<LISTSUMME>", "1.234,56", [](auto&) { tavo.euro = 0; }},
        {"<LISTSUMME,,E>", "1.143,11", [](auto&) { tavo.euro = 0; }},
        {"<LISTSUMME,,I>", "1.143,11", [](auto&) { tavo.euro = 0; }},
        {"<LISTSUMME,,D>", "1.234,56", [](auto&) { tavo.euro = 0; }},
        {"<LISTSUMME>", "-0,05", [](auto& t) { t.listSum = -5; }},
        {"<LISTSUMME>", "12.345.678.901,23", [](auto& t) { t.listSum = 1234567890123; }},
        {"<LISTSUMME,,D>", "0,00", [](auto& t) { t.listSum = 0; }},
        {"<LISTSUMMENEG> <SUMME>", "0,00 0,00"},
        {"<SUMME,,W>", " - Null -"},
        {"<LISTPOS>", "7"},
        // literals
        {"<\"Menge\">", "Menge"},
        {"<“Menge”>", "Menge"},
        {"<„Menge“>", "Menge"},
        {"<\"a, b\",,3>", "a, "},
        {"<Hallo> a < b", "<Hallo> a < b"},
        {"<", "<"},
        {"<BORDERLEFT=20>x<TEXTWIDTH=100>", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SetUp();
        // Has to run after SetUp(), which would overwrite its preferences, and before expand(),
        // which copies the members into the layout state.
        if (c.setup) c.setup(*this);
        EXPECT_EQ(expand(QString::fromUtf8(c.line)), c.text);
        TearDown();
    }
    // The loop ends with a TearDown() and the test framework calls another one after the body, so
    // the fixture is set up once more for it.
    SetUp();
}

TEST_F(GeneralPlaceholders, PeriodOfTheSettings)
{
    prefSetLong(KEY("Zeitraum"), 3);
    prefSetLong(KEY("AktJahr"), 2026);
    // The expected text comes from periodText() itself, so this shows only that both agree; the
    // next check ties the text to AktJahr.
    EXPECT_EQ(expand("<ZEITRAUM>"), periodText(0, 0, 0, 0));
    EXPECT_TRUE(expand("<ZEITRAUM>").contains("2026"));
}

TEST_F(GeneralPlaceholders, PositionsAndItemTypes)
{
    struct Case {
        const char* line;
        const char* row;
    };
    const Case cases[] = {
        {"<\"Menge\",R62>", "0 61 12: R62'Menge'"},
        {"<“Menge”,R62>", "0 61 12: R62'Menge'"},
        {"a<\"x\",14>", "0 61 12: F'a' C14'x'"},
        {"<\"x\",L14>", "0 61 12: C14'x'"},
        {"<\"x\",C40>", "0 61 12: M40'x'"},
        {"<\"x\",X10>", "0 61 12: X(28.3465)'x'"},
        {"<\"x\",X10,Y20>", "0 61 12: XY(28.3465,56.6929)'x'"},
        {"<\"x\",X10.5,Y0>", "0 61 12: XY(29.7638,0)'x'"},
        {"<\"x\",5,Y20>", "0 61 12: XY(-2.83465,56.6929)'x'"},  // no X: at -1 mm
        {"a <HR>", "0 61 12: F'a ' HR'---------------------------------------------------------------------------------'"},
        {"<SEITE,R3>", "0 61 12: R3'1'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Called for the rows it leaves behind; the returned text is not needed.
        expand(QString::fromUtf8(c.line));
        EXPECT_EQ(describeRows(rows).join('\n'), QString::fromUtf8(c.row));
    }
}

TEST_F(GeneralPlaceholders, PositionsAreZoomed)
{
    // Must be set before expand(), because positions and font are scaled while the row is built:
    // 10 mm is 28.346457 points, doubled 56.692914.
    tavo.formZoom = 2.0;
    expand("<\"x\",X10,Y20>");
    ASSERT_EQ(rows.rows[0].items.size(), 1u);
    EXPECT_NEAR(rows.rows[0].items[0].x, 56.692914, 1e-6);
    EXPECT_NEAR(rows.rows[0].items[0].y, 113.385828, 1e-6);
    EXPECT_EQ(fontOf(attributesAt(rows.rows[0].items[0].text, 0))->size, 24.0) << "fonts are zoomed too";
}

TEST_F(GeneralPlaceholders, TheLineBufferPlacesValuesInColumns)
{
    start("#X<\"Menge\",R10><\"Preis\",12>  <SEITE>\n");
    QString buffer;
    // 2 skips the "#X", and the length less 3 leaves out that marker and the newline. R10 ends
    // "Menge" at column 10, hence five spaces before it; "Preis" starts at column 12.
    layoutLine(form, 2, form.length() - 3, buffer, -1);
    EXPECT_EQ(buffer, QStringLiteral("     Menge  Preis  1"));
    EXPECT_EQ(rows.size(), 0) << "row -1 fills only the line buffer";
}
