/*
 * Triggers the commands of a document window's menus by object name, then checks the stored
 * document, the dialogs and the number of layout passes. A test opens a document in a window,
 * queues the answers its prompts will need, triggers the command and reads the store again.
 * Answers must be queued before the trigger, and prompts.done() checks that they were used. The
 * finder for the marked article is shared by all windows, so the fixture swaps it for each test.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/neighbours/FormServices.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <gtest/gtest.h>

namespace {
class DocumentCommandsWindow : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // markedArticle() gives access to a plain function pointer, so the old value is kept
        // before it is overwritten. A lambda that converts to such a pointer cannot capture, which
        // is why markedLink is static; resetting it to 0 keeps one test's link out of the next.
        savedFinder = ClFormular::markedArticle();
        ClFormular::markedArticle() = [] { return markedLink; };
        markedLink = 0;
    }
    void TearDown() override
    {
        ClFormular::markedArticle() = savedFinder;
        DocumentWindowFixture::TearDown();
    }
    static QAction* command(ClFormular* w, const char* name)
    {
        return w->actionMenu->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Runs the command as the menu does and answers the layout passes it made.
    static int run(ClFormular* w, const char* name)
    {
        // Counting again after the pending events includes layouts that were only posted. A
        // missing command gives -1, which no test expects. trigger() does nothing on a disabled
        // action and would pass for a command with 0 passes, hence the isEnabled() check first.
        const int before = w->layoutPasses();
        QAction* a = command(w, name);
        EXPECT_NE(a, nullptr) << name;
        if (!a) return -1;
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
        QApplication::processEvents();
        return w->layoutPasses() - before;
    }
    bool changed(int i) { return dicBool(docs().dict(i), KEY("Changed")); }
    void settle(int i)
    {
        // Dict works as a handle on the stored entry, so removing the key through the local d
        // clears the document's own mark. A later changed() then speaks for the command under
        // test.
        Dict d = docs().dict(i);
        d.remove(KEY("Changed"));
    }
    static inline Link markedLink = 0;
    Link (*savedFinder)() = nullptr;
};
} // namespace

TEST_F(DocumentCommandsWindow, TheCommandsAreOfferedAndAvailabilityOnlyForSales)
{
    ClFormular* w = open(document(1));
    for (const char* name : {"duplizieren", "duplizierenAlsPreisanfrage", "lieferbarkeit", "recalcPrice", "subLager",
                             "addLager", "erledigen", "erzeugeBestellungen", "artikelErsetzen"}) {
        QAction* a = command(w, name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
    }
    ClFormular* po = open(document(1, FaktKind::bestellung));
    // The menu is not popped up here, so its signal is sent by hand to bring the enabled state up
    // to date.
    emit po->actionMenu->aboutToShow();
    EXPECT_FALSE(command(po, "lieferbarkeit")->isEnabled());
    emit w->actionMenu->aboutToShow();
    EXPECT_TRUE(command(w, "lieferbarkeit")->isEnabled());
    w->actionMenu->adjustSize();
    shoot(w->actionMenu, QStringLiteral("document_commands_menu.png"));
}

TEST_F(DocumentCommandsWindow, DuplicateOpensTheCopyInItsWindow)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    const Link source = w->documentLink();
    // 0 passes for the source window, because the copy is laid out in a window of its own.
    EXPECT_EQ(run(w, "duplizieren"), 0);
    EXPECT_EQ(docs().count(), 2);
    ClFormular* front = formularWindows().frontWindow();
    ASSERT_NE(front, nullptr);
    EXPECT_NE(front->documentLink(), source);
    EXPECT_EQ(lineNames(front->fPos()), (QStringList{"Pos0", "Pos1"}));
    EXPECT_GE(front->layoutPasses(), 1);
}

TEST_F(DocumentCommandsWindow, PricesAreRecalculatedAndTheDocumentMarkedChanged)
{
    const int doc = document(2);
    Dict l = lines(doc).at(0).toDict();
    // With a stored gross price of 1, the 119 expected below can only come from the recalculation.
    dicSetMoney(l, KEY("FormArtklBrutto"), 1);
    ClFormular* w = open(doc);
    settle(doc);
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(run(w, "recalcPrice"), 0);
    EXPECT_FALSE(changed(doc));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(run(w, "recalcPrice"), 1);
    EXPECT_EQ(dicMoney(lines(doc).at(0).toDict(), KEY("FormArtklBrutto")), 119);
    EXPECT_TRUE(changed(doc));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("* ")));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommandsWindow, PurchaseOrdersFromTheSelectedLinesOpenInTheirWindows)
{
    Dict s1 = addPerson(QStringLiteral("Lieferant 1")), s2 = addPerson(QStringLiteral("Lieferant 2"));
    // Each article gets its own supplier, which is what splits the orders. Three of the four lines
    // are selected: two new orders bring the count from 1 to 3, and their 2 and 1 lines add up to
    // the selection.
    for (auto [a, s] : {std::pair{&screw, &s1}, std::pair{&drill, &s2}}) {
        Dict e = dicArray(*a, KEY("ArtklLiefArray")).at(0).toDict();
        dicSetLong(e, KEY("LiefLink"), linkOf(*s));
    }
    const int doc = document(4, FaktKind::auftrag);
    ClFormular* w = open(doc);
    w->outlineView()->setSelection({firstRowOf(w, 0), firstRowOf(w, 1), firstRowOf(w, 2)});
    run(w, "erzeugeBestellungen");
    EXPECT_EQ(docs().count(), 3);
    int opened = 0;
    for (int i = 0; i < docs().count(); ++i)
        if (docs().record(i)->fStatus == FaktKind::bestellung) {
            ++opened;
            EXPECT_NE(formularWindows().windowOf(i), nullptr);
            EXPECT_EQ(lines(i).size(), docs().record(i)->fPersLink == linkOf(s1) ? 2 : 1);
        }
    EXPECT_EQ(opened, 2);
}

TEST_F(DocumentCommandsWindow, ArticleReplacementTakesTheMarkedArticleForTheFirstSelectedLine)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    w->outlineView()->setSelection({firstRowOf(w, 0), firstRowOf(w, 2)});
    settle(doc);
    prompts.expectMessage();
    EXPECT_EQ(run(w, "artikelErsetzen"), 0);
    markedLink = linkOf(drill);
    prompts.answer(QStringLiteral("Ersetzen"));
    EXPECT_EQ(run(w, "artikelErsetzen"), 1);
    EXPECT_EQ(lineNames(doc), (QStringList{"Bohrmaschine", "Pos1", "Pos2"}));
    EXPECT_EQ(dicLong(lines(doc).at(0).toDict(), KEY("ArtklLink")), linkOf(drill));
    EXPECT_TRUE(changed(doc));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommandsWindow, CompletionAsksFirstAndStockMovesOnce)
{
    dicSetLong(screw, KEY("SollMan"), 1);
    dicSetLong(screw, KEY("Bestand"), 1000);
    const int doc = document(1, FaktKind::angebot);
    ClFormular* w = open(doc);
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(run(w, "erledigen"), 0);
    EXPECT_FALSE(docs().record(doc)->has(FaktBit::erledigt));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_EQ(run(w, "erledigen"), 1);
    EXPECT_TRUE(docs().record(doc)->has(FaktBit::erledigt));

    // The first booking takes 1000 down to 900 without a question; the second asks and is
    // cancelled. The 1000 after addLager confirms that: a second booking would have left 800, and
    // adding 100 would give 900.
    EXPECT_EQ(run(w, "subLager"), 1);
    EXPECT_EQ(dicLong(articleNow(screw), KEY("Bestand")), 900);
    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_EQ(run(w, "subLager"), 0);
    EXPECT_EQ(run(w, "addLager"), 1);
    EXPECT_EQ(dicLong(articleNow(screw), KEY("Bestand")), 1000);
    EXPECT_EQ(run(w, "lieferbarkeit"), 1);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommandsWindow, WithoutTheArticleListTheFirstMarkedArticleInTheListsOrderIsTaken)
{
    // Puts the finder from before SetUp back in place, so the mark set in the article store below
    // decides. "Text behalten" changes the line's link but leaves its name at Pos0.
    ClFormular::markedArticle() = savedFinder;
    const int doc = document(1);
    ClFormular* w = open(doc);
    w->outlineView()->setSelection({firstRowOf(w, 0)});
    arts->store().setMarked(arts->store().indexOfLink(linkOf(drill)), true);
    prompts.answer(QStringLiteral("Text behalten"));
    EXPECT_EQ(run(w, "artikelErsetzen"), 1);
    EXPECT_EQ(dicLong(lines(doc).at(0).toDict(), KEY("ArtklLink")), linkOf(drill));
    EXPECT_EQ(lineNames(doc), QStringList{"Pos0"});
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentCommandsWindow, TheFormatMenuEndsWithTheListOfLayoutsForTheDocumentsKind)
{
    struct Recorded : InertFormServices {
        void openFormateBox(int64_t kind) override { kinds.push_back(kind); }
        std::vector<int64_t> kinds;
    } services;
    // The recorder lives in this test's frame and is registered by pointer, so the pointer is
    // cleared right after the trigger.
    setFormServices(&services);
    ClFormular* w = open(document(1, FaktKind::lieferschein));
    emit w->formatMenu->aboutToShow();
    const QList<QAction*> items = w->formatMenu->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.back()->objectName(), QStringLiteral("formatAnpassen"));
    const int before = w->layoutPasses();
    items.back()->trigger();
    setFormServices(nullptr);
    EXPECT_EQ(services.kinds, std::vector<int64_t>{FaktKind::lieferschein});
    EXPECT_EQ(w->layoutPasses() - before, 1) << "a changed layout shows at once";
    emit w->zahlartMenu->aboutToShow();
    EXPECT_EQ(w->zahlartMenu->actions().back()->objectName(), QStringLiteral("zahlartAnpassen"));
    emit w->lieferzeitMenu->aboutToShow();
    EXPECT_EQ(w->lieferzeitMenu->actions().back()->objectName(), QStringLiteral("lieferzeitAnpassen"));
    // The sub-state popup ends with its list, which leaves the document's sub-state as it was.
    QComboBox* sub = w->findChild<QComboBox*>(QStringLiteral("subStatusPopup"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->itemText(sub->count() - 1), QStringLiteral("Bearbeiten …"));
    EXPECT_EQ(sub->currentIndex(), 0);
}
