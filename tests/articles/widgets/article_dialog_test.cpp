/*
 * Runs the real article dialog from a real list window and checks what reaches the record. The
 * tests open a dialog by double-click or as a new entry, work on its fields and buttons directly,
 * and close it by OK, Cancel, Next or the close box. Typing stays in the dialog until it is
 * stored, while a mark on the record shows that its dialog is open. Dialogs that block are handled
 * by functions queued in prompts before they open. A closed dialog leaves the list of open ones
 * only when events are processed, hence the processEvents calls before the next one is opened.
 */
#include "articles/functions/PriceRows.h"
#include "support/Children.h"
#include "articles/functions/SupplierEntries.h"
#include "articles/widgets/ArticleDialogWindows.h"
#include "articles/widgets/ArticleListWindowFixture.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/widgets/ClBundleListbox.h"
#include "articles/widgets/ClPreisListbox.h"
#include "articles/widgets/ClEditArtikel.h"
#include "contacts/PersonEditFakes.h"
#include "contacts/widgets/RichTextField.h"
#include "core/archive/Archive.h"
#include "core/richtext/TextAttributes.h"
#include "core/settings/RecordImages.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/MoneyFields.h"
#include "framework/store/Groups.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClAnhangBox.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"
#include "support/DialogFit.h"
#include "support/DropFiles.h"
#include "support/Shots.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The article list with the real article dialogs.
class ArticleDialogTest : public ArticleListWindowFixture {
protected:
    // The order matters: the articles have to exist before the list is shown, and the dialog
    // windows need the list window. They replace the fake dialogs that the base class has set.
    void SetUp() override
    {
        ArticleListWindowFixture::SetUp();
        setCalendarBridge(&calendar);
        prefSetBool(KEY("AskDelete"), false);
        useDataFolder(dataFolder());
        anker = article(QStringLiteral("Anker"), QStringLiteral("1"));
        bolzen = article(QStringLiteral("Bolzen"), QStringLiteral("2"));
        clip = article(QStringLiteral("Clip"), QStringLiteral("3"));
        // Creating the articles marks them and the list as changed. Both marks are cleared, so
        // that later ones can only come from the dialog.
        for (Dict* a : {&anker, &bolzen, &clip}) a->remove(KEY("Changed"));
        arts->store().setListChanged(false);
        showList();
        windows = std::make_unique<ArticleDialogWindows>(window.get());
        setArticleDialogs(windows.get());
        // The tests reach articles by their row and step to neighbours, so they depend on this
        // order.
        ASSERT_EQ(names(), (QStringList{"Anker", "Bolzen", "Clip"}));
    }
    // The dialogs belong to the list window and go before it, which the base class destroys.
    // Events are processed in between, so that deletions still pending are carried out while the
    // window exists.
    void TearDown() override
    {
        windows.reset();
        QApplication::processEvents();
        resetArticlePickLists();
        setCalendarBridge(nullptr);
        ArticleListWindowFixture::TearDown();
    }
    int row(const Dict& a) const { return window->rowOf(a); }
    // Another number of open dialogs than one fails the test, but the call still returns, with
    // nullptr if there is none. Callers therefore check the pointer before using it.
    ClEditArtikel* onlyDialog() const
    {
        const std::vector<ClEditArtikel*> open = windows->openDialogs();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? nullptr : open.front();
    }
    // Queues what is to be done in a blocking dialog. Each call serves one article shown, in the
    // order of queueing.
    void inArticleDialog(std::function<void(ClEditArtikel&)> act) { prompts.inDialogOf<ClEditArtikel>(std::move(act)); }
    // Setting a text by code clears the field's modified flag and sends no editingFinished. Both
    // are made up for here, so that the dialog takes it as typed and computes the dependent
    // fields.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }

    FakeCalendar calendar;
    std::unique_ptr<ArticleDialogWindows> windows;
    Dict anker, bolzen, clip;
};
} // namespace

TEST_F(ArticleDialogTest, ADoubleClickOpensTheArticleAndOkStoresWhatWasTyped)
{
    dicSetLong(bolzen, KEY("Bestand"), 1000);
    window->doubleClick(row(bolzen));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Artikeldaten (Bolzen)"));
    EXPECT_EQ(d->nrField->text(), QStringLiteral("2"));
    EXPECT_TRUE(dicBool(bolzen, KEY("OpenDialog")));
    EXPECT_TRUE(childNamed<QPushButton>(*d, "nextButton")->isVisible());

    d->bezeichField->setText(QStringLiteral("Bolzen M8"));
    type(d->bruttotab[0], QStringLiteral("11,90"));  // 19 %
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("10,00"));
    // The quantity is stored in hundredths, so 10 becomes 1000.
    type(d->anz_but[1], QStringLiteral("10"));
    d->remarkField->setText(QStringLiteral("Stahl"));
    // A delivery books stock while the dialog is open.
    dicSetLong(bolzen, KEY("Bestand"), 1500);
    window->doubleClick(row(bolzen));
    EXPECT_EQ(windows->openDialogs().size(), 1u) << "the open dialog comes to the front";
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(dicString(bolzen, KEY("ArtklBezeich")), QStringLiteral("Bolzen M8"));
    EXPECT_EQ(artklVk(bolzen, 0), 1190) << "gross stored without Netto";
    EXPECT_EQ(artklVkAnzahl(bolzen, 1), 1000);
    EXPECT_EQ(dicString(bolzen, KEY("Remark")), QStringLiteral("Stahl"));
    EXPECT_EQ(dicLong(bolzen, KEY("Bestand")), 1500) << "the stock booked meanwhile stays";
    EXPECT_FALSE(bolzen.contains(KEY("OpenDialog")));
    EXPECT_TRUE(dicBool(bolzen, KEY("Changed")));
    EXPECT_EQ(arts->store().sortTimer(), 250);
    // The dialog is hidden at once but still listed until its events have run.
    QApplication::processEvents();
    EXPECT_TRUE(windows->openDialogs().empty());

    // With Netto on the net fields are stored; the currency pop-up keeps the digits.
    window->doubleClick(row(bolzen));
    d = onlyDialog();
    // From here on 10,00 net is what is stored, in place of 11,90 gross.
    d->saveNettoCheck->click();
    // The second entry is the currency that is not Euro. The amount stays at 10,00, as choosing a
    // currency converts nothing.
    d->currencyPopup->setCurrentIndex(1);
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(artklVk(bolzen, 0), 1000);
    EXPECT_FALSE(dicBool(bolzen, KEY("Euro")));
}

TEST_F(ArticleDialogTest, AnUnchangedArticleIsNotMarkedAndEveryWayOfClosingEndsTheDialog)
{
    window->doubleClick(row(anker));
    // OK without an edit neither marks the article nor passes anything to the calendar.
    childNamed<QPushButton>(*onlyDialog(), "okButton")->click();
    EXPECT_FALSE(dicBool(anker, KEY("Changed")));
    EXPECT_TRUE(calendar.calls.empty());
    QApplication::processEvents();

    // Mode 0 asks whether to store, mode 1 stores without a question and mode 2 discards without
    // one. A missing answer means that no question may come up.
    const struct {
        int64_t mode;
        const char* answer;
        bool stored;
    } modes[] = {{0, "Nicht sichern", false}, {0, "Sichern", true}, {1, nullptr, true}, {2, nullptr, false}};
    int n = 0;
    for (const auto& m : modes) {
        prefSetLong(KEY("EditCloseMode"), m.mode);
        window->doubleClick(row(anker));
        ClEditArtikel* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        // The text differs in each pass, so one stored earlier cannot be taken for the present
        // one.
        const QString text = QStringLiteral("Notiz %1").arg(++n);
        d->remarkField->setText(text);
        // Changing the index by code does not send activated, so the signal is sent by hand.
        // Discarding has to take back this kind of edit too.
        d->typePopup->setCurrentIndex(5);  // an at-once edit
        emit d->typePopup->activated(5);
        if (m.answer) prompts.answer(QString::fromUtf8(m.answer));
        d->close();
        EXPECT_FALSE(d->isVisible()) << m.mode;
        EXPECT_EQ(dicString(anker, KEY("Remark")) == text, m.stored) << m.mode;
        EXPECT_EQ(dicLong(anker, KEY("FormArtklType")) == 5, m.stored) << "the type too: " << m.mode;
        EXPECT_FALSE(anker.contains(KEY("OpenDialog")));
        // Back to type 0, so that the next pass starts from a type other than the one it chooses.
        dicSetLong(anker, KEY("FormArtklType"), 0);
        QApplication::processEvents();
        EXPECT_TRUE(windows->openDialogs().empty());
    }
}

TEST_F(ArticleDialogTest, NextAndPreviousStepThroughTheListInOneModalRun)
{
    // All four steps are queued first, because the open call below returns only when the dialog is
    // closed. The way goes from Anker to Bolzen to Clip and back to Bolzen.
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Anker"));
        EXPECT_FALSE(childNamed<QPushButton>(d, "previousButton")->isVisible());
        d.remarkField->setText(QStringLiteral("eins"));
        childNamed<QPushButton>(d, "nextButton")->click();
    });
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Bolzen"));
        d.remarkField->setText(QStringLiteral("zwei"));
        childNamed<QPushButton>(d, "nextButton")->click();
    });
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Clip"));
        EXPECT_FALSE(childNamed<QPushButton>(d, "nextButton")->isVisible()) << "the last row";
        childNamed<QPushButton>(d, "previousButton")->click();
    });
    // The dialog reads the record again when it returns to an article, so the text shown proves
    // that Next had stored it.
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.remarkField->text(), QStringLiteral("zwei")) << "stored on the way";
        childNamed<QPushButton>(d, "okButton")->click();
    });
    windows->open(anker, row(anker), false, true);
    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("ClEditArtikel")}) << "one run for every article visited";
    EXPECT_EQ(dicString(anker, KEY("Remark")), QStringLiteral("eins"));
    EXPECT_EQ(dicString(bolzen, KEY("Remark")), QStringLiteral("zwei"));
    // Stepping on has to take the open mark off the article it leaves, or that article would seem
    // to be in use.
    for (const Dict& a : {anker, bolzen, clip}) EXPECT_FALSE(a.contains(KEY("OpenDialog")));
}

TEST_F(ArticleDialogTest, ANewArticleGoesAgainOnCancelAndNextStoresItAndStartsAnother)
{
    const int before = arts->store().count();
    // The new record is in the store as soon as the dialog opens, which is why Cancel has to
    // remove it.
    window->newEntry();
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(childNamed<QPushButton>(*d, "nextButton")->isVisible()) << "a new article always offers Next";
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_EQ(arts->store().count(), before);
    QApplication::processEvents();

    window->newEntry();
    d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->bezeichField->setText(QStringLiteral("Dübel"));
    d->nrField->setText(QStringLiteral("4"));
    childNamed<QPushButton>(*d, "nextButton")->click();
    // Two more than before: the stored article and the empty one that Next has begun.
    EXPECT_EQ(arts->store().count(), before + 2);
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(d->bezeichField->text().isEmpty());
    // Cancel takes away only the article begun last. The one stored by Next stays.
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_EQ(arts->store().count(), before + 1);
    EXPECT_TRUE(names().contains(QStringLiteral("Dübel")));
}

TEST_F(ArticleDialogTest, MarginsSuppliersAndPurchaseRowsInTheDialog)
{
    Dict holz = add(QStringLiteral("Holz GmbH"));
    IndexSet supplier;
    // The pop-up of suppliers offers the contacts of this group, so the contact has to be in it to
    // be found below.
    supplier.add(2);  // the supplier group
    holz.set(KEY("GroupIdxSet"), Value(supplier));
    dicSetLong(anker, KEY("MwstIdx"), 2);
    setArtklEk(anker, 0, 0, 1000);
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The margin is a share of the sale price, so the purchase price is divided by what remains:
    // 10,00 / (1 - 0,50) = 20,00 net, and 23,80 gross at 19 %.
    type(d->spanneProzField, QStringLiteral("50"));
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("20,00")) << "50 % of the sale price";
    EXPECT_EQ(d->bruttotab[0]->text(), QStringLiteral("23,80"));
    EXPECT_EQ(d->spanneEuroField->text(), QStringLiteral("10,00"));
    // Now the margin is a share of the purchase price: 10,00 * 1,50 = 15,00.
    prefSetBool(KEY("GewinnProzAufEK"), true);
    type(d->spanneProzField, QStringLiteral("50"));
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("15,00")) << "50 % on the purchase price";
    prefSetBool(KEY("GewinnProzAufEK"), false);
    type(d->spanneEuroField, QString());
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("15,00")) << "an emptied margin leaves the price";
    prompts.expectMessage();
    // A margin of 100 % of the sale price would mean dividing by zero. The dialog reports it and
    // takes 99,99 instead.
    type(d->spanneProzField, QStringLiteral("100"));
    EXPECT_EQ(d->spanneProzField->text(), QStringLiteral("99,99"));

    // Changing the VAT slot with Netto off keeps the gross prices.
    type(d->bruttotab[1], QStringLiteral("10,70"));
    // Slot 1 is 7 %, and 10,70 / 1,07 = 10,00. The gross price is the one kept, so the net price
    // is what moves.
    d->mwstPopup->setCurrentIndex(1);
    emit d->mwstPopup->activated(1);
    EXPECT_EQ(d->bruttotab[1]->text(), QStringLiteral("10,70"));
    EXPECT_EQ(d->nettotab[1]->text(), QStringLiteral("10,00"));

    // A second supplier with a purchase row typed as a net price of gross-entered prices.
    d->newLieferant();
    EXPECT_EQ(d->aktLieferantPopup->count(), 2);
    d->lieferant1Popup->setCurrentIndex(d->lieferant1Popup->findText(QStringLiteral("Holz GmbH"), Qt::MatchContains));
    emit d->lieferant1Popup->activated(d->lieferant1Popup->currentIndex());
    d->ekSaveBruttoCheck->click();
    // The cell takes a net price, but the entry stores gross: 11,90 * 1,07 = 12,733, rounded to
    // 12,73.
    d->liefPreisTV->item(0, 2)->setText(QStringLiteral("11,90"));  // Netto column
    d->bestellNrField->setText(QStringLiteral("H-77"));
    childNamed<QPushButton>(*d, "okButton")->click();
    ASSERT_FALSE(d->isVisible());
    EXPECT_EQ(liefCount(anker), 2);
    EXPECT_EQ(aktLiefPos(anker), 1);
    EXPECT_EQ(artklEk(anker, 1, 0), 1273) << "11,90 made gross at the 7 % chosen above";
    EXPECT_EQ(liefLong(anker, 1, KEY("LiefLink")), linkOf(holz));
    EXPECT_EQ(liefString(anker, 1, KEY("ArtklBestellNr")), QStringLiteral("H-77"));
    EXPECT_EQ(dicLong(anker, KEY("MwstIdx")), 1);
    EXPECT_EQ(artklVk(anker, 1), 1070);
    QApplication::processEvents();

    // Deleting the current last supplier makes entry 0 current, and the article opens again.
    window->doubleClick(row(anker));
    d = onlyDialog();
    // Entry 1 is both current and last. The stored position has to move to 0, since it would
    // otherwise point behind the remaining entry.
    d->deleteLieferant();
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(liefCount(anker), 1);
    EXPECT_EQ(aktLiefPos(anker), 0);
    QApplication::processEvents();
    window->doubleClick(row(anker));
    ASSERT_NE(onlyDialog(), nullptr);
    childNamed<QPushButton>(*onlyDialog(), "cancelButton")->click();
}

TEST_F(ArticleDialogTest, APictureIsScaledOnTheWayInAndTheInfoTextsKeepTheirRuns)
{
    window->doubleClick(row(clip));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    QImage big(400, 200, QImage::Format_RGB32);
    big.fill(Qt::blue);
    // The picture is twice as wide as high. Its longer side of 400 has to come down to 128.
    d->imageView->setImage(big);
    // Bold, red and centred in the first info text.
    QTextCursor c(d->textView->editor()->document());
    c.insertText(QStringLiteral("Rostfrei"));
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setForeground(QColor(200, 0, 0));
    c.mergeCharFormat(f);
    QTextBlockFormat b;
    b.setAlignment(Qt::AlignHCenter);
    c.mergeBlockFormat(b);
    // The editor is used for all info texts in turn. The first text has to be put away before the
    // second takes its place.
    d->newInfotext();
    EXPECT_EQ(d->infotextPopup->currentText(), QStringLiteral("Infotext Name 2"));
    d->textView->editor()->setPlainText(QStringLiteral("Zweiter"));
    childNamed<QPushButton>(*d, "okButton")->click();
    ASSERT_FALSE(d->isVisible());

    Dict stored = clip;
    const QImage kept = recordImage(stored, 2, linkOf(clip), 0);
    EXPECT_EQ(std::max(kept.width(), kept.height()), 128);

    // Through the keyed archive and back into a dialog.
    const RichText first = artklInfoText(clip, 0);
    // Writing and reading the article turns the text attributes into their archived form and back,
    // which is where fonts, colours or alignment could get lost.
    const Value read = unarchiveObject(archiveObject(Value(clip)));
    ASSERT_TRUE(read.isDict());
    const RichText back = artklInfoText(read.toDict(), 0);
    // The archive adds the font's flags; everything the dialog set comes back.
    ASSERT_EQ(back.runs().size(), first.runs().size());
    ASSERT_EQ(back.text(), QStringLiteral("Rostfrei"));
    const Dict& was = first.runs()[0].attributes;
    const Dict& is = back.runs()[0].attributes;
    EXPECT_EQ(fontOf(is)->name, fontOf(was)->name);
    EXPECT_TRUE(fontOf(is)->name.contains(QStringLiteral("Bold"))) << fontOf(is)->name.toStdString();
    EXPECT_EQ(fontOf(is)->size, fontOf(was)->size);
    EXPECT_EQ(is.value(textattr::color()), was.value(textattr::color()));
    EXPECT_EQ(paragraphOf(is).alignment, AlignCenter);
    // The article gets the texts as they came from the archive, so the dialog below opens with the
    // same form that a loaded file would give.
    clip.set(KEY("ArtklTextArray"), read.toDict().value(KEY("ArtklTextArray")));
    QApplication::processEvents();
    window->doubleClick(row(clip));
    d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The text shown must equal the one read, run by run, as OK afterwards compares and stores it.
    EXPECT_EQ(d->textView->richText(), back);
    EXPECT_EQ(d->textView->editor()->toPlainText(), QStringLiteral("Rostfrei"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(artklInfoText(clip, 0), back) << "showing the texts again changes none";
}

TEST_F(ArticleDialogTest, GroupsAndCustomerPricesAreChosenInTheirListsAndCancelKeepsNeither)
{
    Array groups = arts->groups().data();
    groups.append(Value(Dict{{KEY("Name"), Value("Papier")}, {KEY("Link"), Value(1)}}));
    arts->groups().reset();
    // Queues the handling of the next group box: it finds the row by the name in column 1, ticks
    // the box in column 0 and then leaves by OK or Cancel. It has to be called before each click
    // on the group button.
    auto tickPapier = [this](bool take) {
        prompts.inDialog(QStringLiteral("ClArtikelGroupBox"), [take](QObject* w) {
            auto* box = qobject_cast<ClArtikelGroupBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Artikelgruppen einstellen"));
            for (int r = 0; r < box->model()->rowCount(); ++r)
                if (box->model()->index(r, 1).data().toString() == QLatin1String("Papier"))
                    box->model()->setData(box->model()->index(r, 0), int(Qt::Checked), Qt::CheckStateRole);
            take ? box->ok() : box->cancel();
        });
    };
    // The pass that cancels comes first, so the article is still untouched when the storing pass
    // begins.
    for (const bool store : {false, true}) {
        window->doubleClick(row(anker));
        ClEditArtikel* d = onlyDialog();
        ASSERT_NE(d, nullptr);
        // The group is ticked here as well, but leaving the box by Cancel must not bring it into
        // the dialog.
        tickPapier(false);
        d->gruppeButton->click();
        EXPECT_EQ(d->gruppeButton->text(), QStringLiteral("Keine Gruppe"));
        tickPapier(true);
        d->gruppeButton->click();
        EXPECT_EQ(d->gruppeButton->text(), QStringLiteral("Papier"));
        prompts.inDialog(QStringLiteral("ClPreisListbox"), [](QObject* w) {
            auto* box = qobject_cast<ClPreisListbox*>(w);
            ASSERT_NE(box, nullptr);
            box->newEntry();
            box->ok();
        });
        d->kundenPreisButton->click();
        EXPECT_EQ(d->kundenPreisButton->text(), QStringLiteral("1 Individueller Kundenpreis"));
        (store ? childNamed<QPushButton>(*d, "okButton") : childNamed<QPushButton>(*d, "cancelButton"))->click();
        EXPECT_EQ(dicInGroup(anker, 1), store);
        // A customer's price stands behind the five levels, which makes six rows even though no
        // level has a price. After Cancel there is not a single row.
        EXPECT_EQ(artklVkCount(anker), store ? 6 : 0);
        // The group's member count follows the stored articles and must not move while the choice
        // is still open in the dialog.
        EXPECT_EQ(dicLong(arts->groups().dict(0), KEY("Member")), store ? 1 : 0) << "counted once stored";
        QApplication::processEvents();
    }
}

TEST_F(ArticleDialogTest, ABundleTakesItsMembersSumsWhenTheSettingSaysSo)
{
    prefSetBool(KEY("BundleCalcPrice"), true);
    setArtklVk(bolzen, 0, 1190);  // gross
    setArtklEk(bolzen, 0, 0, 400);
    dicSetDouble(bolzen, KEY("Gewicht"), 0.5);
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The handler is queued before the click, because the list of members blocks until it is
    // closed.
    prompts.inDialog(QStringLiteral("ClBundleListbox"), [this](QObject* w) {
        auto* box = qobject_cast<ClBundleListbox*>(w);
        ASSERT_NE(box, nullptr);
        box->addArtikel(linkOf(bolzen));
        box->ok();
    });
    d->bundleButton->click();
    EXPECT_EQ(d->bundleButton->text(), QStringLiteral("1 Bundle-Mitglieder"));
    // One piece of the member gives its price unchanged, 11,90 gross and 4,00 net purchase. Both
    // are in the fields before anything is stored.
    EXPECT_EQ(d->bruttotab[0]->text(), QStringLiteral("11,90"));
    EXPECT_EQ(d->liefPreisTV->item(0, 2)->text(), QStringLiteral("4,00"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(artklVk(anker, 0), 1190);
    EXPECT_EQ(artklEk(anker, 0, 0), 400);
    EXPECT_EQ(dicArray(anker, KEY("ArtklBundleArray")).size(), 1);
}

TEST_F(ArticleDialogTest, TheTypeShowsWhatItNeedsAndAPositionIsKeptInTheList)
{
    // The position can be edited only while the list is sorted by it.
    arts->sortData(QStringLiteral("Pos"), true);
    window->doubleClick(row(bolzen));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The flags say which groups of fields a type needs. Prices stands for five boxes that come
    // and go together, texts for the info texts and stock for the store box.
    const struct {
        int type;
        bool prices, texts, stock;
    } types[] = {{0, true, true, true}, {1, false, false, false}, {2, false, true, false},
                 {5, true, true, false}, {6, true, true, true},   {8, false, false, false}};
    for (const auto& t : types) {
        d->typePopup->setCurrentIndex(t.type);
        emit d->typePopup->activated(t.type);
        for (QWidget* box : {d->mwstBox, d->preisBox, d->lieferantBox, d->massBox, d->holtvanBox})
            EXPECT_EQ(box->isVisibleTo(d), t.prices) << t.type;
        EXPECT_EQ(d->kelvattBox->isVisibleTo(d), t.texts) << t.type;
        EXPECT_EQ(d->lagerBox->isVisibleTo(d), t.stock) << t.type;
    }
    // Back to the ordinary type, so that OK stores an article with all its fields.
    d->typePopup->setCurrentIndex(0);
    emit d->typePopup->activated(0);
    ASSERT_TRUE(d->posField->isEnabled()) << "sorted by position";
    // A position outside the list is brought to its nearest end: 0 becomes 1, and 99 becomes 3, as
    // there are three articles.
    d->posField->setText(QStringLiteral("0"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(dicLong(bolzen, KEY("Pos")), 1);
    QApplication::processEvents();
    window->doubleClick(row(bolzen));
    onlyDialog()->posField->setText(QStringLiteral("99"));
    childNamed<QPushButton>(*onlyDialog(), "okButton")->click();
    EXPECT_EQ(dicLong(bolzen, KEY("Pos")), 3);
}

TEST_F(ArticleDialogTest, TheTemplateTakesWhatIsTypedButNotTheRecordsLife)
{
    window->doubleClick(row(clip));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->remarkField->setText(QStringLiteral("Vorlage"));
    // The template is stored at once and takes the text from the fields, not from the record. It
    // therefore outlasts the Cancel below.
    d->saveVoreinstellungButton->click();
    const std::optional<Dict> templ = arts->artikelDefault();
    ASSERT_TRUE(templ);
    EXPECT_EQ(dicString(*templ, KEY("Remark")), QStringLiteral("Vorlage"));
    // The open mark belongs to this one record. A template holding it would give new articles a
    // dialog that does not exist.
    EXPECT_FALSE(templ->contains(KEY("OpenDialog")));
    EXPECT_TRUE(arts->store().listChanged());
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_TRUE(dicString(clip, KEY("Remark")).isEmpty()) << "the article itself keeps what it had";
}

// Every field of the dialog at its default size: none cut off, none outside the window; it fits a
// laptop screen and can be made smaller.
TEST_F(ArticleDialogTest, TheAttachmentButtonTakesDroppedFilesAndOpensTheArticlesList)
{
    ASSERT_TRUE(QDir(dataFolder()).mkpath("Anhänge"));
    // The path ends with a slash, because the file name is appended to it directly.
    tavo.anhangPath = dataFolder() + "Anhänge/";
    QFile sheet(dataFolder() + "Datenblatt.pdf");
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly) && sheet.write("PDF") == 3);
    sheet.close();
    window->doubleClick(row(bolzen));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("0 Anhänge"));
    // The drop copies the file at once, without waiting for OK. The copy's name is made of an A,
    // the article's link, the number of the attachment and the original name.
    ASSERT_TRUE(dropFiles(d->attachments()->dropView(), {sheet.fileName()}));
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("1 Anhänge"));
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "A" + linkText(dicLong(bolzen, KEY("Link"))) + "_1_Datenblatt.pdf"));
    EXPECT_TRUE(arts->store().listChanged());

    prompts.inDialogOf<ClAnhangBox>([](ClAnhangBox& box) {
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Artikel-Anhänge verwalten"));
        ASSERT_EQ(box.numberOfRows(), 1);
        box.markRow(0, false);
        // Deleting the entry also removes the copied file, which the empty folder at the end
        // shows.
        box.deleteEntry();
        box.ok();
    });
    d->openAnhang();
    EXPECT_EQ(d->anhangButton->text(), QStringLiteral("0 Anhänge"));
    childNamed<QPushButton>(*d, "cancelButton")->click();
    EXPECT_FALSE(bolzen.contains(KEY("AnhangArray"))) << "an empty list goes with the dialog";
    EXPECT_TRUE(QDir(tavo.anhangPath).isEmpty());
    // The box is shared between dialogs and outlives this one, so it is dropped here before the
    // next test.
    resetSharedAnhangBox();
}

TEST_F(ArticleDialogTest, AtItsDefaultSizeNoFieldIsCutOff)
{
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The layout has to be finished before the dialog is measured and its picture taken.
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(d->grab().toImage(), dataFolder(), QStringLiteral("article-dialog.png")));
    // The number returned must be above 80, so that the check cannot pass by finding hardly any
    // fields.
    EXPECT_GT(dialogfit::expectNoFieldCutOff(*d), 80);
    dialogfit::expectFitsALaptop(*d, dataFolder(), QStringLiteral("article-dialog"));
    childNamed<QPushButton>(*d, "cancelButton")->click();
}

namespace {
// The record's archive, without the mark of its open dialog.
QByteArray bytesOf(const Dict& d)
{
    Dict copy = d.deepCopy();
    copy.remove(KEY("OpenDialog"));
    return archiveObject(Value(copy));
}

// The text may be a plain string or a rich text, as an article can hold either of them.
Value infoTextEntry(int64_t link, const QString& name, const Value& text)
{
    return Value(Dict{{KEY("Link"), Value::int64(link)}, {KEY("Name"), Value(name)}, {KEY("ArtklTextText"), text}});
}
} // namespace

// OK, the close box and Next store nothing of an article nobody edited,
// however its values look: the record keeps its very bytes, nothing is marked.
TEST_F(ArticleDialogTest, StoringWithoutAnEditLeavesTheRecordByteForByte)
{
    // Anker: values no field shows exactly, and no supplier entry yet.
    dicSetString(anker, KEY("ArtklNr"), QStringLiteral(" A-100 "));
    anker.set(KEY("Breite"), Value(1.0 / 3.0));
    anker.set(KEY("Hoehe"), Value(0.1 + 0.2));
    anker.set(KEY("Gewicht"), Value(2.0 / 3.0));
    anker.set(KEY("Tiefe"), Value(1e-7));
    // Whole numbers are set in both widths on purpose. A value read and written back by the dialog
    // could change its width, and then the bytes would differ though the number is the same.
    anker.set(KEY("Bestand"), Value::int32(12345));
    anker.set(KEY("SollMan"), Value::int64(-250));
    anker.set(KEY("Netto"), Value(true));
    anker.set(KEY("Euro"), Value::int32(1));
    anker.set(KEY("MwstIdx"), Value::int64(9));  // a slot the VAT pop-up does not have
    // Six rows: the five levels, two of them with a quantity and two empty, and a customer's price
    // behind them.
    setRows(anker, {vkRow(1000), vkRow(999, 250), vkRow(1, 1000), vkRow(0), vkRow(0), vkRow(500, 0, 17)});
    dicSetString(anker, KEY("ArtkllEinheit"), QStringLiteral("Stk. "));
    dicSetString(anker, KEY("ArtklEAN"), QStringLiteral(" 4006381333931 "));
    anker.set(KEY("Pos"), Value::int64(99));
    anker.set(KEY("Preiseinheit"), Value::int32(1));
    // The time has seconds, which would be lost if the field's text were written back.
    anker.set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(QDate(2030, 1, 2), QTime(10, 15, 37)))));
    RichText large;
    large.append(QStringLiteral("Langer Text"), Dict{{textattr::underline(), Value::int32(9)}});
    anker.set(KEY("KravennTxt"), Value(large));
    // The first entry holds a plain string and not a rich text. Showing it in the editor must not
    // convert the stored one.
    anker.set(KEY("ArtklTextArray"), Value(Array{infoTextEntry(1, QStringLiteral("Alt"), Value(QStringLiteral("nur Text"))),
                                                infoTextEntry(2, QStringLiteral("Neu"), Value(large))}));
    // Without a supplier entry the dialog still shows its fields, but it must not leave an empty
    // entry behind.
    anker.remove(KEY("ArtklLiefArray"));
    anker.remove(KEY("ArtklAktLiefPos"));
    // Clip: supplier entries with a factor of a long fraction and an untrimmed order number.
    Dict entry;
    dicSetString(entry, KEY("ArtklBestellNr"), QStringLiteral(" B-1 "));
    entry.set(KEY("ArtklArtklLiefFaktor"), Value(1.0 / 3.0));
    entry.set(KEY("ArtklArtklLiefPE"), Value::int32(3));
    entry.set(KEY("ArtklEkArray"), Value(Array{Value(Dict{{KEY("ArtklEkPreis"), Value::int64(1000)}})}));
    // The second entry is a deep copy, so that the two do not share their contents.
    clip.set(KEY("ArtklLiefArray"), Value(Array{Value(entry), Value(entry.deepCopy())}));
    clip.set(KEY("ArtklAktLiefPos"), Value::int32(1));
    for (Dict* a : {&anker, &clip}) a->remove(KEY("Changed"));
    arts->store().setListChanged(false);

    // In this mode the close box stores without a question, which makes it a third way of storing
    // beside OK and Next.
    prefSetLong(KEY("EditCloseMode"), 1);
    const struct {
        const char* way;
        std::function<void(ClEditArtikel&)> store;
    } ways[] = {
        {"OK", [](ClEditArtikel& d) { childNamed<QPushButton>(d, "okButton")->click(); }},
        {"close box", [](ClEditArtikel& d) { d.close(); }},
        {"Next", [](ClEditArtikel& d) {
             childNamed<QPushButton>(d, "nextButton")->click();
             // If Next has gone on to a neighbour, the dialog is still open there. Cancel closes
             // it, so that the next pass finds none.
             if (d.dialogIsOpen()) childNamed<QPushButton>(d, "cancelButton")->click();  // on the neighbour
         }},
        {"fields left without a change", [](ClEditArtikel& d) {
             d.textTabs->setCurrentIndex(1);
             // Leaving a field sends this signal even when nothing was typed. The prices and
             // factors must not be computed anew from their rounded texts.
             for (QLineEdit* f : {d.liefFaktorField, d.liefPEField, d.bruttotab[0], d.nettotab[1]}) emit f->editingFinished();
             // Switching to the other text and back puts the editor's contents away each time,
             // which must not count as an edit.
             emit d.infotextPopup->activated(d.infotextPopup->findText(QStringLiteral("Neu")));
             emit d.infotextPopup->activated(d.infotextPopup->findText(QStringLiteral("Alt")));
             childNamed<QPushButton>(d, "okButton")->click();
         }},
    };
    for (Dict* a : {&anker, &clip}) {
        // The bytes are taken once for each article and compared after all four ways, so a change
        // by an earlier way would show in the later ones too.
        const QByteArray before = bytesOf(*a);
        for (const auto& w : ways) {
            window->doubleClick(row(*a));
            ClEditArtikel* d = onlyDialog();
            ASSERT_NE(d, nullptr);
            w.store(*d);
            EXPECT_FALSE(d->isVisible()) << w.way;
            const std::string which = dicString(*a, KEY("ArtklBezeich")).toStdString() + ", " + w.way;
            EXPECT_TRUE(bytesOf(*a) == before) << which;
            EXPECT_FALSE(arts->store().listChanged()) << which;
            EXPECT_FALSE(dicBool(*a, KEY("Changed"))) << which;
            EXPECT_TRUE(calendar.calls.empty()) << which;
            QApplication::processEvents();
        }
    }
    // A supplier entry typed into is the article's.
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    d->bestellNrField->setText(QStringLiteral("X-9"));
    childNamed<QPushButton>(*d, "okButton")->click();
    EXPECT_EQ(liefString(anker, 0, KEY("ArtklBestellNr")), QStringLiteral("X-9"));
}

// A number, amount or date the dialog cannot read is named, keeps the focus,
// and the article keeps every value until it is mended.
TEST_F(ArticleDialogTest, ANumberThatCannotBeReadIsRefusedAndNothingIsStored)
{
    const QByteArray before = bytesOf(bolzen);
    window->doubleClick(row(bolzen));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    // The reminder is switched on, so that its date is read and checked as well.
    d->remindCheck->click();
    // Each row has a field, a text it cannot read, the name the message must give and a readable
    // text. The units differ: quantities from 10 become 1000 and a stock of 12,5 becomes 1250,
    // while the price unit and the minimum amount stay whole numbers.
    const struct {
        QLineEdit* field;
        const char* bad;
        const char* name;
        const char* good;
    } cases[] = {
        {d->bruttotab[0], "abc", "VK 1 brutto", "10,70"},
        {d->anz_but[1], "zehn", "VK 2 ab Menge", "10"},
        {d->preiseinheitField, "2,5", "Preiseinheit", "2"},
        {d->gewichtField, "1,5kg", "Gewicht", "1,5"},
        {d->hoeheField, "1.2.3", "Höhe", "0,3"},
        {d->bestandField, "-", "Bestand", "12,5"},
        {d->liefMBMField, "viele", "Mindestmenge", "5"},
        {d->remindDate, "32.1.2030", "Erinnerung", "2.1.2030 10:15"},
    };
    d->remarkField->setText(QStringLiteral("mit Zahlen"));
    // Only one field is wrong at a time, since each is mended before the next is spoilt. The
    // message can therefore only name the field of the present row.
    for (const auto& c : cases) {
        c.field->setText(QString::fromUtf8(c.bad));
        prompts.expectMessage();
        childNamed<QPushButton>(*d, "okButton")->click();
        EXPECT_TRUE(d->isVisible()) << c.name;
        ASSERT_FALSE(prompts.shown.empty());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„%1“").arg(QString::fromUtf8(c.name))))
            << prompts.shown.back().text.toStdString();
        EXPECT_EQ(d->focusWidget(), c.field) << c.name;
        // Not even the fields that can be read are stored, the changed remark among them.
        EXPECT_TRUE(bytesOf(bolzen) == before) << c.name;
        c.field->setText(QString::fromUtf8(c.good));
    }
    childNamed<QPushButton>(*d, "okButton")->click();
    ASSERT_FALSE(d->isVisible());
    EXPECT_EQ(artklVk(bolzen, 0), 1070);
    EXPECT_EQ(artklVkAnzahl(bolzen, 1), 1000);
    EXPECT_EQ(dicLong(bolzen, KEY("Preiseinheit")), 2);
    EXPECT_EQ(dicDouble(bolzen, KEY("Gewicht")), 1.5);
    EXPECT_EQ(dicDouble(bolzen, KEY("Hoehe")), 0.3);
    EXPECT_EQ(dicLong(bolzen, KEY("Bestand")), 1250);
    EXPECT_EQ(liefLong(bolzen, 0, KEY("ArtklArtklLiefMBM")), 5);
    EXPECT_EQ(dateTimeOfDate(bolzen.value(KEY("RemindTime")).toDate()), QDateTime(QDate(2030, 1, 2), QTime(10, 15)));
    EXPECT_EQ(dicString(bolzen, KEY("Remark")), QStringLiteral("mit Zahlen"));
}

// Prices and cells read at once refuse what they cannot read too: the net
// price stays, the purchase row keeps its price and its cell is edited again.
TEST_F(ArticleDialogTest, APriceOrCellTypedAsNoNumberChangesNothing)
{
    dicSetLong(anker, KEY("MwstIdx"), 2);
    setArtklEk(anker, 0, 0, 1000);
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    type(d->bruttotab[0], QStringLiteral("11,90"));  // 19 %
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("10,00"));
    // All three fields feed the net price: the gross price directly and the two margins by way of
    // the purchase price. None may turn an unreadable text into 0 or use only its leading digits.
    for (QLineEdit* f : {d->bruttotab[0], d->spanneProzField, d->spanneEuroField}) {
        prompts.expectMessage();
        type(f, QStringLiteral("12,5x"));
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„12,5x“"))) << prompts.shown.back().text.toStdString();
        EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("10,00")) << "no price from a text that is no number";
        // Emptied by code, which sends no editingFinished. The net price stays at 10,00 for the
        // next field.
        f->setText(QString());
    }
    prompts.expectMessage();
    // A changed cell is read at once, so the message has to be expected before the text is set.
    d->liefPreisTV->item(0, 2)->setText(QStringLiteral("abc"));  // Netto column
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„abc“ ist keine Zahl"))) << prompts.shown.back().text.toStdString();
    // This is the dialog's own working record: the refused text must not reach it even before OK.
    EXPECT_EQ(artklEk(d->aktDic(), 0, 0), 1000);
    EXPECT_EQ(d->liefPreisTV->item(0, 2)->text(), QStringLiteral("10,00"));
    EXPECT_EQ(d->liefPreisTV->currentItem(), d->liefPreisTV->item(0, 2)) << "edited once more";
    childNamed<QPushButton>(*d, "cancelButton")->click();
}
