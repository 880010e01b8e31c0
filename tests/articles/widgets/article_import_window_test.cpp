/*
 * Runs the article imports through the real list window and checks what ends up in the article
 * store. Each test writes an import file into the data folder, queues the answers to the coming
 * prompts, and then calls the import, which works through its dialogs before it returns. The queue
 * therefore has to be filled first, in the order in which the dialogs appear. The checks cover the
 * preview with its refused lines, the charset, the separator question and a cancelled reading.
 */
#include "articles/functions/ArticleLookups.h"
#include "articles/functions/PriceRows.h"
#include "articles/import/ArticleImport.h"
#include "articles/widgets/ArticleListWindowFixture.h"
#include "contacts/widgets/ClImportPreview.h"
#include "framework/widgets/ClTrennfeld.h"
#include "support/Shots.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace {
class ArticleImportWindow : public ArticleListWindowFixture {
protected:
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        // The QFile closes when it goes out of scope, so the bytes are on disk before the caller
        // starts the import.
        const QString path = dataFolder() + QLatin1String(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The DATANORM import takes its supplier from the supplier filter of the list; without one it
    // only shows a message. The text import below runs without it.
    void chooseSupplier()
    {
        Dict lief = add(QStringLiteral("Lieferant"), QStringLiteral("L1"));
        arts->context().supplierFilter = dicLong(lief, KEY("Link"));
    }
    int count() const { return int(arts->artklArray().size()); }
    static void press(QWidget& w, const char* name) { childNamed<QPushButton>(w, name)->click(); }
};

TEST_F(ArticleImportWindow, DatanormShowsThePreviewAndStoresOnlyOnImport)
{
    showList();
    prompts.expectMessage();
    window->importDatanorm();
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Bitte erst in der Personen-Liste einen Lieferanten markieren"));

    chooseSupplier();
    article(QStringLiteral("Alt"), QStringLiteral("200"));
    // Two good lines and two bad ones. Article 100 is new and 200 exists, 999 has a price line but
    // no master data, and abc is no price. In codepage 850 the bytes 81 and E1 are ü and ß; 1A is
    // the DOS end-of-file mark and must not count as a line.
    const QString path = writeFile("PREISE.001", "A;N;100;00;Schl\x81ssel;gro\xE1;1;2;Stk;1250;;\r\n"
                                                 "A;N;200;00;Rohr;lang;2;0;m;99;;\r\n"
                                                 "P;N;999;1;100;;;;;;\r\n"
                                                 "A;N;300;00;Mutter;M8;1;0;Stk;abc;;\r\n\x1A");
    // Escape, the default: nothing changes.
    prompts.choosePaths({path});
    prompts.inDialogOf<ClImportPreview>([](ClImportPreview& p) {
        EXPECT_EQ(p.summaryTxt->text(), QStringLiteral("„PREISE.001“: 1 neu, 1 geändert, 2 abgelehnt. Abgelehnte Zeilen werden nicht importiert."));
        EXPECT_EQ(p.charsetPopup->currentText(), QStringLiteral("DOS (Codepage 850)"));
        ASSERT_EQ(p.refusedTable->rowCount(), 2);
        EXPECT_EQ(p.refusedTable->item(0, 0)->text(), QStringLiteral("3"));
        EXPECT_EQ(p.refusedTable->item(0, 1)->text(), QStringLiteral("Keine Stammdaten für Artikel-Nr. 999"));
        EXPECT_EQ(p.refusedTable->item(1, 2)->text(), QStringLiteral("A;N;300;00;Mutter;M8;1;0;Stk;abc;;"));
        EXPECT_TRUE(childNamed<QPushButton>(p, "cancelButton")->isDefault());
        EXPECT_FALSE(childNamed<QPushButton>(p, "okButton")->isDefault());
        QTest::keyClick(&p, Qt::Key_Escape);
    });
    window->importDatanorm();
    EXPECT_TRUE(prompts.done());
    // Only "Alt" is there, and its purchase price is still 0: the preview has counted the changes
    // without making them.
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(artklEk(arts->store().dict(0), 0, 0), 0);

    // Another charset reads the file again; "Importieren" stores.
    prompts.choosePaths({path});
    prompts.inDialogOf<ClImportPreview>([this](ClImportPreview& p) {
        EXPECT_TRUE(saveShot(p.grab().toImage(), dataFolder(), QStringLiteral("import-preview.png")));
        EXPECT_LE(p.height(), 700);
        EXPECT_LE(p.width(), 1300);
        p.charsetPopup->setCurrentIndex(p.charsetPopup->findText(QStringLiteral("UTF-8")));
        // setCurrentIndex does not emit activated, which Qt sends only for a choice by the user,
        // so the test emits it itself.
        emit p.charsetPopup->activated(p.charsetPopup->currentIndex());
        EXPECT_EQ(p.charset(), ImportCharset::Utf8);
        // The choice has to go back to codepage 850 before the import, or the name checked below
        // would not read "Schlüssel/groß".
        p.charsetPopup->setCurrentIndex(p.charsetPopup->findText(QStringLiteral("DOS (Codepage 850)")));
        emit p.charsetPopup->activated(p.charsetPopup->currentIndex());
        press(p, "okButton");
    });
    window->importDatanorm();
    EXPECT_TRUE(prompts.done());
    ASSERT_EQ(count(), 2);
    const Dict made = findArtklByNr(*arts, QStringLiteral("100")).value();
    EXPECT_EQ(dicString(made, KEY("ArtklBezeich")), QStringLiteral("Schlüssel/groß"));
    // The price mark after the two texts decides where the price goes: article 100 has mark 1 and
    // gets the sale price 12,50, article 200 has mark 2 and gets the purchase price 0,99.
    EXPECT_EQ(artklVk(made, 0), 1250);
    EXPECT_EQ(artklEk(findArtklByNr(*arts, QStringLiteral("200")).value(), 0, 0), 99);
    EXPECT_EQ(window->model()->rowCount(), 2);
}

TEST_F(ArticleImportWindow, TheTextImportAsksForTheSeparatorFirst)
{
    showList();
    // The first field is the name, the second the price and the ninth the article number. The last
    // line has no line end and must be read all the same; its price "2" is stored as 200.
    const QString path = writeFile("artikel.csv", "Schraube;1,50;;;;;;19;S-1\nMutter;2;;;;;;7;S-2");
    prompts.inDialogOf<ClTrennfeld>([](ClTrennfeld& t) {
        t.trennMatrix->button(2)->click();
        t.but3->click();
    });
    prompts.choosePaths({path});
    prompts.inDialogOf<ClImportPreview>([](ClImportPreview& p) {
        EXPECT_EQ(p.refusedTable->rowCount(), 0);
        press(p, "okButton");
    });
    window->import();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(artklVk(findArtklByNr(*arts, QStringLiteral("S-2")).value(), 0), 200);
}

TEST_F(ArticleImportWindow, CancellingTheReadingStoresNothing)
{
    showList();
    chooseSupplier();
    QByteArray file;
    // The file is this long so that the reading pauses to handle events while the progress dialog
    // is open.
    for (int i = 0; i < 150000; ++i) file += "A;N;" + QByteArray::number(i) + ";00;Text eins;Text zwei;1;0;Stk;1250;;\r\n";
    const QString path = writeFile("GROSS.001", file);
    prompts.choosePaths({path});
    // The first pause of the reading presses "Abbrechen".
    bool pressed = false;
    // A timer of 0 ms fires as soon as events are handled, here within importDatanorm. If the
    // dialog did not exist by then, pressed would stay false and the test would fail. No preview
    // is queued, since a cancelled reading must not reach it.
    QTimer::singleShot(0, window.get(), [&] {
        if (auto* d = window->findChild<QProgressDialog*>(QStringLiteral("importProgress"))) {
            d->cancel();
            pressed = true;
        }
    });
    window->importDatanorm();
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(count(), 0);
}
} // namespace
