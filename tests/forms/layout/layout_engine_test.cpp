/*
 * Drives the layout engine with small form texts and checks which rows it places, on which page,
 * how high and with what text. A test loads a form through start or loadFormat, places its lines
 * by kind with place_row or placeText, and reads the outcome from rows and from the run state in
 * lay and tavo. Loading resets part of that shared state, and a message has to be announced to
 * prompts before the call that raises it.
 */
#include "forms/FormsTestSupport.h"

#include "core/richtext/RtfWriter.h"
#include "forms/layout/RunGuards.h"
#include "forms/placeholders/Formatters.h"
#include "forms/placeholders/NameTable.h"
#include "forms/placeholders/PlaceholderFamily.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// A family of the test, in the slot that is always tried last but one.
class TestFamily : public PlaceholderFamily {
public:
    // The slot is given a pointer to this object, so a test keeps the family as a local and the
    // destructor empties the slot before the object is gone.
    TestFamily() { setPlaceholderFamily(FamilySlot::Profit, this); }
    ~TestFamily() override { setPlaceholderFamily(FamilySlot::Profit, nullptr); }
    QList<QByteArray> names() const override { return table_.names(); }
    bool put(PlaceholderCall& call) override
    {
        return table_.match(call, [](int id, PlaceholderCall& c) {
            switch (id) {
            case 0:  // a 20-point picture
                putText(c, QString());
                lay.itemOverride = attachmentText({AttachmentKind::Image, QSizeF(30, 20), QByteArray()});
                return true;
            case 1:  // wraps the text handed to placeText into 30 mm
                putAttriText(c, 30, false);
                return true;
            case 2:  // says there is more, but consumes nothing
                putText(c, QStringLiteral("x"));
                // pending asks the engine for another row of the same line. As no text is used up,
                // the request would repeat without end if the engine did not stop it.
                lay.pending = true;
                return true;
            case 3:  // the text handed to placeText in the font of the line
                putAttriText(c, 30, true);
                return true;
            }
            return false;
        });
    }

private:
    // The names stand here without the angle brackets of the form, and the numbers are the case
    // labels in put, so both change together.
    NameTable table_{{{"TBILD", 0}, {"TINFO", 1}, {"TSTALL", 2}, {"TINFOFIX", 3}}};
};

class LayoutEngine : public FormsFixture {};

} // namespace

TEST_F(LayoutEngine, EachLineKindBecomesItsRows)
{
    prefSetObject(KEY("OwnerFirma"), Value("Muster GmbH"));
    // The two #K lines come out of one place_row call, so five calls make six rows. Just the kind
    // asked for is cut off: the blank after #K stays, and #B1 leaves its 1 in the text. From // on
    // a form line is a remark and is not placed.
    start(QStringLiteral("#K Kopf <LNAME1>\n#KPos  Menge\n#D Zeile\n#B1 Summe // nur intern\n#E\n#Z Ende"));
    EXPECT_EQ(place_row("#K", missingReport, 61, -1), 0);
    EXPECT_EQ(place_row("#D", missingReport, 62, 7), 0);
    EXPECT_EQ(place_row("#B", missingReport, 61, -1), 0);  // "#B" finds the "#B1" line
    EXPECT_EQ(place_row("#E", missingReport, 61, -1), 0);
    EXPECT_EQ(place_row("#Z", missingReport, 61, -1), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({" Kopf Muster GmbH", "Pos  Menge", " Zeile", "1 Summe ", "", " Ende"}));
    EXPECT_EQ(rows.rows[2].kind, 62);
    EXPECT_EQ(rows.rows[2].index, 7);
    EXPECT_EQ(rows.rows[4].height, 12.0) << "an empty row has the fixed pitch";
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(rows.rows[size_t(i)].rowsBefore, i);
}

// A missing line gives 0 with missingSkip and -1 with missingProbe, both silently, and -1 with a
// message under missingReport. #P1 and #PZ2 may be absent even then, while #A4 gives -1 even with
// missingSkip.
TEST_F(LayoutEngine, MissingKindsByMode)
{
    start(QStringLiteral("#D x\n#T"));
    struct Case {
        const char* kind;
        int mode;
        int result;
        bool message;
    };
    const Case cases[] = {
        {"#X", missingSkip, 0, false},   {"#X", missingProbe, -1, false}, {"#X", missingReport, -1, true},
        {"#P1", missingReport, 0, false}, {"#PZ2", missingReport, 0, false}, {"#A4", missingSkip, -1, false},
        {"#T", missingReport, 0, false},  // the kind ends the text: nothing is placed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The flag stays set after a report and holds back further messages, so each case starts
        // with it cleared.
        lay.missingKind = false;
        if (c.message) prompts.expectMessage();
        EXPECT_EQ(place_row(c.kind, c.mode, 61, -1), c.result);
        EXPECT_EQ(lay.missingKind, c.message);
        if (c.message) { EXPECT_TRUE(prompts.shown.back().text.contains("#X-Zeile im Layout-Format nicht vorhanden")); }
    }
    EXPECT_EQ(rows.size(), 0);

    // A run reports its first missing kind only: a form without its totals asks once, not for each kind.
    lay.missingKind = false;
    prompts.expectMessage();
    EXPECT_EQ(place_row("#B1", missingReport, 61, -1), -1);
    EXPECT_EQ(place_row("#B2", missingReport, 61, -1), -1);
    EXPECT_TRUE(lay.missingKind);
    EXPECT_TRUE(prompts.done());
}

// On a page break the engine itself places the #P2 line at the foot of the old page and the #P1
// line at the top of the new one, so the test places #D alone.
TEST_F(LayoutEngine, PageBreaksWithHeadsAndFeet)
{
    start(QStringLiteral("#P1Kopf <SEITE>\n#P2Fuss <SEITE>\n#DZeile <LISTPOS>"));
    EXPECT_EQ(footerHeight(), 12.0);
    for (int i = 1; i <= 150; ++i) {
        lay.listPos = i;
        ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    }
    const int pages = rows.pageCount();
    ASSERT_EQ(pages, 3);
    const double limit = tavo.printHeight - footerHeight();
    int lines = 0;
    for (int p = 0; p < pages; ++p) {
        auto [first, end] = rows.rowsOfPage(p);
        SCOPED_TRACE(p);
        double y = 0;
        for (int i = first; i < end; ++i) {
            const LayoutRow& r = rows.rows[size_t(i)];
            const QString t = rowTexts(rows)[i];
            if (t.startsWith("Zeile")) {
                ++lines;
                EXPECT_LT(y + r.height, limit + 1e-9) << "a row never reaches into the feet";
                EXPECT_EQ(t, QStringLiteral("Zeile %1").arg(lines)) << "rows keep their order";
            }
            y += r.height;
        }
        EXPECT_EQ(rowTexts(rows)[first].startsWith("Kopf"), p > 0) << "heads on every page but the first";
        // A foot carries the number of the page it closes, so page index 0 ends with Fuss 1, while
        // index 1 begins with Kopf 2.
        EXPECT_EQ(rowTexts(rows)[end - 1], p + 1 < pages ? QStringLiteral("Fuss %1").arg(p + 1) : QStringLiteral("Zeile 150"))
            << "feet only where a page break follows";
        if (p > 0) { EXPECT_EQ(rowTexts(rows)[first], QStringLiteral("Kopf %1").arg(p + 1)); }
    }
    EXPECT_EQ(lines, 150);
}

// The #PZ1 and #PZ2 rows come with a running total other than 0. Their space does not depend on
// it: 12 points for #P2 and 12 for #PZ2 make 24 before the total is even set.
TEST_F(LayoutEngine, CarryOverRowsOnlyWithARunningTotal)
{
    for (int64_t total : {int64_t(0), int64_t(12345)}) {
        SCOPED_TRACE(total);
        start(QStringLiteral("#P1Kopf\n#P2Fuss\n#PZ1Übertrag\n#PZ2Zwischensumme\n#DZeile"));
        EXPECT_EQ(footerHeight(), 24.0) << "both feet are reserved";
        // Set after start, because loading a form puts the running total back to 0.
        lay.runningTotal = total;
        for (int i = 0; i < 70; ++i) ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
        // Collects each text other than an entry once, in order of first appearance. That shows
        // the order at a break: subtotal and foot close the old page, then head and carried total
        // open the new one.
        QStringList kinds;
        for (const QString& t : rowTexts(rows))
            if (!t.startsWith("Zeile") && !kinds.contains(t)) kinds << t;
        if (total) EXPECT_EQ(kinds, QStringList({"Zwischensumme", "Fuss", "Kopf", "Übertrag"}));
        else EXPECT_EQ(kinds, QStringList({"Fuss", "Kopf"}));
    }
}

// With neither #P1 nor #P2 in the form a break adds no rows and raises no message, so 100 calls
// give exactly 100 rows.
TEST_F(LayoutEngine, FormWithoutHeadsBreaksSilently)
{
    start(QStringLiteral("#DZeile"));
    for (int i = 0; i < 100; ++i) ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    EXPECT_EQ(rows.pageCount(), 2);
    EXPECT_EQ(rows.size(), 100);
}

// A row taller than a page moves once, stays as the first row of its page, and
// the layout goes on.
TEST_F(LayoutEngine, RowsTallerThanAPage)
{
    RichText t = formText(QStringLiteral("#DZeile\n#G"));
    t.append(QStringLiteral("Riesig"), fontAttributes(QStringLiteral("Helvetica"), 900));
    form = t;
    ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
    ASSERT_EQ(place_row("#G", missingReport, 61, -1), 0);
    ASSERT_EQ(place_row("#D", missingReport, 62, 1), 0);
    ASSERT_EQ(place_row("#G", missingReport, 61, -1), 0);
    ASSERT_EQ(place_row("#D", missingReport, 62, 2), 0);
    // Each line begins with page, kind and height. The first tall row stays on page 0, where it is
    // already at the top; nothing fits below it, so the next row opens page 1, and the same
    // happens again on pages 2 and 3.
    EXPECT_EQ(describeRows(rows).join('\n'),
              QStringLiteral("0 61 900: F'Riesig'\n1 62 12: F'Zeile'\n2 61 900: F'Riesig'\n3 62 12: F'Zeile'"));
}

// An empty row is 72 points divided by the lines per inch, times the zoom: 72 / 6 = 12, and 24 at
// zoom 2. Settings of 0 and -3 fall back to 12 points, and 0.1 gives 72 instead of 720. A 20-point
// font raises the row to 20 unless sameLinedistance keeps the pitch.
TEST_F(LayoutEngine, RowHeights)
{
    TestFamily family;
    struct Case {
        const char* name;
        double zoom, linesZoll, fontSize;
        bool same;
        const char* line;
        double height;
    };
    // The empty rows need the line feed after #D, since a kind that ends the text places nothing.
    const Case cases[] = {
        {"empty row at 6 lines per inch", 1, 6, 12, false, "#D\n", 12},
        {"empty row at zoom 2", 2, 6, 12, false, "#D\n", 24},
        {"a 20-point picture", 1, 6, 12, false, "#D<TBILD>", 18},
        {"a 20-point font", 1, 6, 20, false, "#DText", 20},
        {"same line distance", 1, 6, 20, true, "#DText", 12},
        {"no lines per inch set", 1, 0, 12, false, "#D\n", 12},
        {"absurd lines per inch", 1, -3, 12, false, "#D\n", 12},
        {"small lines per inch", 1, 0.1, 12, false, "#D\n", 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormZoomGuard zoom(c.zoom);
        prefSetDouble(KEY("LinesZoll"), c.linesZoll);
        prefSetBool(KEY("sameLinedistance"), c.same);
        form = formText(QString::fromUtf8(c.line), c.fontSize);
        ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
        ASSERT_EQ(place_row("#D", missingReport, 61, -1), 0);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows.rows[0].height, c.height);
        EXPECT_DOUBLE_EQ(aktY(), c.height);
    }
}

// While a TextOutGuard is alive, placed rows also go into its text. Columns count characters from
// 0: with R20, Menge ends just before column 20, which is one letter, 14 blanks and 5 letters, and
// x stands at column 30.
TEST_F(LayoutEngine, TextBufferGetsPlacedRowsOnly)
{
    start(QStringLiteral("#P1Kopf\n#P2Fuss\n#DA<\"Menge\",R20>|<\"x\",30>\n#Z<HR>"));
    TextOutGuard out;
    for (int i = 0; i < 70; ++i) ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    ASSERT_EQ(place_row("#Z", missingReport, 61, -1), 0);
    const QStringList lines = out.text().split('\n');
    ASSERT_EQ(lines.size(), 72);  // 70 rows, the rule, and the empty rest after the last line feed
    EXPECT_EQ(lines[0], QStringLiteral("A              Menge|         x"));
    EXPECT_EQ(lines[70], QString(83, '-'));
    EXPECT_FALSE(out.text().contains("Kopf")) << "no page heads in text output";
    EXPECT_FALSE(out.text().contains("Fuss")) << "no page feet in text output, not even from the footer measurement";
    EXPECT_GT(rows.pageCount(), 1) << "the rows themselves still break pages";
}

TEST_F(LayoutEngine, WrappedTextContinuesOnFurtherRows)
{
    TestFamily family;
    start(QStringLiteral("#T* <TINFO>"));
    // 30 mm = 85 points: 14 characters of 6 points; a blank at the end does not count.
    ASSERT_EQ(placeText(formText(QStringLiteral("eins zwei drei vier fuenf sechs sieben")), "#T", 63, 4), 0);
    // Each further row repeats the whole form line with its star. The second one ends after fuenf,
    // because "vier fuenf sechs" is 16 characters or 96 points and does not fit into 85.
    EXPECT_EQ(rowTexts(rows), QStringList({"* eins zwei drei ", "* vier fuenf ", "* sechs sieben"}));
    EXPECT_FALSE(lay.pending);
    for (const LayoutRow& r : rows.rows) EXPECT_EQ(r.index, 4);
}

TEST_F(LayoutEngine, PlaceTextFallsBackToTheTextKind)
{
    TestFamily family;
    start(QStringLiteral("#I> <TINFO>"));
    EXPECT_EQ(placeText(formText(QStringLiteral("kurz")), "#Q", 63, -1), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"> kurz"}));
    EXPECT_EQ(placeText(formText(QStringLiteral("kurz")), "#Q", 63, 5), -1) << "only rows without index fall back";
    EXPECT_EQ(placeText(RichText(), "#I", 63, -1), -1);
}

// The engine may place a second row before it notices that nothing was used up, but then it has to
// drop the request, which clears pending.
TEST_F(LayoutEngine, ALineWhoseRestNeverShrinksIsNotRepeatedForever)
{
    TestFamily family;
    start(QStringLiteral("#D<TSTALL>"));
    EXPECT_EQ(place_row("#D", missingReport, 61, -1), 0);
    EXPECT_LE(rows.size(), 2);
    EXPECT_FALSE(lay.pending);
}

// Page kinds do not trigger the break that #D rows do. Five feet need 60 points where one foot of
// 12 is reserved, and still no second page begins.
TEST_F(LayoutEngine, PageRowsNeverBreakAPage)
{
    start(QStringLiteral("#P2Fuss\n#DZeile"));
    for (int i = 0; i < 63; ++i) ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    ASSERT_EQ(rows.pageCount(), 1);
    // Feet placed by a caller at the page's end stay on the page.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(place_row("#P2", missingReport, 61, -1), 0);
    EXPECT_EQ(rows.pageCount(), 1);
}

// The settings take effect when the #K line is placed, not at loading, so the print height is read
// between the two steps.
TEST_F(LayoutEngine, InFormSettingsChangeTheRunAndItsGeometry)
{
    start(QStringLiteral("#K<BORDERLEFT=30><BORDERTOP=40.5><LINESZOLL=0>x"));
    const double before = tavo.printHeight;
    ASSERT_EQ(place_row("#K", missingReport, 61, -1), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"x"})) << "settings output nothing";
    EXPECT_EQ(tavo.borderLeft, 30);
    EXPECT_EQ(rows.geometry.borderLeft, 30);
    EXPECT_EQ(rows.geometry.borderTop, 40.5);
    // The height shrinks by the rise of the top border from 5 to 40.5 mm, at 72 / 25.4 = 2.8346457
    // points per mm.
    EXPECT_NEAR(before - tavo.printHeight, 35.5 * 2.8346457, 1e-9);
    EXPECT_EQ(tavo.linesZoll, 6.0) << "a pitch of 0 lines per inch reads as the default";
}

// A form file that is not found leads to a message and then to a panel for choosing another.
// Cancelling it makes loadFormat return -1 and leaves the run without a form, so place_row finds
// no #K line and reports that as well.
TEST_F(LayoutEngine, WithoutAFormTextNothingIsPlaced)
{
    const QString missing = dataFolder() + "Formate/Konten/Journal.Form";
    prompts.expectMessage();
    prompts.cancelPanel();
    LoadFormatResult r = loadFormat(rows, missing, QStringLiteral("Konto"), 3, nullptr, false);
    EXPECT_EQ(r.result, -1);
    ASSERT_GE(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains("Konto-Format-Datei 3")) << prompts.shown[0].text.toStdString();
    ASSERT_EQ(prompts.panels.size(), 1u);
    EXPECT_EQ(prompts.panels[0].title, QStringLiteral("Konto-Format auswählen"));
    prompts.expectMessage();
    EXPECT_EQ(place_row("#K", missingReport, 61, -1), -1);
    EXPECT_EQ(rows.size(), 0);
}

TEST_F(LayoutEngine, AChosenFormFileIsReadAsRtf)
{
    const QString chosen = dataFolder() + "Neu.Form";
    QFile f(chosen);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(writeRtf(formText(QStringLiteral("#KAus der Datei"))));
    f.close();
    prompts.expectMessage();
    prompts.choosePaths({chosen});
    LoadFormatResult r = loadFormat(rows, dataFolder() + "fehlt.Form", QStringLiteral("Gewinn"), -1, nullptr, false);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.chosenPath, chosen);
    EXPECT_EQ(tavo.formatPath, chosen);
    ASSERT_EQ(place_row("#K", missingReport, 61, -1), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"Aus der Datei"}));
}

// The result is the column after the field, start plus width: 3 + 4 = 7 and 100 + 2 = 102, the
// latter even for a null text. The buffer is filled up with blanks and here grows to 64 and then
// 128 characters.
TEST_F(LayoutEngine, PutAtColumnPadsAndReplaces)
{
    QString buffer;
    EXPECT_EQ(putAtColumn(buffer, 3, 4, QStringLiteral("abcd")), 7);
    EXPECT_EQ(buffer.size(), 64);
    EXPECT_EQ(buffer.left(8), QStringLiteral("   abcd "));
    EXPECT_EQ(putAtColumn(buffer, 100, 2, QString()), 102);
    EXPECT_EQ(buffer.size(), 128);
}

TEST_F(LayoutEngine, GuardsPutTheSwitchesBack)
{
    start(QStringLiteral("#DZeile\n"));
    {
        SuppressOutputGuard quiet;
        EXPECT_EQ(place_row("#D", missingReport, 61, -1), 0);
        EXPECT_EQ(placeText(formText("x"), "#D", 61, -1), 0);
        {
            TextOutGuard out;
            EXPECT_EQ(tavo.textOut, &out.text());
        }
        EXPECT_EQ(tavo.textOut, nullptr);
    }
    EXPECT_FALSE(lay.suppressOutput);
    EXPECT_EQ(rows.size(), 0);
    EXPECT_EQ(place_row("#D", missingReport, 61, -1), 0);
    EXPECT_EQ(rows.size(), 1);

    // A run that starts does not inherit the state of the one before.
    lay.runningTotal = 500;
    lay.lineText = QStringLiteral("alt");
    lay.textColumns = 9;
    {
        // Outside mail mode the #P2 line would reserve 12 points. The values set above have to be
        // gone after start, whichever mode it runs in.
        MailTextModeGuard mail;
        start(QStringLiteral("#P2Fuss\n#DZeile\n"));
        EXPECT_EQ(footerHeight(), 0.0) << "a mail text measures no feet";
    }
    EXPECT_FALSE(lay.mailTextMode);
    EXPECT_EQ(lay.runningTotal, 0);
    EXPECT_TRUE(lay.lineText.isNull());
    EXPECT_EQ(lay.textColumns, 0);
}

// The text comes in Courier, the placeholder of the line in Times-Bold. The rows have to take the
// font of the placeholder, on the continued row as well as on the first.
TEST_F(LayoutEngine, WrappedTextInTheFontOfTheLine)
{
    TestFamily family;
    RichText line = formText(QStringLiteral("#T"));
    line.append(QStringLiteral("<TINFOFIX>"), fontAttributes(QStringLiteral("Times-Bold"), 12));
    form = line;
    ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
    RichText info;
    info.append(QStringLiteral("eins zwei drei vier fuenf"), fontAttributes(QStringLiteral("Courier"), 9));
    ASSERT_EQ(placeText(info, "#T", 63, -1), 0);
    EXPECT_EQ(rowTexts(rows), QStringList({"eins zwei drei ", "vier fuenf"}));
    for (const LayoutRow& r : rows.rows) {
        ASSERT_EQ(r.items.size(), 1u);
        EXPECT_EQ(fontOf(attributesAt(r.items[0].text, 0))->name, QStringLiteral("Times-Bold")) << "the line's font, not the text's";
    }
}
