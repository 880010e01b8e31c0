/*
 * Runs the bulk tools of the article list and checks what they write to the articles. The fixture
 * fills the list with three priced articles; a test marks rows, queues an answer or a dialog
 * callback in prompts and then triggers the menu item. The queue has to be filled first, because
 * the question or dialog comes up while the trigger runs. The callback fills in and closes the
 * dialog, and afterwards the prices are read through the fixture's article handles.
 */
#include "articles/functions/PriceRows.h"
#include "articles/neighbours/ArticleListServices.h"
#include "articles/widgets/ArticleListWindowFixture.h"
#include "articles/widgets/ClChangePrice.h"
#include "articles/widgets/ClChangeWandrupVK.h"
#include "articles/widgets/ClWarenwert.h"
#include "articles/widgets/ClZusatzRabatt.h"
#include "framework/list/ListState.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "support/Shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {
// Stands in for the sales figures of the documents: available() satisfies the menu, and asked
// counts the calculations, so that a test can see that one click asks exactly once.
struct CountingFigures : ArticleListServices {
    bool available() override { return true; }
    bool calcGewinn(bool) override
    {
        ++asked;
        return true;
    }
    int asked = 0;
};
} // namespace

class ArticleToolsWindow : public ArticleListWindowFixture {
protected:
    void SetUp() override
    {
        ArticleListWindowFixture::SetUp();
        a = article(QStringLiteral("Holzschraube 4x40"), QStringLiteral("1001"));
        b = article(QStringLiteral("Dübel 8 mm"), QStringLiteral("1002"));
        c = article(QStringLiteral("Winkel verzinkt"), QStringLiteral("1003"));
        // Columns: first selling price gross in cents, purchase price net in cents, stock in
        // hundredths of a piece. The first row is 11,90 gross, 10,00 net and 3 pieces.
        const int64_t prices[][3] = {{1190, 1000, 300}, {595, 250, 1000}, {2380, 0, 0}};
        int i = 0;
        for (Dict* d : {&a, &b, &c}) {
            setArtklVk(*d, 0, prices[i][0]);
            // A zero leaves article c without a purchase price, which the markup test needs: it
            // expects c to keep its selling price.
            if (prices[i][1]) setArtklEk(*d, 0, 0, prices[i][1]);
            dicSetLong(*d, KEY("Bestand"), prices[i][2]);
            ++i;
        }
        showList();
    }
    void TearDown() override
    {
        // A test registers an object on its own stack, which is gone by now, so the pointer is
        // cleared before the base class takes its part down.
        setArticleListServices(nullptr);
        ArticleListWindowFixture::TearDown();
    }
    QAction* item(const QString& title) const
    {
        for (QAction* action : childNamed<QMenu>(*window, "contextMenu")->actions())
            if (action->text() == title) return action;
        ADD_FAILURE() << "no item " << title.toStdString();
        return nullptr;
    }
    void openMenu()
    {
        // The signal alone brings the items' enabled and visible state up to date, with no popup
        // on screen. Send it again after a change of the selection or the services, before looking
        // at that state.
        emit childNamed<QMenu>(*window, "contextMenu")->aboutToShow();
        QApplication::processEvents();
    }
    static void press(QWidget& d, const char* name) { childNamed<QPushButton>(d, name)->click(); }
    void shot(QWidget& d, const char* name)
    {
        EXPECT_LE(d.width(), 1366);
        EXPECT_LE(d.height(), 700);
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QString::fromLatin1(name)));
    }
    // Handles on the records in the list, not snapshots: a price written by a dialog is read back
    // through them.
    Dict a, b, c;
};

TEST_F(ArticleToolsWindow, TheItemsNeedMarkedArticlesAndTheSalesFiguresTheDocuments)
{
    const char* const needRows[] = {"Duplizieren", "Bundle aus Markierten erstellen", "Bundle-Preise neu berechnen …",
                                    "Artikelgruppen für Markierte einstellen …", "Mitarbeiter setzen",
                                    "Als Zeitartikel setzen", "Auf inaktiv setzen …", "In Euro umrechnen …",
                                    "Warenwert …", "Preise ändern …", "VK-Preise aus EK-Preis und Aufschlag …",
                                    "Individuelle Kundenpreise …"};
    openMenu();
    for (const char* t : needRows) EXPECT_FALSE(item(QString::fromUtf8(t))->isEnabled()) << t;
    EXPECT_FALSE(item(QStringLiteral("Umsatz und Gewinn berechnen …"))->isEnabled()) << "no documents to ask";
    EXPECT_FALSE(item(QStringLiteral("Gewinn-Tabelle nach Jahren exportieren …"))->isVisible());
    select({0});
    openMenu();
    for (const char* t : needRows) EXPECT_TRUE(item(QString::fromUtf8(t))->isEnabled()) << t;

    CountingFigures figures;
    setArticleListServices(&figures);
    g.master = 1;
    openMenu();
    EXPECT_TRUE(item(QStringLiteral("Umsatz und Gewinn berechnen …"))->isEnabled());
    EXPECT_TRUE(item(QStringLiteral("Gewinn-Tabelle nach Jahren exportieren …"))->isVisible());
    item(QStringLiteral("Umsatz und Gewinn berechnen …"))->trigger();
    EXPECT_EQ(figures.asked, 1);
    g.master = 0;
}

TEST_F(ArticleToolsWindow, ActionsOnTheMarkedRowsThroughTheMenu)
{
    select({0, 2});
    prompts.answer(QStringLiteral("Ja"));
    item(QStringLiteral("Auf inaktiv setzen …"))->trigger();
    EXPECT_EQ(names(), QStringList{"Dübel 8 mm"}) << "inactive articles are hidden";
    window->showInaktive(true);
    select({1});
    item(QStringLiteral("Duplizieren"))->trigger();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    const Dict copy = dialogs.opened[0].article;
    EXPECT_EQ(dicString(copy, KEY("ArtklBezeich")), QStringLiteral("Dübel 8 mm"));
    // The copy has the same name as its source, so its row is looked up by record.
    ASSERT_GE(window->rowOf(copy), 0);
    EXPECT_EQ(window->selectedRows(), std::vector<int>{window->rowOf(copy)}) << "the copy's row is marked";
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleToolsWindow, StockValueDialog)
{
    // Minus 2 pieces at 23,80 would take 47,60 off the gross selling value. The totals below are
    // those of a and b alone, and negativTxt becomes visible instead.
    dicSetLong(c, KEY("Bestand"), -200);
    select({0, 1, 2});
    prompts.inDialogOf<ClWarenwert>([&](ClWarenwert& d) {
        const QString symbol = currencySymbol(1);
        EXPECT_EQ(d.ekNettoTxt->text(), amountText(5500, symbol, true));   // 3 × 10,00 + 10 × 2,50
        // 2,50 plus 19 % is 2,975 and is rounded per piece to 2,98 before the multiplication;
        // rounding only the total would give 65,45.
        EXPECT_EQ(d.ekBruttoTxt->text(), amountText(6550, symbol, true));  // 3 × 11,90 + 10 × 2,98
        EXPECT_EQ(d.vk1BruttoTxt->text(), amountText(9520, symbol, true)); // 3 × 11,90 + 10 × 5,95
        EXPECT_EQ(d.vk1NettoTxt->text(), amountText(8000, symbol, true));
        EXPECT_TRUE(d.negativTxt->isVisible());
        shot(d, "stock-value.png");
        press(d, "okButton");
    });
    item(QStringLiteral("Warenwert …"))->trigger();
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleToolsWindow, BulkPriceDialogRefusesRoundingWithoutDigitsAndKeepsItsBase)
{
    select({0, 1});
    prompts.inDialogOf<ClChangePrice>([&](ClChangePrice& d) {
        EXPECT_EQ(d.headerTxt->text(), QStringLiteral("Preise von 2 Artikeln ändern"));
        d.vkChecks[0]->setChecked(true);
        d.mulField->setText(QStringLiteral("10"));
        // Rounding is on without any final digits, so OK has to refuse and leave the prices alone.
        d.roundCheck->setChecked(true);
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for the digits";
        EXPECT_EQ(artklVk(a, 0), 1190);
        d.changeEndziffern(3);
        EXPECT_EQ(d.endziffernField->text(), QStringLiteral("99"));
        d.roundRadios[0]->setChecked(true);
        d.basisPopup->setCurrentIndex(d.basisPopup->findData(2));
        shot(d, "change-price.png");
        press(d, "okButton");
    });
    item(QStringLiteral("Preise ändern …"))->trigger();
    EXPECT_TRUE(prompts.shown.front().text.startsWith(QStringLiteral("Es muß mindestens eine Ziffer")));
    EXPECT_EQ(artklVk(a, 0), 1399);  // 13,09 up to 13,99
    EXPECT_EQ(artklVk(b, 0), 699);   // from VK1: 6,545 is 6,55, up to 6,99
    EXPECT_EQ(artklVk(c, 0), 2380);
    EXPECT_EQ(prefLong(KEY("ChangePriceBasis"), 0), 2);

    // A typed percentage that cannot be read keeps the dialog open with the prices.
    prompts.inDialogOf<ClChangePrice>([&](ClChangePrice& d) {
        EXPECT_EQ(d.basisPopup->currentData().toLongLong(), 2) << "the last base";
        // OK must not take the readable 12,5 and drop the rest: the price of a is still 13,99
        // afterwards.
        d.mulField->setText(QStringLiteral("12,5x"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        press(d, "cancelButton");
    });
    window->changeVK();
    EXPECT_EQ(artklVk(a, 0), 1399);
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleToolsWindow, MarkupDialogWorksOnTheSelectedRowsAndKeepsItsMarkups)
{
    // Seen again in the second field, because prozFields counts from 0 and the preference keys
    // from 1.
    prefSetObject(KEY("WandrupVK2Proz"), Value(QStringLiteral("50")));
    select({0, 2});
    prompts.inDialogOf<ClChangeWandrupVK>([&](ClChangeWandrupVK& d) {
        EXPECT_EQ(d.headerTxt->text(), QStringLiteral("Preise von 2 Artikeln ändern"));
        EXPECT_EQ(d.prozFields[1]->text(), QStringLiteral("50"));
        d.prozFields[0]->setText(QStringLiteral("25"));
        shot(d, "markup.png");
        press(d, "okButton");
    });
    item(QStringLiteral("VK-Preise aus EK-Preis und Aufschlag …"))->trigger();
    EXPECT_EQ(artklVk(a, 0), 1488);  // 10,00 net is 11,90 gross; + 25 %: 14,875
    // The 50 % came from the preferences and was not typed, yet it is applied: 11,90 gross times
    // 1,5 is 17,85.
    EXPECT_EQ(artklVk(a, 1), 1785);
    EXPECT_EQ(artklVk(b, 0), 595) << "not selected";
    EXPECT_EQ(artklVk(c, 0), 2380) << "no purchase price";
    EXPECT_EQ(prefString(KEY("WandrupVK1Proz")), QStringLiteral("25"));
    EXPECT_EQ(prefString(KEY("WandrupVK3Proz")), QString());
    EXPECT_TRUE(prompts.done());
}

TEST_F(ArticleToolsWindow, IndividualPriceDialogNeedsACustomerOrAGroupFilter)
{
    Dict anna = add(QStringLiteral("Anna Berger"));
    // A person list of its own on the store of pers. A customer marked in that store while the
    // dialog is open is therefore seen through this list, which the dialog gets from the function
    // passed at the end.
    ListState people(pers->store());
    people.setGroupMenuPos(11);
    people.setGroupArray(pers->groupArray());
    people.showAll();
    select({0});
    std::vector<Dict> marked{a};
    prompts.inDialogOf<ClZusatzRabatt>([&](ClZusatzRabatt& d) {
        EXPECT_EQ(d.headerTxt->text(), QStringLiteral("Individuelle Preise von ? ? ? erstellen/ändern"));
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        // The user marks a customer in the person list and looks again.
        pers->store().setMarked(pers->store().indexOfRecord(anna), true);
        d.changeGroup();
        EXPECT_EQ(d.headerTxt->text(), QStringLiteral("Individuelle Preise von Anna Berger erstellen/ändern"));
        d.rabbatField->setText(QStringLiteral("10"));
        shot(d, "individual-price.png");
        press(d, "okButton");
    });
    window->zusatzRabattWin().openZusatzRabatt(arts->store(), marked, [&] { return &people; });
    EXPECT_EQ(prompts.shown.front().text,
              QStringLiteral("Bitte erst im Personen-Fenster einen Kunden markieren oder einen Gruppen-Filter setzen"));
    // The new price is appended as entry 5: 11,90 less 10 % is 10,71, tied to the customer by the
    // link in the same entry. The assertion keeps the access to that entry in range.
    ASSERT_EQ(artklVkCount(a), 6);
    EXPECT_EQ(artklVk(a, 5), 1071);
    EXPECT_EQ(dicLong(dicArray(a, KEY("VkArray")).at(5).toDict(), KEY("ArtklVkKundenID")), linkOf(anna));
    EXPECT_TRUE(prompts.done());
}
