/*
 * Checks the texts and colours of the article columns and the line of totals above the list. The
 * first test asks the cells for a column by name and compares the result with a table of cases,
 * then changes one field at a time to see the colour follow. The second marks articles in two
 * currencies and compares the summed line and the title.
 */
#include "articles/functions/PriceRows.h"
#include "articles/list/ArticleCells.h"
#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleInfoLine.h"
#include "articles/list/ArticleListFixture.h"
#include "core/state/Globals.h"
#include "framework/list/CellsByName.h"

#include <gtest/gtest.h>

using ArticleListCells = ArticleListFixture;

TEST_F(ArticleListCells, ColumnTexts)
{
    bool dark = false;
    // The dark flag is captured by reference, so switching it later changes the colours without
    // building the cells again.
    ArticleCells cells(*list, {}, [&dark] { return dark; });
    // Given two lines per row, the name column adds the article's info text below the name.
    ArticleCells twoLines(*list, [] { return int64_t(2); });
    auto text = [&cells](const Dict& a, const char* column) { return cellTextByName(cells, a, QString::fromLatin1(column)); };
    // A cell without a colour of its own comes back as an invalid QColor, which the checks below
    // tell apart from blue.
    auto color = [&cells](const Dict& a, const char* column) {
        return cellColorByName(cells, a, QString::fromLatin1(column)).value_or(QColor());
    };
    prefSetObject(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
    Dict a = article("Dübel|lang", "D-6");
    dicSetBool(a, KEY("Euro"), false);
    // Prices are whole hundredths: 123456 is shown as 1.234,56 and 99 as 0,99. The stock is too,
    // but drops its trailing zero, so 1250 becomes 12,5.
    setRows(a, {vkRow(123456), vkRow(99)});
    setArtklEk(a, 0, 0, 4550);
    dicSetLong(a, KEY("Bestand"), 1250);
    dicSetLong(a, KEY("Pos"), 7);
    dicSetLong(a, KEY("DataSize"), 321);
    setArtklInfoText(a, 0, RichText(QStringLiteral("Für Beton")));
    Dict sep = article("Trennlinie");
    dicSetLong(sep, KEY("FormArtklType"), 1);
    // The separator gets a price so that its empty price cell proves the type suppresses it.
    setRows(sep, {vkRow(500)});
    Dict service = article("Montage");
    dicSetLong(service, KEY("FormArtklType"), 5);
    // Two members make the type column read "Dienstleistung / 2". A bundle of the ordinary type
    // shows the bare number of members.
    service.set(KEY("ArtklBundleArray"), Value(Array{member(a, 100), member(sep, 100)}));
    Dict plainBundle = article("Set");
    plainBundle.set(KEY("ArtklBundleArray"), Value(Array{member(a, 100)}));

    struct Case {
        Dict* article;
        const char* column;
        QString text;
    } cases[] = {
        {&a, "Pos", "7"},
        {&a, "ArtklNr", "D-6"},
        {&a, "Name", "Dübel|lang"},
        {&a, "Preis", "CHF 1.234,56"},  // not the main currency: its symbol
        {&a, "VK2", "CHF 0,99"},
        {&a, "EK", "45,50"},
        {&a, "MwstIdx", "19%"},
        {&a, "Bestand", "12,5"},
        {&a, "DataSize", "321 "},
        {&a, "Image", ""},
        {&sep, "Preis", ""},  // a separator has no price
        {&sep, "Bestand", ""},
        {&sep, "FormArtklType", "Trennfeld"},
        {&service, "FormArtklType", "Dienstleistung / 2"},
        {&plainBundle, "FormArtklType", "1"},
    };
    // The "-" stands for a column the cells do not know, which would otherwise look like a cell
    // that is rightly empty.
    for (const Case& c : cases)
        EXPECT_EQ(text(*c.article, c.column).value_or("-"), c.text) << c.column;
    EXPECT_FALSE(text(a, "ChangeTime"));  // a column of every list
    EXPECT_EQ(*cellTextByName(twoLines, a, QStringLiteral("Name")), QStringLiteral("Dübel|lang\nFür Beton"));

    // Blue: the prices of net articles, the stock below its target.
    EXPECT_FALSE(color(a, "Preis").isValid());
    dicSetBool(a, KEY("Netto"), true);
    EXPECT_EQ(color(a, "Preis"), QColor(Qt::blue));
    EXPECT_EQ(color(a, "EK"), QColor(Qt::blue));
    // The stock of 1250 is now below its target of 2000.
    dicSetLong(a, KEY("SollMan"), 2000);
    EXPECT_EQ(color(a, "Bestand"), QColor(Qt::blue));
    dark = true;
    EXPECT_EQ(color(a, "Bestand"), QColor(Qt::cyan));
}

TEST_F(ArticleListCells, InfoLineSumsTheMarkedInTheMainCurrency)
{
    // Two units of the other currency make one of the main currency. Turnover is 10000 + 5000 / 2
    // = 12500, shown as 125,00; profit is 2500 + 1000 / 2 = 3000, shown as 30,00.
    prefSetDouble(KEY("EuroFaktor"), 2.0);
    prefSetObject(KEY("SymbolEuro"), Value(QStringLiteral("€")));
    g.progName = QStringLiteral("Tavolin2");
    Dict a = article("A"), b = article("B"), c = article("C");
    dicSetLong(a, KEY("Umsatz"), 10000);
    dicSetLong(a, KEY("Gewinn"), 2500);
    dicSetBool(b, KEY("Euro"), false);
    dicSetLong(b, KEY("Umsatz"), 5000);  // 50,00 in the other currency are 25,00 €
    dicSetLong(b, KEY("Gewinn"), 1000);
    dicSetLong(c, KEY("Umsatz"), 77777);  // not marked
    // The display must be computed first, as the line also counts the displayed articles.
    shown(ArticleFilter::All);
    mark(a);
    mark(b);
    const ArticleInfoLine info = articleInfoLine(*list, 2);
    EXPECT_EQ(info.text, QStringLiteral("Umsatz: € 125,00  Gewinn: € 30,00 Markiert: 2    Angezeigt: 3    Alle: 3 "));
    EXPECT_TRUE(info.title.startsWith(QStringLiteral("* Tavolin2 ")));
    EXPECT_TRUE(info.title.endsWith(QStringLiteral(" / Artikel")));
    Dict supplier = add("Holz & Co");
    // The supplier filter is set without computing the display again; the title follows it at
    // once.
    arts->context().supplierFilter = linkOf(supplier);
    EXPECT_TRUE(articleInfoLine(*list, 2).title.endsWith(QStringLiteral(" / Artikel von Holz & Co")));
}
