/*
 * Tests the reading of the semicolon-separated shop catalogue and its use when an order file is
 * imported. The first two tests give readShopCatalogue texts directly, one correct with many
 * variations and a table of bad ones. The last goes through ShopOrderImport and the file in the
 * data folder: a missing catalogue is written as a skeleton, a filled one yields a document, and a
 * bad row stops the import. These steps build on each other, as the text of the skeleton is reused
 * for the later catalogues.
 */
#include "documents/shop/ShopFixture.h"

#include "articles/functions/ArticleLookups.h"
#include "documents/shop/ShopCatalogue.h"

#include <QFile>
#include <gtest/gtest.h>

// The firm's catalogue of the order-file variant, in the company folder.
namespace {
// Seven fields, which is also the most a row may have. Rows may be shorter, as the tests below
// show.
const QByteArray header =
    "Tabelle;Text;Verarbeitung;Artikel-Nr.;Weitere Artikel-Nr. 1;Weitere Artikel-Nr. 2;Weitere Artikel-Nr. 3\n";

class ShopCatalogue : public ShopFixture {
protected:
    // The name is appended directly, so dataFolder() has to end with a separator.
    QString path() const { return dataFolder() + QStringLiteral("Shop-Katalog.csv"); }
    void write(const QByteArray& data)
    {
        QFile f(path());
        // A failed assertion leaves this helper but not the calling test, which goes on with the
        // old file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
};
} // namespace

TEST_F(ShopCatalogue, EveryTableIsReadIntoTheConfiguration)
{
    // The text mixes what an editor or spreadsheet may leave behind: a byte-order mark, both kinds
    // of line ends, an empty line, comments before and after the header, blanks around a field,
    // and rows without their trailing fields.
    const QByteArray text = "\xEF\xBB\xBF# Kommentar; mit Feldern;;\r\n" + header
        + "Produkt;Banner;Digitaldruck;P-1;F-1;F-2;\r\n"
          "Produkt; Banner ;;P-2;;;\n"
          "\n"
          "Hintergrund;weiß;;H-1\n"
          "Zusatzoption;\"Laminat \"\"matt\"\"; robust\";;Z-1;;;\n"
          "Befestigung;Ösen;;O-1;;;\n"
          "Rückseite;bedruckt;;R-1;;;\n"
          "# weiter unten auch ein Kommentar\n"
          "Staffeltrenner;;;SEP;;;\n"
          "Versand;;;V-1;;;\n"
          "Haupttext;Format %2 x %1 mm;;;;;\n";
    QString error;
    const std::optional<ShopProducts> p = readShopCatalogue(text, &error);
    ASSERT_TRUE(p) << error.toStdString();
    ASSERT_EQ(p->products.size(), 2u);
    EXPECT_EQ(p->products[0].type, QStringLiteral("Banner"));
    EXPECT_EQ(p->products[0].processing, QStringLiteral("Digitaldruck"));
    EXPECT_EQ(p->products[0].mainNr, QStringLiteral("P-1"));
    // The empty third field for further numbers adds no entry to the list.
    EXPECT_EQ(p->products[0].furtherNrs, (QStringList{QStringLiteral("F-1"), QStringLiteral("F-2")}));
    // The same type may appear twice if the processing differs, here Digitaldruck and none. The
    // blanks around the name are gone.
    EXPECT_EQ(p->products[1].type, QStringLiteral("Banner"));
    EXPECT_TRUE(p->products[1].processing.isEmpty());
    EXPECT_TRUE(p->products[1].furtherNrs.isEmpty());
    ASSERT_EQ(p->hintergrund.size(), 1u);
    EXPECT_EQ(p->hintergrund[0].text, QStringLiteral("weiß"));
    ASSERT_EQ(p->zusatzoption.size(), 1u);
    // Within quotes a semicolon belongs to the text and a doubled quote stands for a single one.
    EXPECT_EQ(p->zusatzoption[0].text, QStringLiteral("Laminat \"matt\"; robust"));
    EXPECT_EQ(p->zusatzoption[0].nr, QStringLiteral("Z-1"));
    ASSERT_EQ(p->befestigung.size(), 1u);
    ASSERT_EQ(p->rueckseite.size(), 1u);
    EXPECT_EQ(p->rueckseite[0].nr, QStringLiteral("R-1"));
    EXPECT_EQ(p->separatorNr, QStringLiteral("SEP"));
    EXPECT_EQ(p->shippingNr, QStringLiteral("V-1"));
    EXPECT_EQ(p->mainText, QStringLiteral("Format %2 x %1 mm"));
}

TEST_F(ShopCatalogue, ABadRowIsNamedWithItsLineNumber)
{
    struct Case {
        QByteArray text;
        const char* expected;
    } cases[] = {
        {"Tabelle;Text\n", "Zeile 1: die Kopfzeile muss lauten"},
        {"# nur Kommentar\n", "Zeile 2: die Kopfzeile fehlt"},
        {header + "Produkt;Banner;;;;;\n", "Zeile 2: ein Produkt braucht"},
        {header + "Produkt;A;B;P-1\nProdukt;A;B;P-2\n", "Zeile 3: Type \"A\" mit Verarbeitung \"B\" steht schon"},
        {header + "Produkt;A;B;P-1;1;2;3;4\n", "Zeile 2: die Zeile hat mehr als sieben Felder"},
        {header + "Preise;A;;P-1\n", "Zeile 2: unbekannte Tabelle \"Preise\""},
        {header + "Befestigung;Ösen;;\n", "Zeile 2: eine Option braucht"},
        {header + "Befestigung;Ösen;x;O-1\n", "Zeile 2: eine Option hat nur"},
        {header + "Versand;;;V-1\nVersand;;;V-2\n", "Zeile 3: \"Versand\" steht schon"},
        {header + "Versand;Post;;V-1\n", "Zeile 2: \"Versand\" hat nur die Artikel-Nr."},
        {header + "Haupttext;%1 x %s cm\n", "Zeile 2: im Haupttext steht nur"},
        {header + "Hintergrund;\"weiß;;H-1\n", "Zeile 2: ein Anführungszeichen"},
        {header + "Hintergrund;we\"iß;;H-1\n", "Zeile 2: ein Anführungszeichen"},
        {header + "Hintergrund;we\x01iß;;H-1\n", "Zeile 2: ein Feld enthält ein Steuerzeichen"},
        {header + "Hintergrund;\xFF;;H-1\n", "die Datei ist kein UTF-8-Text"},
        {QByteArray((1 << 20) + 1, '#'), "die Datei ist zu groß"},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(readShopCatalogue(c.text, &error).has_value()) << c.expected;
        // The file name opens the message in all cases, with or without a line number.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Shop-Katalog.csv, ")));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.expected))) << error.toStdString();
    }
}

// The first order file finds no catalogue: the skeleton is written, the firm
// is told where, nothing is imported; filled in, it makes the order's lines.
TEST_F(ShopCatalogue, TheSkeletonIsWrittenAndAFilledOneImportsAnOrderFile)
{
    // The import looks for the catalogue in the program's data folder, which must therefore be the
    // one that path() points into.
    useDataFolder(dataFolder());
    numbered("P-1", QStringLiteral("Banner"), 1000);
    numbered("O-1", QStringLiteral("Ösen"), 50);
    numbered("V-1", QStringLiteral("Versand"), 490);
    const QString order = dataFolder() + QStringLiteral("auftrag.xml");
    {
        // The inner block ends the life of the QFile, which closes it and so writes out its buffer
        // before the import reads the order.
        QFile f(order);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes C2 A0 are a no-break space. The literal is split after them because the c of
        // cm is a hexadecimal digit and would be drawn into the escape.
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><response><number>81</number><type>Banner</type>"
                "<product>Digitaldruck</product><width>200</width><height>100</height><quantity>120</quantity>"
                "<fastening>Ösen alle 50\xC2\xA0" "cm</fastening><name>Muster&lt;Eva</name>"
                "<email>eva@example.org</email></response>");
    }
    ShopOrderImport import;
    prompts.expectMessage();
    EXPECT_EQ(import.importAuftragFiles(order), -1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(path())) << prompts.shown.back().text.toStdString();
    EXPECT_EQ(docs().count(), 0);
    QFile skeleton(path());
    ASSERT_TRUE(skeleton.open(QIODevice::ReadOnly));
    const QByteArray written = skeleton.readAll();
    skeleton.close();
    QString error;
    // The skeleton must itself be a valid catalogue: it has no products and no separator, but
    // already a main text.
    const std::optional<ShopProducts> empty = readShopCatalogue(written, &error);
    ASSERT_TRUE(empty) << error.toStdString();
    EXPECT_TRUE(empty->products.empty());
    EXPECT_TRUE(empty->separatorNr.isEmpty());
    EXPECT_EQ(empty->mainText, QStringLiteral("%1 x %2 cm"));

    // replace changes its object, so it works on a copy; written is needed unchanged for the bad
    // row further down. The catalogue's small ösen still has to match the order's \"Ösen alle 50
    // cm\".
    write(QByteArray(written).replace("Versand;;;;;;", "Versand;;;V-1;;;")
          + "Produkt;Banner;Digitaldruck;P-1;;;\nBefestigung;ösen;;O-1;;;\n");
    EXPECT_EQ(import.importAuftragFiles(order), 0);
    ASSERT_EQ(docs().count(), 1);
    QStringList got;
    for (const Value& v : lines(0).items()) {
        const Dict l = v.toDict();
        const std::optional<Dict> a = findArtklByLink(*arts, dicLong(l, KEY("ArtklLink")));
        // Quantities are stored in hundredths, so 12000 is shown as 120.
        got << dicString(*a, KEY("ArtklNr")) + QLatin1Char('x') + QString::number(dicLong(l, KEY("ArtklAnzahl")) / 100);
    }
    EXPECT_EQ(got.join(QLatin1Char(' ')).toStdString(), "P-1x120 O-1x120 V-1x1");
    // The order has width 200 and height 100, so %1 of the main text takes the height and %2 the
    // width.
    EXPECT_EQ(dicAttributedString(lines(0).at(0).toDict(), KEY("FormArtklText")).text(), QStringLiteral("100 x 200 cm"));

    // A bad row stops the import before anything is read.
    write(written + "Produkt;Banner\n");
    prompts.expectMessage();
    EXPECT_EQ(import.importAuftragFiles(order), -1);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Shop-Katalog.csv, Zeile 16"))) << prompts.shown.back().text.toStdString();
    EXPECT_EQ(docs().count(), 1);
}
