/*
 * Takes the import window through its two states without contacting a shop: first the fetch, with
 * a busy bar and a cancel button, then the result of a run whose counts and messages are filled in
 * by hand. Cancelling reaches the caller through a callback; the result is read from the
 * ShopImport passed in.
 */
#include "documents/DocumentsFixture.h"

#include "documents/widgets/ShopImportWindow.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

// The import window while the shop is asked and with the result of a run:
// cancel reaches the fetch, the messages are listed, Close is the default.
TEST_F(DocumentsFixture, TheShopImportWindowShowsTheFetchAndThenWhatWasImported)
{
    ShopImportWindow w;
    int cancelled = 0;
    w.showFetching(QStringLiteral("Bestellungen werden vom Shop geladen …\nhttps://shop.example.org/"),
                   [&cancelled] { ++cancelled; });
    QApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.isModal());
    EXPECT_TRUE(w.busy->isVisible());
    EXPECT_TRUE(w.cancelButton->isVisible());
    EXPECT_FALSE(w.closeButton->isVisible());
    EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("shop-import-fetching.png")));
    w.cancelButton->click();
    // The second click is on purpose: the callback must run once, however often the button is
    // pressed.
    w.cancelButton->click();
    EXPECT_EQ(cancelled, 1) << "once";

    ShopImport run(docs(), *pers, *arts);
    // Three created entries, one refused and two duplicates have to turn up as 3, 1 and 2 in the
    // status text.
    run.created = {11, 12, 13};
    run.refused = 1;
    run.duplicates = 2;
    run.messages << QStringLiteral("Bestellung 17 ist schon importiert")
                 << QStringLiteral("Achtung! Erika Muster Tavo-Summe: € 127,92 Shop-Summe: € 127,93")
                 << QStringLiteral("Zahlart||Scheck||ist nicht vorhanden!");
    w.showResult(QStringLiteral("Aufträge aus dem Shop"), run);
    QApplication::processEvents();
    EXPECT_EQ(w.statusText->text(), QStringLiteral("3 Aufträge angelegt, 2 schon vorhanden, 1 nicht importiert."));
    // The raw message parts its pieces with ||; the window shows a space in their place.
    EXPECT_TRUE(w.messages->toPlainText().contains(QStringLiteral("Zahlart Scheck ist nicht vorhanden!")));
    EXPECT_FALSE(w.busy->isVisible());
    EXPECT_TRUE(w.closeButton->isVisible());
    EXPECT_TRUE(w.closeButton->isDefault());
    EXPECT_LE(w.width(), 1366);
    EXPECT_LE(w.height(), 700);
    EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("shop-import-result.png")));
    w.closeButton->click();
    EXPECT_FALSE(w.isVisible());
}
