/*
 * Exercises the document list window against four documents, one each of an offer, an invoice, a
 * credit note and a delivery note. SetUp stores them first and then builds the list on the same
 * document store, so row order and document index start out equal. The tests act through the
 * popup, check boxes, menu, toolbar and click handlers, and afterwards read back the model's
 * display text, the preferences or the store. Dialogs are modal, so their answers and handlers are
 * queued in prompts before the call that opens them. TearDown destroys the list before the store
 * it reads.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "core/text/Localizable.h"
#include "documents/list/FaktDelete.h"
#include "documents/list/FaktListFilter.h"
#include "documents/widgets/ClEditFaktur.h"
#include "documents/widgets/ClFaktur.h"
#include "documents/widgets/DocumentListForPersons.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/ModifierKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace {
// A few documents of different kinds in a shown document list.
class FakturWindowTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // The marked-sum label prints this symbol, and a test compares the text up to the amount.
        prefSetObject(KEY("SymbolEuro"), Value("€"));
        // Builds a document with one line, then overwrites number, date and sums directly in its
        // record, so the figures the tests expect do not depend on that line. The date goes into
        // the slot of the document's own kind.
        auto make = [&](int kind, int32_t nr, const char* name, int64_t brutto, uint16_t date) {
            const int i = document(1, kind);
            FaktRecord* r = docs().record(i);
            r->fFakt_nr = nr;
            r->dateOld[kind] = date;
            r->fSum_brutto = brutto;
            // Takes the net amount out of a gross amount with 19 percent tax, in cents: 11900 *
            // 100 / 119 = 10000. The gross values used here divide without remainder, so the
            // integer division loses nothing.
            r->fSum_netto = brutto * 100 / 119;
            Dict d = docs().dict(i);
            dicSetString(d, KEY("Name"), QString::fromUtf8(name));
            dicSetString(d, KEY("FaktKundenNr"), QStringLiteral("10%1").arg(nr));
            markFakturChanged(docs(), d);
            return i;
        };
        // The numbers run from 1 while document indexes run from 0, so number 2 is record 1. Tests
        // that reach into docs() rely on this offset.
        make(FaktKind::angebot, 1, "Müller GmbH", 11900, day(2026, 3, 2));
        make(FaktKind::rechnung, 2, "Schulze & Söhne", 23800, day(2026, 3, 5));
        make(FaktKind::gutschrift, 3, "Weber KG", 5950, day(2026, 3, 9));
        make(FaktKind::lieferschein, 4, "Müller GmbH", 0, day(2026, 3, 11));
        list = std::make_unique<ClFaktur>(docs());
        list->awakeFromNib();
        list->calcDisp(1);
        list->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The list was built on docs(), so it has to go before the base class takes the documents
        // down.
        list.reset();
        resetEditFakturDialog();
        // Releases the Option key even when a test stopped while holding it; otherwise the next
        // test would start with it pressed.
        holdOption(false);
        DocumentWindowFixture::TearDown();
    }
    // Finds the column by its ident rather than its position, then collects what the user would
    // read in each row from top to bottom. The result therefore also shows the current sort order
    // and filter.
    QStringList column(const QString& ident) const
    {
        int c = -1;
        for (size_t i = 0; i < list->columns().size(); ++i)
            if (list->columns()[i].ident == ident) c = int(i);
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r) out << list->model()->index(r, c).data().toString();
        return out;
    }
    QStringList numbers() const { return column(QStringLiteral("Faktur-Nr")); }
    // The first row replaces the earlier marking and the following ones extend it, hence the flag
    // that is false once and true afterwards. With an empty list nothing is touched and the old
    // marking stays.
    void select(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            list->markRow(r, !first);
            first = false;
        }
        // Lets pending selection updates run before the test looks at labels or actions.
        QApplication::processEvents();
    }
    // Picks a filter as a user would, looking it up by the number stored with the item and not by
    // its title. A filter missing from the popup fails here, but the assertion leaves only this
    // helper and the calling test goes on.
    void choose(int64_t filter)
    {
        auto* popup = childNamed<QComboBox>(*list, "filterPopup");
        const int item = popup->findData(QVariant::fromValue(qlonglong(filter)));
        ASSERT_GE(item, 0) << filter;
        popup->setCurrentIndex(item);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand.
        emit popup->activated(item);
    }
    std::unique_ptr<ClFaktur> list;
};
} // namespace

TEST_F(FakturWindowTest, ShowsTheDocumentsInGermanAndFitsTheScreen)
{
    // The number is shown with the two-digit year of the document's date: number 1 in 2026 gives
    // 1/26.
    EXPECT_EQ(numbers(), (QStringList{"1/26", "2/26", "3/26", "4/26"}));
    // A credit note is stored with a positive amount, 5950, and gets its minus sign only for
    // display.
    EXPECT_EQ(column("Brutto"), (QStringList{"119,00", "238,00", "-59,50", "0,00"}));
    EXPECT_EQ(column("Status"), (QStringList{"Angebot ", "Rechnung ", "Gutschrift ", "Lieferschein "}));
    EXPECT_EQ(column("Name").at(1), "Schulze & Söhne");
    EXPECT_TRUE(list->windowTitle().contains(" / Fakturierung (")) << list->windowTitle().toStdString();
    // Rows 1 and 2 are the invoice and the credit note. The credit note is subtracted: 238,00 -
    // 59,50 = 178,50.
    select({1, 2});
    EXPECT_TRUE(childNamed<QLabel>(*list, "markInfo")->text().startsWith("Summe: Brutto: € 178,50"))
        << childNamed<QLabel>(*list, "markInfo")->text().toStdString();
    // It fits a laptop screen and can be made smaller.
    EXPECT_LE(list->frameGeometry().width(), 1366);
    EXPECT_LE(list->frameGeometry().height(), 740);
    // Qt would hold the window at its minimum size if that were larger, so reaching 800 proves the
    // contents can shrink that far.
    list->resize(800, 400);
    EXPECT_EQ(list->width(), 800);
    list->resize(1180, 640);
    QApplication::processEvents();
    shoot(list.get(), "document-list.png");
}

TEST_F(FakturWindowTest, FiltersCheckBoxesAndSearch)
{
    choose(FaktFilter::rechnung);
    EXPECT_EQ(numbers(), QStringList{"2/26"});
    choose(FaktFilter::all);
    // Record 1 is number 2. The flag is set behind the list's back, so the list must be
    // recalculated before the row disappears.
    docs().record(1)->set(FaktBit::erledigt, true);
    markFakturChanged(docs(), 1);
    list->calcDisp(0);
    EXPECT_EQ(numbers(), (QStringList{"1/26", "3/26", "4/26"}));
    // click() toggles the box and emits its signals like a mouse click. The choice is written to
    // the preferences and the settled document comes back, making four rows again.
    childNamed<QCheckBox>(*list, "showErledigteBut")->click();
    EXPECT_TRUE(prefBool(KEY("ShowErledigteFaktur"), false));
    EXPECT_EQ(numbers().size(), 4);
    // The lower-case search finds "Müller GmbH" in documents 1 and 4, so case is ignored for the
    // umlaut too.
    list->setSearchString(QStringLiteral("müller"));
    EXPECT_EQ(numbers(), (QStringList{"1/26", "4/26"}));
    EXPECT_EQ(childNamed<QLineEdit>(*list, "searchField")->text(), "müller");
    childNamed<QCheckBox>(*list, "showOnlyOwnBut")->click();
    EXPECT_TRUE(prefBool(KEY("ShowOnlyOwnFakt"), false));

    // A chooser that is cancelled keeps the filter in force and what it shows.
    list->setSearchString(QString());
    choose(FaktFilter::angebot);
    // The preparation runs when its filter is chosen, and returning false refuses the switch. The
    // popup has already moved to the new item by then, so it must be set back to match the filter
    // still in force.
    list->setFilterPreparation(FaktFilter::gruppenFilter, [] { return false; });
    choose(FaktFilter::gruppenFilter);
    EXPECT_EQ(list->aktFilter(), FaktFilter::angebot);
    EXPECT_EQ(numbers(), QStringList{"1/26"});
    EXPECT_EQ(childNamed<QComboBox>(*list, "filterPopup")->currentData().toLongLong(), FaktFilter::angebot);
}

TEST_F(FakturWindowTest, DeletingAsksThenHidesAndDeletingAgainRemoves)
{
    select({1});
    // The answer is queued first, because deleteEntry() waits for it. After No the row count is
    // unchanged.
    prompts.answer(loc("No"));
    list->deleteEntry();
    EXPECT_EQ(numbers().size(), 4);
    select({1});
    prompts.answer(loc("Yes"));
    list->deleteEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(numbers(), (QStringList{"1/26", "3/26", "4/26"}));
    // The first deletion only takes the document out of the normal view; it can still be found
    // under the filter for deleted ones.
    choose(FaktFilter::geloescht);
    EXPECT_EQ(numbers(), QStringList{"2/26"});
    select({0});
    prompts.answer(loc("Yes"));
    list->deleteEntry();
    // Deleting it again from that view removes the record itself, so the store drops from four to
    // three.
    EXPECT_EQ(docs().count(), 3);
    EXPECT_TRUE(numbers().isEmpty());
}

TEST_F(FakturWindowTest, TheActionsOfOtherPartsArePresentAndDisabledUntilGivenTheirWork)
{
    for (const char* name : {"stapeldruck", "savePDF", "emailPDF", "emailText", "erledigen", "zusammenfassen",
                             "forderungen", "gruppe", "bankX", "exportFaktur", "exportDHL", "exportDPD", "bag",
                             "vendrik"}) {
        QAction* a = list->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        EXPECT_FALSE(a->isEnabled()) << name;
        // The lookup by name must return the very object found in the widget tree, or enabling one
        // would not affect the other.
        EXPECT_EQ(list->action(QString::fromLatin1(name)), a);
    }
    ASSERT_NE(list->findChild<QMenu*>("listen"), nullptr);
    ASSERT_NE(list->findChild<QAction*>("zeitraum"), nullptr);
    ASSERT_NE(list->findChild<QAction*>("editieren"), nullptr);
    int done = 0;
    // Supplying the work is one of two conditions for enabling this action; a marked document is
    // the other. The count shows how often the work ran.
    list->setAction("erledigen", [&done] { ++done; });
    QMenu* menu = childNamed<QMenu>(*list, "contextMenu");
    // The actions are brought up to date when the menu is about to open. The signal is emitted by
    // hand so that no popup has to appear.
    emit menu->aboutToShow();
    EXPECT_FALSE(list->action("erledigen")->isEnabled()) << "it needs a marked document";
    EXPECT_FALSE(list->toolbarItem("Erledigen")->isEnabled());
    select({0});
    emit menu->aboutToShow();
    EXPECT_TRUE(list->action("erledigen")->isEnabled());
    EXPECT_TRUE(list->toolbarItem("Erledigen")->isEnabled());
    list->action("erledigen")->trigger();
    list->toolbarItem("Erledigen")->trigger();
    // The menu action and the toolbar item each ran the same function once.
    EXPECT_EQ(done, 2);
    // A document is marked, but this item was given no work, so it stays disabled.
    EXPECT_FALSE(list->toolbarItem("Banking")->isEnabled());
}

TEST_F(FakturWindowTest, HeaderSortAndTheHeaderDialogSteppingThroughTheRows)
{
    QHeaderView* header = list->tableView()->horizontalHeader();
    int c = 0;
    while (list->columns()[size_t(c)].ident != "Brutto") ++c;
    header->setSortIndicator(c, Qt::AscendingOrder);
    QApplication::processEvents();
    // Rows are ordered by the stored net amounts 0, 5000, 10000 and 20000. The credit note's 5000
    // is stored as a positive value, so it comes after 0,00 although it is shown as -59,50.
    EXPECT_EQ(column("Brutto"), (QStringList{"0,00", "-59,50", "119,00", "238,00"})) << "the net total orders";
    EXPECT_EQ(dicString(docs().root(), KEY("SortKey")), "Brutto");
    EXPECT_EQ(list->tableView()->horizontalHeader()->sortIndicatorSection(), c);

    // The header dialog opens on the marked row and steps to the following ones.
    select({1});
    QStringList seen;
    // Sorted by amount, the rows hold the numbers 4, 3, 1, 2. Starting at row 1 the dialog shows
    // 3, two steps forward give 1 and 2, and one step back gives 1 again.
    prompts.inDialogOf<ClEditFaktur>([&seen](ClEditFaktur& d) {
        seen << d.faktNrField->text();
        EXPECT_TRUE(d.findChild<QPushButton*>("nextButton")->isVisible());
        d.next();
        seen << d.faktNrField->text();
        d.next();
        seen << d.faktNrField->text();
        d.previous();
        seen << d.faktNrField->text();
        d.cancel();
    });
    list->editEntry();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(seen, (QStringList{"3", "1", "2", "1"}));
    // Number 1, where the dialog stopped, stands in row 2 of the sorted list.
    EXPECT_EQ(list->selectedRows(), std::vector<int>{2}) << "the list follows the dialog";
}

TEST_F(FakturWindowTest, DoubleClickOpensTheDocumentOrTheHeaderOfADeletedOne)
{
    // The list is unsorted and unfiltered here, so row 1 is also document index 1.
    list->doubleClick(1);
    QApplication::processEvents();
    ASSERT_NE(formularWindows().frontWindow(), nullptr);
    EXPECT_EQ(formularWindows().frontWindow()->fPos(), 1);
    formularWindows().closeAll();

    // Index 2 is number 3. Once deleted it is the single row of the filter for deleted documents,
    // and a double click there opens the header dialog instead of a document window.
    deleteFaktRecord(docs(), 2, true);
    choose(FaktFilter::geloescht);
    prompts.inDialogOf<ClEditFaktur>([](ClEditFaktur& d) { d.cancel(); });
    list->doubleClick(0);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(formularWindows().frontWindow(), nullptr);
}

TEST_F(FakturWindowTest, APersonsDocumentsByAltClickAndThePersonListsMarkedCustomers)
{
    const Dict other = addPerson(QStringLiteral("Weber KG"));
    // Moves document 3 to a second person; the other three keep the fixture's customer. This is
    // what lets the person filter tell them apart.
    docs().record(2)->fPersLink = int32_t(linkOf(other));
    markFakturChanged(docs(), 2);
    select({2});
    // Option is held just for this click, as it turns a plain click into a request for the
    // person's documents.
    holdOption(true);
    list->singleClick();
    holdOption(false);
    EXPECT_EQ(list->aktFilter(), FaktFilter::personen);
    EXPECT_EQ(numbers(), QStringList{"3/26"});
    choose(FaktFilter::all);
    EXPECT_EQ(list->display().faktFilterPersLink(), 0u) << "filter 0 forgets the person";

    // Filter 2 of the person list: the customers of the documents shown and marked here.
    InertPersonListServices before;
    DocumentListForPersons services(list.get(), before);
    select({0, 2});
    // Rows 0 and 2 are documents 1 and 3, which belong to different persons, so both links are
    // expected.
    EXPECT_EQ(services.personsOfMarkedDocuments(), (QSet<int64_t>{linkOf(customer), linkOf(other)}));
    choose(FaktFilter::angebot);  // the invoice marked before is not shown now
    EXPECT_EQ(services.personsOfMarkedDocuments(), QSet<int64_t>{linkOf(customer)});
    // Alt-click in the person list: the documents of its marked persons (none here).
    list->hide();
    // The services object gets its person list from the inert implementation, which has no marked
    // persons. The window must still come back into view, with an empty list.
    services.showDocumentsOfMarkedPersons();
    EXPECT_EQ(list->aktFilter(), FaktFilter::personen);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(numbers().isEmpty());
}
