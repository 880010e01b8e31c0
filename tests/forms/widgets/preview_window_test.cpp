/*
 * Lays out small invoices, opens them in the preview window and compares its canvas with page
 * geometry, letterhead colours and the PDF made from the same rows. The fixture writes two
 * letterhead files whose coloured bars tell the first page from the following ones, and layOut()
 * fills the rows that openGraphicWindow() then shows. Layout therefore has to come before the
 * window. Printing goes through scripted panels that turn the printer into a PDF writer, so its
 * result can be read back. Positions are given in points and scaled by the view's resolution.
 */
#include "forms/FormsTestSupport.h"
#include "forms/draw/LetterheadFixture.h"

#include "forms/draw/PdfOutput.h"
#include "forms/layout/RunGuards.h"
#include "forms/widgets/ClGraphic.h"
#include "forms/widgets/ClGraphicView.h"
#include "forms/widgets/PrintPanels.h"
#include "forms/widgets/PrintSettings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Print panels that answer from the script; "printing" writes a PDF file.
class ScriptedPrintPanels : public PrintPanels {
public:
    // Notes the copy count the printer arrives with before answering, which shows the settings the
    // panel starts from. A refusal returns before the printer is changed, as a cancelled panel
    // would.
    bool print(QPrinter& printer, QWidget*) override
    {
        ++shown;
        seenCopies = printer.copyCount();
        if (!accept) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setCopyCount(copies);
        return true;
    }
    // Accepting switches to Letter, a size that differs from the A4 the tests lay out on, so a
    // page setup without effect would be noticed.
    bool pageSetup(QPrinter& printer, QWidget*) override
    {
        ++shown;
        if (!accept) return false;
        printer.setPageSize(QPageSize(QPageSize::Letter));
        return true;
    }
    bool accept = true;
    int shown = 0, copies = 1, seenCopies = 0;
    QString output;
};

// A line of text at the top of an A4 page and a bar in its own colour below the printable area.
void writeColouredLetterhead(const QString& path, const QColor& colour, const QString& text)
{
    QPdfWriter w(path);
    // At 72 dots per inch one painter unit is one point, so the coordinates below are page
    // positions in points on a sheet of 595 by 842.
    w.setResolution(72);
    w.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the painter's origin is the corner of the paper, which the bar needs to land
    // where the tests look for it.
    w.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter p(&w);
    // Covers 400 to 550 across and 800 to 820 down. The tests sample its centre, 475 by 810.
    p.fillRect(QRectF(400, 800, 150, 20), colour);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(9);
    p.setFont(f);
    p.drawText(QPointF(300, 50), text);
}

// Gives each test fresh print settings, scripted panels and two letterheads: red for the first
// page, blue for the following ones.
class PreviewWindow : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        setTextMeasurer(nullptr);
        setPrintPanels(&panels);
        // The kept settings outlive a single window, so copies left by an earlier test would
        // otherwise change what the panel starts with.
        keptPrintSettings() = PrintSettings();
        first = dataFolder() + "Seite1.pdf";
        following = dataFolder() + "Folgeseiten.pdf";
        writeColouredLetterhead(first, Qt::red, QStringLiteral("Muster GmbH · Hauptstraße 12 · 12345 Musterstadt"));
        writeColouredLetterhead(following, Qt::blue, QStringLiteral("Muster GmbH"));
    }
    void TearDown() override
    {
        setPrintPanels(nullptr);
        FormsFixture::TearDown();
    }
    // An invoice-like form over `lines` lines.
    void layOut(int lines)
    {
        prefSetObject(KEY("OwnerFirma"), Value("Muster GmbH"));
        // The test places #K, #L, #D and #Z rows itself. #P1 and #P2 are left to the page breaks,
        // which is why "Seite 2" on the second page shows that a break placed its row. #K, #L and
        // #Z have one rule each, giving three on an invoice that fits one page.
        form = formText(QStringLiteral(
            "#K\n#K\n#K\n#K<LNAME1>\n#KRechnung<\"Seite\",R75> <SEITE>\n#K<HR>\n"
            "#L<\"Pos\",0><\"Bezeichnung\",6><\"Menge\",R62><\"Preis\",R83>\n#L<HR>\n"
            "#P1<LNAME1><\"Seite\",R75> <SEITE>\n#P1<HR>\n#P2<HR>\n#P2<\"Übertrag folgt\",R83>\n"
            "#D<LISTPOS,0><\"Artikel mit einer Bezeichnung\",6><\"2\",R62><\"19,90\",R83>\n"
            "#Z<HR>\n#ZSumme<\"39,80\",R83>\n"));
        ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Rechnung"), -1, &form, false).result, 0);
        ASSERT_EQ(place_row("#K", missingReport, 61, -1), 0);
        ASSERT_EQ(place_row("#L", missingReport, 61, -1), 0);
        for (int i = 1; i <= lines; ++i) {
            // Set before the row is placed, because LISTPOS in the #D row takes the position from
            // here.
            lay.listPos = i;
            ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
        }
        ASSERT_EQ(place_row("#Z", missingReport, 61, -1), 0);
        // Names the two files on the rows; whether they are drawn is decided by the last argument
        // of openGraphicWindow().
        rows.backgroundFirst = first;
        rows.backgroundFollowing = following;
    }
    ScriptedPrintPanels panels;
    QString first, following;
};

QImage canvasImage(ClGraphicView* v)
{
    // grab() renders the whole widget, including pages scrolled out of sight, so pixels of later
    // pages can be read without scrolling.
    return v->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool inked(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 140; }

// The share of inked pixels of a that have ink of b within r pixels.
double inkCovered(const QImage& a, const QImage& b, int r)
{
    int64_t ink = 0, covered = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inked(a, x, y)) continue;
            ++ink;
            bool found = false;
            // Searches a square around the pixel, 5 by 5 for r = 2, and stops at the first hit.
            for (int dy = -r; dy <= r && !found; ++dy)
                for (int dx = -r; dx <= r && !found; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // The bounds are tested first, so b is not read outside its area when the
                    // pixel lies near an edge.
                    found = xx >= 0 && yy >= 0 && xx < b.width() && yy < b.height() && inked(b, xx, yy);
                }
            covered += found;
        }
    // An image without ink gives 0, so two blank pages fail the comparison. The measure goes one
    // way and misses extra ink in b, so callers run it in both directions.
    return ink ? double(covered) / double(ink) : 0.0;
}

// Pixel rows (the top of each run) where ink crosses most of the page: the rules.
std::vector<int> ruleRows(const QImage& img)
{
    std::vector<int> rows;
    bool inRule = false;
    for (int y = 0; y < img.height(); ++y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 220;  // a rule may be drawn smoothed
        // At 96 dpi an A4 page is 793 pixels wide, so a row counts from 476 inked pixels on. Lines
        // of text stay below that.
        const bool rule = n > img.width() * 0.6;
        // Records just the first row of a run, so a rule two pixels thick counts once.
        if (rule && !inRule) rows.push_back(y);
        inRule = rule;
    }
    return rows;
}

// Pictures of what the tests saw, for a person to look at: set TAVOLIN_TEST_SHOTS to a folder.
void keepShot(const QImage& img, const QString& name)
{
    const QString folder = qEnvironmentVariable("TAVOLIN_TEST_SHOTS");
    if (!folder.isEmpty()) img.save(folder + QLatin1Char('/') + name);
}

// Allows a difference of up to 39 in each channel, for smoothing and colour conversion: a red
// value of 216 still passes as 255, 215 does not.
bool isColour(QRgb px, const QColor& c) { return std::abs(qRed(px) - c.red()) < 40 && std::abs(qGreen(px) - c.green()) < 40 && std::abs(qBlue(px) - c.blue()) < 40; }

} // namespace

TEST_F(PreviewWindow, PagesOneBelowTheOtherWithTheirLetterheads)
{
    layOut(120);
    ASSERT_EQ(rows.pageCount(), 3);
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Rechnung 4711"), true);
    w->showWindow(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Rechnung 4711"));
    ClGraphicView* v = w->graphicView();
    const double k = v->logicalDpiY() / 72.0;
    // Each page height is rounded before it is multiplied. At 96 dpi 842 points become 1123 pixels
    // and three pages 3369, while rounding the total would give 3368.
    EXPECT_EQ(v->height(), 3 * std::lround(842 * k)) << "three paper heights";
    EXPECT_EQ(v->width(), std::lround(595 * k));
    const QImage img = canvasImage(v);
    keepShot(img, QStringLiteral("preview.png"));
    keepShot(w->grab().toImage(), QStringLiteral("window.png"));
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QRect page = v->pageRect(p);
        EXPECT_EQ(page.top(), p * std::lround(842 * k)) << "page 1 at the top";
        // The centre of the letterhead's bar, offset by the top of the page: red on the first
        // page, blue on the others.
        const QRgb bar = img.pixel(int(475 * k), page.top() + int(810 * k));
        EXPECT_TRUE(isColour(bar, p == 0 ? QColor(Qt::red) : QColor(Qt::blue))) << std::hex << bar;
    }
    // Without letterheads the pages are white there.
    ClGraphic* plain = openGraphicWindow(rows, QStringLiteral("Ohne"), false);
    EXPECT_TRUE(isColour(canvasImage(plain->graphicView()).pixel(int(475 * k), int(810 * k)), Qt::white));
    plain->close();
    w->close();
}

// The preview shows what the PDF holds: the same ink in the same places.
TEST_F(PreviewWindow, PreviewMatchesTheSavedPdfPage)
{
    // Twenty lines stay on one page, so the sum and its rule are on the page that is compared.
    layOut(20);
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Rechnung"), true);
    const QString pdf = dataFolder() + "Rechnung.pdf";
    ASSERT_TRUE(w->savePDF(pdf));
    ClGraphicView* v = w->graphicView();
    const QImage shown = canvasImage(v).copy(v->pageRect(0));
    std::unique_ptr<Poppler::Document> doc = readPdf(pdf);
    ASSERT_TRUE(doc);
    doc->setRenderHint(Poppler::Document::Antialiasing, true);
    doc->setRenderHint(Poppler::Document::TextAntialiasing, true);
    // Rendered at the view's own resolution, so both images have the same size and can be compared
    // by coordinates.
    const QImage printed = doc->page(0)->renderToImage(v->logicalDpiX(), v->logicalDpiY()).convertToFormat(QImage::Format_RGB32);
    keepShot(shown, QStringLiteral("grab.png"));
    keepShot(printed, QStringLiteral("pdf.png"));
    ASSERT_EQ(shown.size(), printed.size());
    // Every inked pixel of one has ink of the other within two pixels: the
    // same texts, rules and letterhead in the same places.
    EXPECT_GT(inkCovered(shown, printed, 2), 0.995);
    EXPECT_GT(inkCovered(printed, shown, 2), 0.995);
    // The rules lie on the same pixel rows.
    EXPECT_EQ(ruleRows(shown).size(), 3u) << "under the head, under the headings, above the sum";
    const auto ra = ruleRows(shown), rb = ruleRows(printed);
    ASSERT_EQ(ra.size(), rb.size());
    // One pixel of difference is allowed, as the two renderers may round a rule to neighbouring
    // rows.
    for (size_t i = 0; i < ra.size(); ++i) EXPECT_NEAR(ra[i], rb[i], 1);
    const QString text = pageText(*doc, 0);
    EXPECT_TRUE(text.contains("Muster GmbH · Hauptstraße 12")) << "the letterhead's text";
    EXPECT_TRUE(text.contains("Artikel mit einer Bezeichnung"));
    w->close();
}

TEST_F(PreviewWindow, PrintingGivesOneSheetPerPageAndKeepsItsSettings)
{
    layOut(120);
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Rechnung"), true);
    panels.output = dataFolder() + "gedruckt.pdf";
    panels.copies = 2;
    ASSERT_TRUE(w->printView(true));
    std::unique_ptr<Poppler::Document> doc = readPdf(panels.output);
    ASSERT_TRUE(doc);
    // Two copies do not double the pages in the file; the count is a printer setting.
    EXPECT_EQ(doc->numPages(), 3);
    EXPECT_TRUE(pageText(*doc, 1).contains("Seite 2"));
    EXPECT_EQ(keptPrintSettings().copies, 2);

    // A cancelled panel prints nothing and keeps what the last print used.
    panels.accept = false;
    // Differs from the kept 2, so a cancelled panel that still stored its answer would show.
    panels.copies = 5;
    EXPECT_FALSE(w->printView(true));
    EXPECT_EQ(panels.seenCopies, 2) << "the panel starts from the kept settings";
    EXPECT_EQ(keptPrintSettings().copies, 2);

    // After a page setup the next print starts from the shared settings.
    panels.accept = true;
    ASSERT_TRUE(runPageSetup(w));
    EXPECT_NEAR(g.paperWidth, 612, 0.5) << "Letter";
    // The last print kept 2 copies; after the page setup that is set aside and the count is 1
    // again.
    EXPECT_EQ(printSettingsForNextPrint().copies, 1);
    // Puts the paper size back to A4, because the page setup has left Letter in it.
    g.paperWidth = 595;
    g.paperHeight = 842;
    w->close();
}

TEST_F(PreviewWindow, ZoomScalesCanvasAndLetterheads)
{
    {
        // The zoom holds for the layout alone. The window is opened after it has gone back to 1.0
        // and must still be 1.5 times as wide, so the factor has to travel with the rows.
        FormZoomGuard zoom(1.5);
        layOut(3);
    }
    EXPECT_EQ(tavo.formZoom, 1.0) << "the guard puts the zoom back";
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Zoom"), true);
    ClGraphicView* v = w->graphicView();
    const double k = v->logicalDpiY() / 72.0;
    // 595 points times 1.5 are 892.5, or 1190 pixels at 96 dpi.
    EXPECT_EQ(v->width(), std::lround(595 * 1.5 * k));
    const QImage img = canvasImage(v);
    EXPECT_TRUE(isColour(img.pixel(int(475 * 1.5 * k), int(810 * 1.5 * k)), Qt::red)) << "the letterhead grows with the page";
    w->close();
}

TEST_F(PreviewWindow, KeysScrollThePages)
{
    layOut(120);
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Tasten"), false);
    // Much lower than three pages, so the scroll bar has a range. With a maximum of 0 both checks
    // would pass without any scrolling.
    w->resize(800, 600);
    w->showWindow(true);
    QScrollBar* bar = w->scrollView()->verticalScrollBar();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // Sent straight to the window and handled before the call returns, so the test needs neither
    // keyboard focus nor an event loop.
    QApplication::sendEvent(w, &end);
    EXPECT_EQ(bar->value(), bar->maximum());
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    QApplication::sendEvent(w, &home);
    EXPECT_EQ(bar->value(), 0);
    w->close();
}

TEST_F(PreviewWindow, AnyPageOfALongOutputDrawsQuickly)
{
    form = formText(QStringLiteral("#P1<\"Kopf\",0> <SEITE>\n#D<LISTPOS,0><\"Artikel\",6><\"2\",R62><\"19,90\",R83>\n"));
    ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Liste"), -1, &form, false).result, 0);
    // Runs until there are more than 500 pages, so index 499 exists. The limit of 32000 rows ends
    // the loop should the page count stop growing.
    for (int i = 0; i < 500 * 64 && rows.pageCount() <= 500; ++i) {
        lay.listPos = i;
        ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    }
    ClGraphic* w = openGraphicWindow(rows, QStringLiteral("Lang"), false);
    ClGraphicView* v = w->graphicView();
    QImage img(v->pageRect(0).size(), QImage::Format_RGB32);
    QPainter p(&img);
    // Moves the top of page 500 to the origin, because drawPage() draws at the page's place on the
    // long canvas and the image is one page high.
    p.translate(0, -v->pageRect(499).top());
    v->drawPage(p, 499);  // warm the fonts
    QElapsedTimer t;
    t.start();
    // The second drawing is the one timed, so loading fonts does not count.
    v->drawPage(p, 499);
    EXPECT_LT(t.elapsed(), 200) << "one page among 500 (the benchmark holds the real figure)";
    w->close();
}
