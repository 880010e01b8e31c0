#include "articles/functions/PriceRows.h"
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
#include "core/widgets/MoneyFields.h"
#include "framework/store/Groups.h"
#include "framework/widgets/ClMyImageView.h"
#include "support/Shots.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The article list with the real article dialogs.
class ArticleDialogTest : public ArticleListWindowFixture {
protected:
    void SetUp() override
    {
        ArticleListWindowFixture::SetUp();
        setCalendarBridge(&calendar);
        prefSetBool(KEY("AskDelete"), false);
        g.dataPath = dataFolder();
        anker = article(QStringLiteral("Anker"), QStringLiteral("1"));
        bolzen = article(QStringLiteral("Bolzen"), QStringLiteral("2"));
        clip = article(QStringLiteral("Clip"), QStringLiteral("3"));
        for (Dict* a : {&anker, &bolzen, &clip}) a->remove(KEY("Changed"));
        arts->store().setListChanged(false);
        showList();
        windows = std::make_unique<ArticleDialogWindows>(window.get());
        setArticleDialogs(windows.get());
        ASSERT_EQ(names(), (QStringList{"Anker", "Bolzen", "Clip"}));
    }
    void TearDown() override
    {
        windows.reset();
        QApplication::processEvents();
        resetArticlePickLists();
        setCalendarBridge(nullptr);
        ArticleListWindowFixture::TearDown();
    }
    int row(const Dict& a) const { return window->rowOf(a); }
    ClEditArtikel* onlyDialog() const
    {
        const std::vector<ClEditArtikel*> open = windows->openDialogs();
        EXPECT_EQ(open.size(), 1u);
        return open.empty() ? nullptr : open.front();
    }
    void inArticleDialog(std::function<void(ClEditArtikel&)> act) { prompts.inDialogOf<ClEditArtikel>(std::move(act)); }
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
    EXPECT_TRUE(d->nextButton->isVisible());

    d->bezeichField->setText(QStringLiteral("Bolzen M8"));
    type(d->bruttotab[0], QStringLiteral("11,90"));  // 19 %
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("10,00"));
    type(d->anz_but[1], QStringLiteral("10"));
    d->remarkField->setText(QStringLiteral("Stahl"));
    // A delivery books stock while the dialog is open.
    dicSetLong(bolzen, KEY("Bestand"), 1500);
    window->doubleClick(row(bolzen));
    EXPECT_EQ(windows->openDialogs().size(), 1u) << "the open dialog comes to the front";
    d->okButton->click();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(dicString(bolzen, KEY("ArtklBezeich")), QStringLiteral("Bolzen M8"));
    EXPECT_EQ(artklVk(bolzen, 0), 1190) << "gross stored without Netto";
    EXPECT_EQ(artklVkAnzahl(bolzen, 1), 1000);
    EXPECT_EQ(dicString(bolzen, KEY("Remark")), QStringLiteral("Stahl"));
    EXPECT_EQ(dicLong(bolzen, KEY("Bestand")), 1500) << "the stock booked meanwhile stays";
    EXPECT_FALSE(bolzen.contains(KEY("OpenDialog")));
    EXPECT_TRUE(dicBool(bolzen, KEY("Changed")));
    EXPECT_EQ(arts->store().sortTimer(), 250);
    QApplication::processEvents();
    EXPECT_TRUE(windows->openDialogs().empty());

    // With Netto on the net fields are stored; the currency pop-up keeps the digits.
    window->doubleClick(row(bolzen));
    d = onlyDialog();
    d->saveNettoCheck->click();
    d->currencyPopup->setCurrentIndex(1);
    d->okButton->click();
    EXPECT_EQ(artklVk(bolzen, 0), 1000);
    EXPECT_FALSE(dicBool(bolzen, KEY("Euro")));
}

TEST_F(ArticleDialogTest, AnUnchangedArticleIsNotMarkedAndEveryWayOfClosingEndsTheDialog)
{
    window->doubleClick(row(anker));
    onlyDialog()->okButton->click();
    EXPECT_FALSE(dicBool(anker, KEY("Changed")));
    EXPECT_TRUE(calendar.calls.empty());
    QApplication::processEvents();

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
        const QString text = QStringLiteral("Notiz %1").arg(++n);
        d->remarkField->setText(text);
        d->typePopup->setCurrentIndex(5);  // an at-once edit
        emit d->typePopup->activated(5);
        if (m.answer) prompts.answer(QString::fromUtf8(m.answer));
        d->close();
        EXPECT_FALSE(d->isVisible()) << m.mode;
        EXPECT_EQ(dicString(anker, KEY("Remark")) == text, m.stored) << m.mode;
        EXPECT_EQ(dicLong(anker, KEY("FormArtklType")) == 5, m.stored) << "the type too: " << m.mode;
        EXPECT_FALSE(anker.contains(KEY("OpenDialog")));
        dicSetLong(anker, KEY("FormArtklType"), 0);
        QApplication::processEvents();
        EXPECT_TRUE(windows->openDialogs().empty());
    }
}

TEST_F(ArticleDialogTest, NextAndPreviousStepThroughTheListInOneModalRun)
{
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Anker"));
        EXPECT_FALSE(d.previousButton->isVisible());
        d.remarkField->setText(QStringLiteral("eins"));
        d.nextButton->click();
    });
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Bolzen"));
        d.remarkField->setText(QStringLiteral("zwei"));
        d.nextButton->click();
    });
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.bezeichField->text(), QStringLiteral("Clip"));
        EXPECT_FALSE(d.nextButton->isVisible()) << "the last row";
        d.previousButton->click();
    });
    inArticleDialog([](ClEditArtikel& d) {
        EXPECT_EQ(d.remarkField->text(), QStringLiteral("zwei")) << "stored on the way";
        d.okButton->click();
    });
    windows->open(anker, row(anker), false, true);
    EXPECT_EQ(prompts.dialogs, QStringList{QStringLiteral("ClEditArtikel")}) << "one run for every article visited";
    EXPECT_EQ(dicString(anker, KEY("Remark")), QStringLiteral("eins"));
    EXPECT_EQ(dicString(bolzen, KEY("Remark")), QStringLiteral("zwei"));
    for (const Dict& a : {anker, bolzen, clip}) EXPECT_FALSE(a.contains(KEY("OpenDialog")));
}

TEST_F(ArticleDialogTest, ANewArticleGoesAgainOnCancelAndNextStoresItAndStartsAnother)
{
    const int before = arts->store().count();
    window->newEntry();
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(d->nextButton->isVisible()) << "a new article always offers Next";
    d->cancelButton->click();
    EXPECT_EQ(arts->store().count(), before);
    QApplication::processEvents();

    window->newEntry();
    d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->bezeichField->setText(QStringLiteral("Dübel"));
    d->nrField->setText(QStringLiteral("4"));
    d->nextButton->click();
    EXPECT_EQ(arts->store().count(), before + 2);
    ASSERT_TRUE(d->isVisible());
    EXPECT_TRUE(d->newEntry());
    EXPECT_TRUE(d->bezeichField->text().isEmpty());
    d->cancelButton->click();
    EXPECT_EQ(arts->store().count(), before + 1);
    EXPECT_TRUE(names().contains(QStringLiteral("Dübel")));
}

TEST_F(ArticleDialogTest, MarginsSuppliersAndPurchaseRowsInTheDialog)
{
    Dict holz = add(QStringLiteral("Holz GmbH"));
    IndexSet supplier;
    supplier.add(2);  // the supplier group
    holz.set(KEY("GroupIdxSet"), Value(supplier));
    dicSetLong(anker, KEY("MwstIdx"), 2);
    setArtklEk(anker, 0, 0, 1000);
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    type(d->spanneProzField, QStringLiteral("50"));
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("20,00")) << "50 % of the sale price";
    EXPECT_EQ(d->bruttotab[0]->text(), QStringLiteral("23,80"));
    EXPECT_EQ(d->spanneEuroField->text(), QStringLiteral("10,00"));
    prefSetBool(KEY("GewinnProzAufEK"), true);
    type(d->spanneProzField, QStringLiteral("50"));
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("15,00")) << "50 % on the purchase price";
    prefSetBool(KEY("GewinnProzAufEK"), false);
    type(d->spanneEuroField, QString());
    EXPECT_EQ(d->nettotab[0]->text(), QStringLiteral("15,00")) << "an emptied margin leaves the price";
    prompts.expectMessage();
    type(d->spanneProzField, QStringLiteral("100"));
    EXPECT_EQ(d->spanneProzField->text(), QStringLiteral("99,99"));

    // Changing the VAT slot with Netto off keeps the gross prices.
    type(d->bruttotab[1], QStringLiteral("10,70"));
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
    d->liefPreisTV->item(0, 2)->setText(QStringLiteral("11,90"));  // Netto column
    d->bestellNrField->setText(QStringLiteral("H-77"));
    d->okButton->click();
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
    d->deleteLieferant();
    d->okButton->click();
    EXPECT_EQ(liefCount(anker), 1);
    EXPECT_EQ(aktLiefPos(anker), 0);
    QApplication::processEvents();
    window->doubleClick(row(anker));
    ASSERT_NE(onlyDialog(), nullptr);
    onlyDialog()->cancelButton->click();
}

TEST_F(ArticleDialogTest, APictureIsScaledOnTheWayInAndTheInfoTextsKeepTheirRuns)
{
    window->doubleClick(row(clip));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    QImage big(400, 200, QImage::Format_RGB32);
    big.fill(Qt::blue);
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
    d->newInfotext();
    EXPECT_EQ(d->infotextPopup->currentText(), QStringLiteral("Infotext Name 2"));
    d->textView->editor()->setPlainText(QStringLiteral("Zweiter"));
    d->okButton->click();
    ASSERT_FALSE(d->isVisible());

    Dict stored = clip;
    const QImage kept = recordImage(stored, 2, linkOf(clip), 0);
    EXPECT_EQ(std::max(kept.width(), kept.height()), 128);

    // Through the keyed archive and back into a dialog.
    const RichText first = artklInfoText(clip, 0);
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
    clip.set(KEY("ArtklTextArray"), read.toDict().value(KEY("ArtklTextArray")));
    QApplication::processEvents();
    window->doubleClick(row(clip));
    d = onlyDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->textView->richText(), back);
    EXPECT_EQ(d->textView->editor()->toPlainText(), QStringLiteral("Rostfrei"));
    d->okButton->click();
    EXPECT_EQ(artklInfoText(clip, 0), back) << "showing the texts again changes none";
}

TEST_F(ArticleDialogTest, GroupsAndCustomerPricesAreChosenInTheirListsAndCancelKeepsNeither)
{
    Array groups = arts->groups().data();
    groups.append(Value(Dict{{KEY("Name"), Value("Papier")}, {KEY("Link"), Value(1)}}));
    arts->groups().reset();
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
    for (const bool store : {false, true}) {
        window->doubleClick(row(anker));
        ClEditArtikel* d = onlyDialog();
        ASSERT_NE(d, nullptr);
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
        (store ? d->okButton : d->cancelButton)->click();
        EXPECT_EQ(dicInGroup(anker, 1), store);
        EXPECT_EQ(artklVkCount(anker), store ? 6 : 0);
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
    prompts.inDialog(QStringLiteral("ClBundleListbox"), [this](QObject* w) {
        auto* box = qobject_cast<ClBundleListbox*>(w);
        ASSERT_NE(box, nullptr);
        box->addArtikel(linkOf(bolzen));
        box->ok();
    });
    d->bundleButton->click();
    EXPECT_EQ(d->bundleButton->text(), QStringLiteral("1 Bundle-Mitglieder"));
    EXPECT_EQ(d->bruttotab[0]->text(), QStringLiteral("11,90"));
    EXPECT_EQ(d->liefPreisTV->item(0, 2)->text(), QStringLiteral("4,00"));
    d->okButton->click();
    EXPECT_EQ(artklVk(anker, 0), 1190);
    EXPECT_EQ(artklEk(anker, 0, 0), 400);
    EXPECT_EQ(dicArray(anker, KEY("ArtklBundleArray")).size(), 1);
}

TEST_F(ArticleDialogTest, TheTypeShowsWhatItNeedsAndAPositionIsKeptInTheList)
{
    arts->sortData(QStringLiteral("Pos"), true);
    window->doubleClick(row(bolzen));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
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
    d->typePopup->setCurrentIndex(0);
    emit d->typePopup->activated(0);
    ASSERT_TRUE(d->posField->isEnabled()) << "sorted by position";
    d->posField->setText(QStringLiteral("0"));
    d->okButton->click();
    EXPECT_EQ(dicLong(bolzen, KEY("Pos")), 1);
    QApplication::processEvents();
    window->doubleClick(row(bolzen));
    onlyDialog()->posField->setText(QStringLiteral("99"));
    onlyDialog()->okButton->click();
    EXPECT_EQ(dicLong(bolzen, KEY("Pos")), 3);
}

TEST_F(ArticleDialogTest, TheTemplateTakesWhatIsTypedButNotTheRecordsLife)
{
    window->doubleClick(row(clip));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    d->remarkField->setText(QStringLiteral("Vorlage"));
    d->saveVoreinstellungButton->click();
    const std::optional<Dict> templ = arts->artikelDefault();
    ASSERT_TRUE(templ);
    EXPECT_EQ(dicString(*templ, KEY("Remark")), QStringLiteral("Vorlage"));
    EXPECT_FALSE(templ->contains(KEY("OpenDialog")));
    EXPECT_TRUE(arts->store().listChanged());
    d->cancelButton->click();
    EXPECT_TRUE(dicString(clip, KEY("Remark")).isEmpty()) << "the article itself keeps what it had";
}

// Every field of the dialog at its default size: none cut off, none outside the window.
TEST_F(ArticleDialogTest, AtItsDefaultSizeNoFieldIsCutOff)
{
    window->doubleClick(row(anker));
    ClEditArtikel* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(d->grab().toImage(), dataFolder(), QStringLiteral("article-dialog.png")));
    int checked = 0;
    for (QWidget* w : d->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(d) || !(qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                                    || qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
            continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        if (w->parentWidget() && qobject_cast<QAbstractItemView*>(w->parentWidget()->parentWidget())) continue;
        const QRect inDialog(w->mapTo(d, QPoint(0, 0)), w->size());
        EXPECT_TRUE(d->rect().contains(inDialog)) << w->metaObject()->className() << " at " << inDialog.x() << "," << inDialog.y();
        const QSize least = w->minimumSizeHint();
        EXPECT_GE(w->width() + 1, std::min(least.width(), 60)) << w->metaObject()->className();
        EXPECT_GE(w->height() + 1, least.height()) << w->metaObject()->className();
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && !l->wordWrap()) {
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->text().toStdString();
        }
        ++checked;
    }
    EXPECT_GT(checked, 80);
    d->cancelButton->click();
}
