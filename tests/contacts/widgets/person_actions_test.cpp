/*
 * Calls the commands of the person list on three known persons and checks the records, the
 * messages and the calls that reach the neighbours. SetUp fills the store and shows the list, so
 * rows 0, 1 and 2 are Anna, Bernd and Carla. A test selects rows, prepares the answers to coming
 * prompts, runs a command and compares. Rows shift when persons leave the list, so later
 * selections in a test refer to what is shown at that moment.
 */
#include "contacts/widgets/PersonListFixture.h"
#include "support/Children.h"
#include "core/neighbours/FormServices.h"
#include "support/ModifierKeys.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <gtest/gtest.h>

namespace {
// Keeps the arguments of the last request for the output box and shows nothing. A kind of
// ListUnused means that no request came.
class FakeForms : public InertFormServices {
public:
    void openListenausgabeBox(ListKind list, QObject* window, const QString& header, const Dict& baseDic) override
    {
        kind = list;
        from = window;
        title = header;
        root = baseDic;
    }
    ListKind kind = ListUnused;
    QObject* from = nullptr;
    QString title;
    Dict root;
};
} // namespace

class PersonActions : public PersonListFixture {
protected:
    void SetUp() override
    {
        PersonListFixture::SetUp();
        // Stored as family name, "<", given name, and displayed the other way round as "Anna
        // Muster".
        anna = add("Muster<Anna", "1");
        persAdrSetString(anna, 0, KEY("E-Mail"), "anna@example.de");
        persAdrSetString(anna, 0, KEY("Telefon"), "030 1234567");
        persAdrSetString(anna, 0, KEY("Strasse"), "Hauptstraße 5");
        persAdrSetString(anna, 0, KEY("PLZ"), "10115");
        persAdrSetString(anna, 0, KEY("Ort"), "Berlin");
        dicSetString(anna, KEY("Bemerk1"), "Stammkundin");
        bernd = add("Beispiel<Bernd", "2");
        // MailHomepageAndTelephone relies on the "?cc=" in this address: it must not turn into a
        // header of the message.
        persAdrSetString(bernd, 0, KEY("E-Mail"), "bernd?cc=chef@example.de");
        // Carla has neither mail nor address, which makes her the case for missing data in the
        // copy and mail tests.
        carla = add("Carla AG", "3");
        for (Dict* p : {&anna, &bernd, &carla}) pers->store().setChanged(*p);
        showList();
    }
    Link link(const Dict& p) const { return dicLong(p, KEY("Link")); }
    // These share their data with the store: flags the list sets on a record, such as Deleted or
    // Inaktiv, can be read from them directly.
    Dict anna, bernd, carla;
};

TEST_F(PersonActions, DuplicateAndCopy)
{
    select({0});
    list->duplizieren();
    ASSERT_EQ(pers->store().count(), 4);
    // New records go to the end of the store, so the copy of three persons' first is at index 3.
    // It gets the next free number, 4, and SourceLink leads back to the original.
    const Dict copy = pers->store().dict(3);
    EXPECT_EQ(persAdrName1Disp(copy, 0), "Anna Muster");
    EXPECT_EQ(dicLong(copy, KEY("SourceLink")), link(anna));
    EXPECT_EQ(dicString(copy, KEY("Nr")), "4");
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].person.sameAs(copy));
    EXPECT_TRUE(dialogs.opened[0].newEntry);
    EXPECT_EQ(list->selectedRows(), std::vector<int>({3})) << "the copy's row alone";

    select({0});
    list->copy();
    // The lines have fixed places: name, blank, street, postcode and town, blank, three numbers,
    // mail, remark. Without data the lines and labels remain, and the postcode line is just the
    // blank between two empty texts.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              "Anna Muster\n\nHauptstraße 5\n10115 Berlin\n\nTel:030 1234567\nFax:\nMobil:\nanna@example.de\nStammkundin\n\n");
    select({2});
    list->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Carla AG\n\n\n \n\nTel:\nFax:\nMobil:\n\n\n\n")
        << "an address without data keeps its lines";
}

TEST_F(PersonActions, DeleteOnlyWhatNothingUses)
{
    services.articles.insert(link(bernd), "Schrauben M4");
    // This selection serves the four delete attempts below, since a refused or declined one leaves
    // it as it is.
    select({0, 1});
    prompts.expectMessage();
    list->deleteEntry();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text,
              "Person\n\"Bernd Beispiel\"\nkann nicht gelöscht werden, weil sie noch als Lieferant im Artikel\n"
              "\"Schrauben M4\"\nenthalten ist.");
    EXPECT_FALSE(dicBool(anna, KEY("Deleted"))) << "neither is deleted";

    // Now both selected persons are in use, but one message is expected, and it names Anna's
    // document.
    services.documents.insert(link(anna), {4711, 2025});
    prompts.expectMessage();
    list->deleteEntry();
    EXPECT_EQ(prompts.shown[1].text,
              "Person\n\"Anna Muster\"\nkann nicht gelöscht werden, weil sie noch im Fakur-Datensatz Nr. 4711/2025 "
              "enthalten ist.");

    services.documents.clear();
    services.articles.clear();
    prompts.answer("Nein");
    list->deleteEntry();
    EXPECT_EQ(names().size(), 3);
    prompts.answer("Ja");
    list->deleteEntry();
    EXPECT_EQ(prompts.shown.back().text, "2 Einträge wirklich löschen?");
    // Deleting sets a flag and leaves the record in the store, where the filter for deleted
    // persons still finds it.
    EXPECT_TRUE(dicBool(anna, KEY("Deleted")));
    EXPECT_EQ(names(), QStringList({"Carla AG"}));
    filter(PersonFilter::deleted);
    EXPECT_EQ(names(), QStringList({"Anna Muster", "Bernd Beispiel"})) << "kept softly for the other machines";
}

TEST_F(PersonActions, MailHomepageAndTelephone)
{
    select({0, 1});
    list->sendEmail();
    ASSERT_EQ(desktop.opened.size(), 1);
    // The "?" and "=" inside Bernd's address become %3F and %3D. Left as they are, everything
    // after the "?" would be read as header fields. The comma between the two addresses stays
    // unencoded because it separates the recipients.
    EXPECT_EQ(desktop.opened[0].toString(QUrl::FullyEncoded), "mailto:anna@example.de,bernd%3Fcc%3Dchef@example.de")
        << "one message to all, no address adds a header";
    // One missing address stops the whole message: Anna has one, yet nothing more is opened and
    // the count stays at 1.
    select({0, 2});
    prompts.expectMessage();
    list->sendEmail();
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(prompts.shown.back().text, "E-Mail-Adresse von\nCarla AG\nfehlt!");
    EXPECT_EQ(desktop.opened.size(), 1);

    list->unmarkAllRows();
    prompts.expectMessage();
    list->callTel();
    EXPECT_EQ(prompts.shown.back().text, "Bitte erst Empfänger markieren");
    prompts.expectMessage();
    list->callHomepage();
    EXPECT_EQ(prompts.shown.back().text, "Bitte erst Datensatz markieren!");

    select({0});
    list->callTel();
    EXPECT_EQ(dialer.calls, QStringList({"Anna Muster||030 1234567"}));
    dicSetString(anna, KEY("Url"), "www.muster.de");
    list->callHomepage();
    EXPECT_EQ(desktop.opened.back().toString(), "http://www.muster.de");
}

TEST_F(PersonActions, IbanOfGermanAccountNumbers)
{
    // A German IBAN is DE, two check digits, the bank code of 8 digits and the account number
    // filled up to 10. So 532013000 becomes 0532013000, and with 37040044 before it the result is
    // DE89 3704 0044 0532 0130 00. Blanks in the input do not matter; input that does not fit
    // stays unchanged.
    struct Case {
        const char *blz, *konto, *after;
    } cases[] = {
        {"37040044", "532013000", "DE89370400440532013000"},  // the standard's example
        {"3704 0044", "5320 13000", "DE89370400440532013000"},
        {"3704004", "532013000", "532013000"},              // a bank code of 7 digits
        {"37040044", "53-2013", "53-2013"},                  // no number
        {"37040044", "", ""},                                // nothing to turn
        {"37040044", "DE89370400440532013000", "DE89370400440532013000"},  // an IBAN already
    };
    for (const Case& c : cases) {
        dicSetString(anna, KEY("BLZ"), c.blz);
        dicSetString(anna, KEY("Konto"), c.konto);
        // The cases share one record, so the flag of the previous case has to go before the next
        // one is checked.
        anna.remove(KEY("Changed"));
        select({0});
        list->calcIBAN();
        EXPECT_EQ(dicString(anna, KEY("Konto")), c.after) << c.blz << " " << c.konto;
        // The record may count as changed only if the account number really differs afterwards.
        // Both sides are made strings because comparing the char pointers would compare addresses.
        EXPECT_EQ(dicBool(anna, KEY("Changed")), QString::fromLatin1(c.after) != QString::fromLatin1(c.konto));
        EXPECT_EQ(dicString(anna, KEY("BLZ")), c.blz) << "the bank code stays";
    }
}

TEST_F(PersonActions, NewPersonsTakeTheGroupShown)
{
    // The filter values for groups start at firstGroup for group 1, so firstGroup + 1 shows group
    // 2, the one the new person gets.
    filter(PersonFilter::firstGroup + 1);  // "Lieferant"
    list->newEntry();
    Dict made = pers->store().dict(pers->store().count() - 1);
    EXPECT_EQ(made.value(KEY("GroupIdxSet")).toIndexSet(), IndexSet({2}));
    EXPECT_EQ(names(), QStringList({""})) << "shown in its group";
    EXPECT_EQ(list->selectedRows(), std::vector<int>({0}));
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].newEntry);

    // The group filter can show several groups at once, and a new person then takes the whole set
    // {1, 3}. The dialog's answer is prepared before filter() asks for it.
    pers->personenDic().set(KEY("GroupPosIdxSet"), Value(IndexSet{1, 3}));
    chooseGroupsAsTheyAre();
    filter(PersonFilter::groupFilter);
    list->newEntry();
    made = pers->store().dict(pers->store().count() - 1);
    EXPECT_EQ(made.value(KEY("GroupIdxSet")).toIndexSet(), IndexSet({1, 3}));

    // The template: with Alt by default, without Alt once "DefaultWithoutAlt" is on.
    pers->personenDic().set(KEY("PersonenDefault"), Value(Dict{{KEY("Bemerk1"), Value("aus der Vorlage")}}));
    filter(PersonFilter::all);
    // The template is used when exactly one of the two is true: the setting reverses what Alt
    // means. With the setting on, Alt leads to an empty record.
    struct Case {
        bool withoutAlt, alt, fromTemplate;
    } cases[] = {{false, false, false}, {false, true, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        prefSetBool(KEY("DefaultWithoutAlt"), c.withoutAlt);
        holdOption(c.alt);
        list->newEntry();
        made = pers->store().dict(pers->store().count() - 1);
        EXPECT_EQ(dicString(made, KEY("Bemerk1")) == "aus der Vorlage", c.fromTemplate) << c.withoutAlt << c.alt;
    }
}

TEST_F(PersonActions, InactiveEmployeesAndChangedMarks)
{
    Dict boss = add("Chefin<Clara");
    boss.set(KEY("GroupIdxSet"), Value(IndexSet{5}));  // "Mitarbeiter"
    pers->store().setChanged(boss);
    // Clara was added after the list was shown. She sorts behind Carla, so rows 0 and 1 are still
    // Anna and Bernd.
    list->calcDisp(0);
    select({0, 1});
    childNamed<QMenu>(*list, "mitarbeiterMenu")->popup(QPoint(0, 0));
    // popup() sends this signal itself, so the menu is filled twice. A single entry afterwards
    // shows that filling replaces the old entries and does not add to them.
    emit childNamed<QMenu>(*list, "mitarbeiterMenu")->aboutToShow();
    ASSERT_EQ(childNamed<QMenu>(*list, "mitarbeiterMenu")->actions().size(), 1);
    EXPECT_EQ(childNamed<QMenu>(*list, "mitarbeiterMenu")->actions()[0]->text(), "Clara Chefin");
    childNamed<QMenu>(*list, "mitarbeiterMenu")->actions()[0]->trigger();
    childNamed<QMenu>(*list, "mitarbeiterMenu")->hide();
    EXPECT_EQ(dicLong(anna, KEY("Mitarbeiter")), link(boss));
    EXPECT_EQ(dicLong(bernd, KEY("Mitarbeiter")), link(boss));
    EXPECT_EQ(dicLong(carla, KEY("Mitarbeiter")), 0);

    select({0, 1});
    prompts.answer("Ja");
    list->setInaktiv();
    EXPECT_EQ(prompts.shown.back().text, "Alle markierte Personen auf Inaktiv setzen?");
    EXPECT_TRUE(dicBool(anna, KEY("Inaktiv")));
    // Inactive persons drop out of the normal list, so row 0 is Carla from here on.
    EXPECT_EQ(names(), QStringList({"Carla AG", "Clara Chefin"}));

    anna.remove(KEY("Changed"));
    select({0});
    // With Alt held, the edit command marks the selected records as changed after a question;
    // without it, the same command opens the dialog.
    holdOption(true);
    prompts.answer("Ja");
    list->editEntry();
    EXPECT_EQ(prompts.shown.back().text, "1 markierte Datensätze als geändert markieren?");
    EXPECT_TRUE(dicBool(carla, KEY("Changed")));
    holdOption(false);
    EXPECT_TRUE(dialogs.opened.empty()) << "with Alt no dialog opens";
    list->editEntry();
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].person.sameAs(carla));
}

TEST_F(PersonActions, HistoryTurnoverPrintAndClicks)
{
    select({0, 1});
    prompts.expectMessage();
    list->artikelHistory();
    EXPECT_EQ(prompts.shown.back().text, "Es muß genau ein Kunde markiert sein");
    // The history needs exactly one person: two gave the message above, and one hands over that
    // person's link.
    select({1});
    list->artikelHistory();
    EXPECT_EQ(services.history, std::vector<Link>({link(bernd)}));
    list->calcGewinn();
    EXPECT_EQ(services.turnovers, 1);

    FakeForms forms;
    setFormServices(&forms);
    list->print();
    // forms lives on the stack of this test, so it is unregistered before the test can leave its
    // scope.
    setFormServices(nullptr);
    EXPECT_EQ(forms.kind, ListPersonLegacy);
    EXPECT_EQ(forms.from, list.get());
    EXPECT_EQ(forms.title, "Personen/Firmen drucken/exportieren");
    EXPECT_TRUE(forms.root.sameAs(pers->personenDic()));

    // A click on a supplier that is no customer filters the article list by it.
    bernd.set(KEY("GroupIdxSet"), Value(IndexSet{2}));
    list->singleClick();
    anna.set(KEY("GroupIdxSet"), Value(IndexSet{1, 2}));
    select({0});
    list->singleClick();
    // Anna is in groups 1 and 2, so her click passes 0 and takes back the filter that Bernd's
    // click had set.
    EXPECT_EQ(services.supplierFilter, std::vector<Link>({link(bernd), 0}));
    // The row given counts, not the selection: row 0 is selected, but Carla in row 2 is opened,
    // with her row number passed along.
    list->doubleClick(2);
    ASSERT_EQ(dialogs.opened.size(), 1u);
    EXPECT_TRUE(dialogs.opened[0].person.sameAs(carla));
    EXPECT_EQ(dialogs.opened[0].disp, 2);
}
