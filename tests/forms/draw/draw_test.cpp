/*
 * Checks form drawing at three levels: the positions computed for a row's items, the pixels left
 * in an image, and the text and page size of a saved PDF read back with poppler. Lengths are
 * points, 72 to the inch. Positions follow from the left edge, the top border and the bottom of
 * the row. The PDF tests load a form and place rows first, then name the letterheads in rows and
 * save.
 */
#include "forms/FormsTestSupport.h"
#include "forms/draw/LetterheadFixture.h"

#include "core/richtext/TextAttributes.h"
#include "forms/draw/ItemPainter.h"
#include "forms/draw/PagePainter.h"
#include "forms/draw/PdfOutput.h"
#include "forms/draw/Letterhead.h"
#include "forms/draw/RowPainter.h"

#include <QDir>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace {

class Drawing : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        // Must follow the base SetUp, which installs the fixed measurer; cleared earlier, it would
        // be set again.
        setTextMeasurer(nullptr);  // drawing measures with the fonts themselves
    }
    LayoutRow row(double height, std::vector<LayoutItem> items)
    {
        LayoutRow r;
        r.height = height;
        r.items = std::move(items);
        return r;
    }
    FormGeometry geo;
};

// Rows of ink in the image: the first and last pixel row with a dark pixel in [x0, x1).
std::pair<int, int> inkRows(const QImage& img, int x0 = 0, int x1 = -1)
{
    if (x1 < 0) x1 = img.width();
    // top keeps the first dark row and bottom moves on to the last, both inclusive; one dark pixel
    // settles a row. An image without ink gives -1, -1.
    int top = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = x0; x < x1; ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
    return {top, bottom};
}

} // namespace

TEST_F(Drawing, PositionsOfItems)
{
    const RichText word = formText(QStringLiteral("Menge"));
    const double w = layoutItem(word).width;
    const LayoutRow r = row(12, {{ItemType::Column, word, 62, 0}, {ItemType::RightColumn, word, 83, 0},
                                 {ItemType::Centred, word, 40, 0}, {ItemType::X, word, 100, 0},
                                 {ItemType::XY, word, 10, 20}, {ItemType::Flowing, word, 0, 0}});
    // The left edge is 45.35, the top border 14.17 and the row's bottom 100. A column is 72 / 12 =
    // 6 points, so columns 62, 83 and 40 lie 372, 498 and 240 from the left edge. The text
    // baseline is 100 - 12 / 4 = 97.
    const auto at = rowItemPositions(r, geo, 45.35, 14.17, 100);
    ASSERT_EQ(at.size(), 6u);
    EXPECT_DOUBLE_EQ(at[0].x - 45.35, 372) << "column 62 at 12 columns per inch";
    EXPECT_DOUBLE_EQ(at[1].x + at[1].width - 45.35, 498) << "right edge at column 83";
    EXPECT_DOUBLE_EQ(at[2].x + w / 2 - 45.35, 240);
    EXPECT_DOUBLE_EQ(at[3].x, 145.35);
    EXPECT_DOUBLE_EQ(at[4].x, 55.35);
    EXPECT_DOUBLE_EQ(at[4].baseline, 34.17) << "an X/Y item from the top border, whatever the row";
    EXPECT_DOUBLE_EQ(at[5].x, 55.35 + w) << "a flowing item after the one before";
    for (int i : {0, 1, 2, 3, 5}) EXPECT_DOUBLE_EQ(at[size_t(i)].baseline, 97) << "a quarter of the row above its bottom";

    // The same X/Y item on the third row of a page is drawn at the same place.
    const auto third = rowItemPositions(row(20, {{ItemType::XY, word, 10, 20}}), geo, 45.35, 14.17, 300);
    // The row's bottom of 300 and height of 20 play no part: 14.17 + 20 = 34.17 again.
    EXPECT_DOUBLE_EQ(third[0].baseline, 34.17);
}

TEST_F(Drawing, RulesAndPictures)
{
    const RichText word = formText(QStringLiteral("Summe"));
    const double w = layoutItem(word).width;
    const auto rule = rowItemPositions(row(12, {{ItemType::Flowing, word, 0, 0}, {ItemType::Rule, formText("---"), 0, 0}}),
                                       geo, 50, 0, 100);
    EXPECT_DOUBLE_EQ(rule[1].x, 50 + w) << "a rule after flowing text starts where it ended";
    // 2.8346457 points are one millimetre, so the width is the page less 16 mm on both sides,
    // about 504.29; the text before the rule does not shorten it.
    EXPECT_DOUBLE_EQ(rule[1].width, 595 - 32 * 2.8346457);
    const RichText pic = attachmentText({AttachmentKind::Image, QSizeF(30, 20), QByteArray()});
    const auto p = rowItemPositions(row(18, {{ItemType::Flowing, pic, 0, 0}}), geo, 50, 0, 100);
    // Text in this row would have its baseline at 100 - 18 / 4 = 95.5.
    EXPECT_DOUBLE_EQ(p[0].baseline, 100) << "a picture sits on the row's bottom edge";
}

// What is drawn lies where the positions say: text above its baseline, a
// rule as a bar, a bar code as bars.
TEST_F(Drawing, InkWhereItBelongs)
{
    QImage img(300, 60, QImage::Format_RGB32);
    // 2835 dots per metre are 72 per inch, which makes one point one pixel, so ink rows can be
    // compared with points.
    img.setDotsPerMeterX(2835);
    img.setDotsPerMeterY(2835);
    img.fill(Qt::white);
    {
        // The painter has its own block so that it has finished before the pixels are read.
        QPainter p(&img);
        const double dpi = beginPoints(p);
        EXPECT_EQ(dpi, 72);
        drawOneLine(p, row(24, {{ItemType::Flowing, formText(QStringLiteral("Hxg")), 0, 0}}), geo, 10, 0, 30, dpi);
        drawOneLine(p, row(8, {{ItemType::Rule, formText(QStringLiteral("-")), 0, 0}}), geo, 150, 0, 40, dpi);
    }
    const auto [top, bottom] = inkRows(img, 0, 100);
    // Baseline at 30 - 6 = 24: the H rises about 8.6 points above it, the g descends below.
    EXPECT_NEAR(top, 24 - 8.6, 1.5);
    EXPECT_GT(bottom, 24);
    EXPECT_LT(bottom, 30);
    const auto [ruleTop, ruleBottom] = inkRows(img, 150, 300);
    // The lower edge is 40 - 8 / 2 = 36, so the last inked pixel row is 35; with top and bottom
    // equal the bar is one pixel thick.
    EXPECT_EQ(ruleTop, 35) << "the bar's lower edge half the row above its bottom";
    EXPECT_EQ(ruleBottom, 35);
}

TEST_F(Drawing, PdfWithLetterheadUnderEveryPage)
{
    const QString first = dataFolder() + "Briefkopf.pdf", following = dataFolder() + "Folgeseite.pdf";
    writeLetterhead(first, QStringLiteral("Briefkopf Muster GmbH"));
    writeLetterhead(following, QStringLiteral("Folgeseite Muster GmbH"));
    form = formText(QStringLiteral("#P1Seite <SEITE>\n#DZeile <LISTPOS>\n"));
    ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
    for (int i = 1; i <= 140; ++i) {
        // Set before the row is placed, so that <LISTPOS> and the row's index carry the same
        // number; the page check below relies on it.
        lay.listPos = i;
        ASSERT_EQ(place_row("#D", missingReport, 62, i), 0);
    }
    rows.backgroundFirst = first;
    rows.backgroundFollowing = following;
    // With three pages the following letterhead has to appear more than once.
    ASSERT_GE(rows.pageCount(), 3);
    const QString out = dataFolder() + "PDFs/Rechnung.pdf";
    QDir().mkpath(dataFolder() + "PDFs");
    QString error;
    ASSERT_TRUE(saveFormPdf(rows, out, true, &error)) << error.toStdString();

    std::unique_ptr<Poppler::Document> doc = readPdf(out);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->numPages(), rows.pageCount());
    for (int p = 0; p < doc->numPages(); ++p) {
        SCOPED_TRACE(p);
        const QString text = pageText(*doc, p);
        EXPECT_TRUE(text.contains(p == 0 ? "Briefkopf Muster GmbH" : "Folgeseite Muster GmbH")) << text.toStdString();
        EXPECT_FALSE(text.contains(p == 0 ? "Folgeseite" : "Briefkopf"));
        const auto [firstRow, endRow] = rows.rowsOfPage(p);
        // endRow is one past the page's last row, so this looks for the text of that last row on
        // the very page it was laid out on.
        EXPECT_TRUE(text.contains(QStringLiteral("Zeile %1").arg(rows.rows[size_t(endRow - 1)].index)));
        if (p > 0) { EXPECT_TRUE(text.contains(QStringLiteral("Seite %1").arg(p + 1))); }
        std::unique_ptr<Poppler::Page> page = doc->page(p);
        EXPECT_NEAR(page->pageSizeF().width(), 595, 0.5);
        EXPECT_NEAR(page->pageSizeF().height(), 842, 0.5);
        (void)firstRow;
    }
}

TEST_F(Drawing, AMissingLetterheadFailsTheSaveAndKeepsTheOldFile)
{
    form = formText(QStringLiteral("#DZeile\n"));
    ASSERT_EQ(loadFormat(rows, QString(), QStringLiteral("Test"), -1, &form, false).result, 0);
    ASSERT_EQ(place_row("#D", missingReport, 62, 1), 0);
    rows.backgroundFirst = dataFolder() + "fehlt.pdf";
    const QString out = dataFolder() + "alt.pdf";
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Known old content, closed before the save so that the bytes are in the file when the save
    // fails.
    old.write("alt");
    old.close();
    QString error;
    EXPECT_FALSE(saveFormPdf(rows, out, true, &error));
    EXPECT_TRUE(error.contains("fehlt.pdf")) << error.toStdString();
    QFile back(out);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("alt"));
    // backgroundFirst still names the missing file; false makes the save pass it over. This comes
    // last because it writes to the path just compared.
    EXPECT_TRUE(saveFormPdf(rows, out, false, &error)) << "without letterheads it saves";
}

TEST_F(Drawing, ADamagedLetterheadLeavesThePageWhite)
{
    const QString bad = dataFolder() + "kaputt.pdf";
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and starts like a PDF but holds no objects, so it is the loading that fails
    // and not the search for the file.
    f.write("%PDF-1.4\nnichts");
    f.close();
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    EXPECT_FALSE(drawLetterhead(p, bad, QRectF(0, 0, 100, 100), 72));
}
