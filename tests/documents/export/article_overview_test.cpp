/*
 * Checks the printed overview of one article over a selection of documents. The test builds three
 * documents, lays the overview out while a TextOutGuard is in place, and compares the collected
 * text line by line, so column positions count as much as values. Stock is carried from one
 * printed document to the next, which makes the order of the lines part of the result.
 */
#include "documents/export/ExportFixture.h"

#include "core/richtext/TextAttributes.h"
#include "documents/export/ArticleOverview.h"
#include "forms/layout/RunGuards.h"

#include <gtest/gtest.h>

namespace {
class ArticleOverview : public ExportFixture {};
} // namespace

TEST_F(ArticleOverview, EachDocumentWithTheArticleShowsItsQuantityAndTheStockLeft)
{
    // Quantities are in hundredths: the stock of 10000 is printed as 100.
    Dict screw = article(QStringLiteral("Schraube M8"), 119, 2, 0, 10000);
    dicSetString(screw, KEY("ArtklNr"), QStringLiteral("S-8"));
    const Dict drill = article(QStringLiteral("Bohrmaschine"), 11900);
    const Dict c = customer(QStringLiteral("Kunde"));
    const int first = documentOf(c, FaktKind::bestaetigung, {{FaktKind::bestaetigung, day(2024, 3, 1)}}, 11);
    lines(first).append(Value(line(screw, 300, 119)));
    lines(first).append(Value(line(drill, 100, 11900)));
    lines(first).append(Value(line(screw, 200, 119)));
    // Has only the drill, so it gets no line in the overview and leaves the screw's stock alone.
    const int without = documentOf(c, FaktKind::bestaetigung, {{FaktKind::bestaetigung, day(2024, 3, 2)}}, 12);
    lines(without).append(Value(line(drill, 100, 11900)));
    const int third = documentOf(c, FaktKind::bestaetigung, {{FaktKind::bestaetigung, day(2024, 3, 3)}}, 13);
    lines(third).append(Value(line(screw, 1200, 119)));

    TextOutGuard text;
    // The selection is passed out of order, but the lines come out as 11, then 13. The result 2
    // counts the documents shown, not the three passed in.
    EXPECT_EQ(layoutArticleOverview(docs(), {third, without, first}, screw, rows), 2);
    const QStringList out = text.text().split('\n');
    ASSERT_EQ(out.size(), 7) << text.text().toStdString();
    EXPECT_EQ(out[0], QStringLiteral("Schraube M8      Nr: S-8      Lagerstand: 100"));
    EXPECT_EQ(out[1], QString());
    EXPECT_TRUE(out[2].startsWith(QStringLiteral("Bestätigungsdatum"))) << out[2].toStdString();
    EXPECT_EQ(out[2].indexOf(QStringLiteral("Faktur")), 17);
    EXPECT_EQ(out[2].indexOf(QStringLiteral("Stückzahl")), 30);
    // Date, number right at 29, quantity at 38 and the stock left at 50; each
    // document counts its own lines only.
    EXPECT_EQ(out[3], QStringLiteral("01.03.24%1%2%3").arg("11", 29 - 8).arg("5", 38 - 29).arg("95", 50 - 38));
    // Continues from the line before: 95 - 12 = 83.
    EXPECT_EQ(out[4], QStringLiteral("03.03.24%1%2%3").arg("13", 29 - 8).arg("12", 38 - 29).arg("83", 50 - 38));
    EXPECT_EQ(out[5], QString());
    EXPECT_EQ(rows.pageCount(), 1);

    // The overview is set in Helvetica 11.
    const std::optional<FontChoice> font = fontOf(articleOverviewFormText().runs().front().attributes);
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->name, QStringLiteral("Helvetica"));
    EXPECT_EQ(font->size, 11.0);
}
