/*
 * Checks that the assembled program connects its subsystems and that the controls depending on
 * them work. The first test looks at the installed service objects themselves; the others start
 * the program and go through the person dialog, the functions menu and the form-layout list. The
 * two ways belong together: a service may be installed while a menu item or list that needs it
 * still shows nothing. The person dialog stays open beside the test code, so it is looked up among
 * the top-level windows after the call that opens it.
 */
#include "app/widgets/ProgramFixture.h"
#include "core/mail/ProcessMailHandover.h"
#include "core/shell/AppCommands.h"
#include "documents/module/DocumentsForArticleList.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/widgets/FormularWindows.h"

#include "articles/neighbours/ArticleHistory.h"
#include "articles/widgets/ArticlePickLists.h"
#include "contacts/addressbook/VcardAddressBook.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClDialPhone.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/access/RecordAccess.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/neighbours/PersonListServices.h"
#include "core/neighbours/AddressBookServices.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/DocumentServices.h"
#include "core/neighbours/FormServices.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/neighbours/OrderImportServices.h"
#include "core/neighbours/SyncServices.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/shop/ShopOrderImport.h"
#include "documents/store/Documents.h"
#include "forms/widgets/ClFormularListbox.h"
#include "forms/widgets/FormWindowServices.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class ProgramServices : public ProgramFixture {
protected:
    void TearDown() override
    {
        resetPersonPickLists();
        resetArticlePickLists();
        ProgramFixture::TearDown();
    }
    static ClPerson* personList() { return qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen"))); }
    // Finds the person dialog among the top-level windows. Hidden ones are passed over, since a
    // dialog closed earlier may still exist; null means that none is open.
    static ClEditPerson* openPersonDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ClEditPerson*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
};
} // namespace

// What the core calls of the subsystems above it is theirs in the running
// program, not the stand-in, for every subsystem that is there.
TEST_F(ProgramServices, TheWiringInstallsTheRealServicesOfEverySubsystem)
{
    EXPECT_EQ(dynamic_cast<InertFormServices*>(&formServices()), nullptr) << "forms";
    EXPECT_EQ(dynamic_cast<InertDocumentServices*>(&documentServices()), nullptr) << "documents";
    EXPECT_EQ(dynamic_cast<InertBookkeepingServices*>(&bookkeepingServices()), nullptr) << "bookkeeping";
    EXPECT_EQ(dynamic_cast<InertSyncServices*>(&syncServices()), nullptr) << "sync";
    EXPECT_NE(dynamic_cast<ProcessMailHandover*>(&mailHandover()), nullptr) << "mail program";
    EXPECT_NE(dynamic_cast<DialPhoneBox*>(&dialer()), nullptr) << "dialling";
    EXPECT_TRUE(ClPerson::dialsTelephone());
    // The address book is reached through two interfaces, one used by the persons and one by the
    // core; each must lead to the vCard address book.
    EXPECT_NE(dynamic_cast<VcardAddressBook*>(&addressBookLink()), nullptr) << "address book of the persons";
    EXPECT_NE(dynamic_cast<VcardAddressBook*>(&addressBookServices()), nullptr) << "address book at the first start";
    EXPECT_NE(dynamic_cast<ShopOrderImport*>(&orderImportServices()), nullptr) << "order import";
    // Compares addresses. The cast to the interface is needed because a base class part may lie at
    // another address than the whole object.
    EXPECT_EQ(&documentWindows(), static_cast<DocumentWindows*>(&formularWindows())) << "document windows";
    EXPECT_EQ(dynamic_cast<InertPersonListServices*>(&personListServices()), nullptr) << "serial letters and more";
    // Commands are registered by name, so these strings must match the names under which they are
    // provided.
    EXPECT_TRUE(appCommands().isProvided(QStringLiteral("neuesFormular")));
    EXPECT_TRUE(appCommands().isProvided(QStringLiteral("neuerBrief")));
    EXPECT_TRUE(appCommands().isProvided(QStringLiteral("openScanner")));
    EXPECT_TRUE(articleHistoryAvailable()) << "sales history";
    EXPECT_NE(dynamic_cast<DocumentsForArticleList*>(&articleListServices()), nullptr) << "article list's sales figures";
}

// The order import and the address book are built: what calls them in the
// running program is enabled.
TEST_F(ProgramServices, TheOrderImportAndTheAddressBookControlsAreEnabled)
{
    start();  // a new company has fewer than six persons: the address book is not offered
    ASSERT_EQ(ended, 0);
    // The start must not have asked anything; an unexpected question would show up here and not in
    // a later step.
    EXPECT_TRUE(prompts.shown.empty());
    QMenu* functions = menuNamed(QStringLiteral("Funktionen"));
    QAction* import = itemNamed(functions, QStringLiteral("Aufträge importieren …"));
    ASSERT_NE(import, nullptr);
    // The signal stands for opening the menu, so that the item's state is brought up to date
    // before it is read.
    emit functions->aboutToShow();
    EXPECT_TRUE(import->isEnabled());

    windowRegistry().open(QStringLiteral("Personen"));
    ASSERT_NE(personList(), nullptr);
    personList()->newEntry();
    ClEditPerson* d = openPersonDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->syncAbCheck->isEnabled()) << "the address book is built";
    // Leaves the dialog without storing the empty person.
    d->cancel();
}

// The person dialog of the running program: its form-layout menu lists the
// company's layouts, OK keeps the one chosen, and the salutation is made from
// the title and the name.
TEST_F(ProgramServices, ThePersonDialogListsTheLayoutsAndMakesTheSalutation)
{
    start();
    ASSERT_EQ(ended, 0);
    // The array shares its content with the company's documents, so layouts appended to this local
    // variable appear in the dialog opened afterwards.
    Array formats = documents().formularFormatArray();
    formats.append(Value(Dict{{KEY("Link"), Value(901)}, {KEY("Name"), Value("Ohne Briefkopf")}}));
    // A layout marked as deleted stays in the array but must not be offered; it is here to show
    // that the menu leaves it out.
    formats.append(Value(Dict{{KEY("Link"), Value(902)}, {KEY("Name"), Value("Gelöscht")}, {KEY("Deleted"), Value(true)}}));
    QStringList listed;
    // Builds the expected list from the data. With the new company's one layout "Standard" the
    // menu has to show "Kein Formular", "Standard" and "Ohne Briefkopf", in this order.
    for (const Value& v : formats.items())
        if (!dicBool(v.toDict(), KEY("Deleted"))) listed << dicString(v.toDict(), KEY("Name"));

    windowRegistry().open(QStringLiteral("Personen"));
    ASSERT_NE(personList(), nullptr);
    personList()->newEntry();
    ClEditPerson* d = openPersonDialog();
    ASSERT_NE(d, nullptr);
    QStringList shown;
    // Entries without text are skipped, so they do not count in the comparison.
    for (int i = 0; i < d->formatPopup->count(); ++i)
        if (!d->formatPopup->itemText(i).isEmpty()) shown << d->formatPopup->itemText(i);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Kein Formular")} + listed);

    d->titelComboBox->setCurrentText(QStringLiteral("Herr"));
    d->vorname1->setText(QStringLiteral("Hans"));
    d->nachname1->setText(QStringLiteral("Müller"));
    // Called directly, because setText() does not act like typing by a user. The salutation takes
    // the title and the last name: "Herr" and "Müller" give "Sehr geehrter Herr Müller,", and
    // "Hans" is left out.
    d->createAnrede();
    EXPECT_EQ(d->anrede->text(), QStringLiteral("Sehr geehrter Herr Müller,"));
    const int chosen = d->formatPopup->findText(QStringLiteral("Ohne Briefkopf"));
    ASSERT_GE(chosen, 0);
    d->formatPopup->setCurrentIndex(chosen);
    // setCurrentIndex() does not send activated, which Qt keeps for a choice made by the user, so
    // it is sent by hand.
    emit d->formatPopup->activated(chosen);
    childNamed<QPushButton>(*d, "okButton")->click();
    QApplication::processEvents();

    const Array all = persons().persArray();
    std::optional<Dict> stored;
    // The dialog's two name fields are stored as one, last name first, joined by "<"; the new
    // person is found by that text.
    for (const Value& v : all.items())
        if (persAdrName1(v.toDict(), 0) == QStringLiteral("Müller<Hans")) stored = v.toDict();
    ASSERT_TRUE(stored);
    EXPECT_EQ(dicLong(*stored, KEY("FormatLink")), 901);
    EXPECT_EQ(persAdrAnrede(*stored, 0), QStringLiteral("Sehr geehrter Herr Müller,"));

    // Opened again, the menu shows the choice, and OK keeps it.
    personList()->editEntry();
    d = openPersonDialog();
    ASSERT_NE(d, nullptr);
    // The stored link 901 has to be turned back into the right entry of the menu; otherwise the
    // next OK could store another layout.
    EXPECT_EQ(d->formatPopup->currentText(), QStringLiteral("Ohne Briefkopf"));
    d->bemerk1->setText(QStringLiteral("Stammkunde"));  // another edit: the person is stored
    childNamed<QPushButton>(*d, "okButton")->click();
    QApplication::processEvents();
    EXPECT_EQ(dicLong(*stored, KEY("FormatLink")), 901);
}

// A new company's documents file comes from the installation with a form
// layout for every kind, and the settings' form-layout list shows it.
TEST_F(ProgramServices, ANewCompanyPrintsWithTheInstallationsLayout)
{
    start();
    ASSERT_EQ(ended, 0);
    const Array formats = documents().formularFormatArray();
    // The test adds no layout, so the only one must come from the installation's file.
    ASSERT_EQ(formats.size(), 1);
    Dict layout = formats.at(0).toDict();
    EXPECT_EQ(dicString(layout, KEY("Name")), QStringLiteral("Standard"));
    const Array kinds = dicArray(layout, KEY("ArtArray"));
    // Checked before the loop, which would pass without testing anything if the array were empty.
    ASSERT_GE(kinds.size(), 13);
    // Each kind needs the placeholder in its own text; the index in the message tells which one
    // lacks it.
    for (int k = 0; k < kinds.size(); ++k)
        EXPECT_TRUE(dicAttributedString(kinds.at(k).toDict(), KEY("Text")).text().contains(QStringLiteral("#K<KNAME1>"))) << k;

    // The list is opened through the service interface, the way the core does it, and then
    // examined as a window.
    formServices().openFormateBox(4);
    ClFormularListbox* list = formularListbox();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->numberOfRows(), 1);
    // The layout's name stands in the second column, index 1.
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("Standard"));
    list->close();
}
