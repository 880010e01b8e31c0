// Every item a user can choose in a window of the program (its toolbar, its
// context menu and their submenus) either runs something or is disabled. Each
// window's table names what its enabled items do; an enabled item that is not
// in it fails the test, and so does one that does nothing.
#include "app/widgets/ProgramFixture.h"
#include "support/Children.h"

#include "articles/store/ArticleNew.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ClArtikel.h"
#include "forms/widgets/ClAusgabe.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/PersonPickLists.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/scripts/ScriptHandler.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktNew.h"
#include "documents/widgets/ClArtikelHistory.h"
#include "documents/widgets/ClFaktur.h"
#include "documents/widgets/ClFormular.h"
#include "forms/rows/FormRows.h"
#include "forms/widgets/ClGraphic.h"
#include "framework/widgets/ClDialog.h"
#include "framework/widgets/ClListbox.h"
#include "framework/widgets/RecordTableModel.h"

#include <QFileInfo>
#include <QClipboard>
#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWidgetAction>
#include <functional>
#include <gtest/gtest.h>

namespace {
// What an item does: `before` scripts the answers it will ask for, `did` tells whether it ran.
struct Effect {
    // May be empty when an item asks nothing; did must be set, because walk calls it without a
    // check.
    std::function<void()> before;
    std::function<bool()> did;
};

// Collects the items of a window and walks through them against a table from title to Effect. The
// helpers below build the usual effects. Those that count take the state in `before` and compare
// it in `did`, so that something an earlier item brought up is not credited to the present one.
class WindowActions : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start();
        ASSERT_EQ(ended, 0);
    }
    void TearDown() override
    {
        // What the last item left open, also after a failed walk, is closed while the program is
        // still running.
        closeOtherWindows();
        // The pick lists are windows: they go while the application is still there.
        resetPersonPickLists();
        ProgramFixture::TearDown();
    }
    // Looked up afresh at each call, so the callers see a module window that was created only
    // during the walk.
    static QWidget* moduleWindow(const char* name) { return windowRegistry().window(QString::fromLatin1(name)); }

    // Every item of a menu the user can reach, submenus opened as the user opens them.
    static void menuItems(QMenu* menu, QList<QPointer<QAction>>& out)
    {
        // Menus may fill or enable their items only when they are about to show, so the signal has
        // to come before the actions are read. As a menu can replace its items later, they are
        // kept as QPointer, which turns null when an action is deleted.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu()) menuItems(a->menu(), out);
            else out << a;
        }
    }
    // The items of a toolbar; a field or pop-up on it is a control of its own.
    static void toolbarItems(QToolBar* bar, QList<QPointer<QAction>>& out)
    {
        for (QAction* a : bar->actions()) {
            auto* view = qobject_cast<QWidgetAction*>(a);
            // A QWidgetAction without a default widget is still treated as an ordinary item.
            if (a->isSeparator() || !a->isVisible() || (view && view->defaultWidget())) continue;
            out << a;
        }
    }
    // The cast also accepts classes derived from `kind`, so dialogShown() is true for a dialog of
    // any class built on ClDialog. Hidden windows do not count, which is why closeOtherWindows has
    // to run between two items.
    static bool visibleWindowOf(const QMetaObject& kind)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && kind.cast(w)) return true;
        return false;
    }
    static bool dialogShown() { return visibleWindowOf(ClDialog::staticMetaObject); }
    // Whatever an item opened goes again; the module lists and the main window stay.
    void closeOtherWindows()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w == clApp->mainWindow || w == moduleWindow("Personen") || w == moduleWindow("Artikel")
                || w == moduleWindow("Fakturierung"))
                continue;
            // An open dialog is cancelled and so ends by its own way out; other windows are only
            // hidden.
            if (auto* d = qobject_cast<ClDialog*>(w); d && d->dialogIsOpen()) d->cancel();
            else w->hide();
        }
        // Lets work that the closing has queued take place before the next item is chosen.
        QApplication::processEvents();
    }
    // Chooses every item once: the enabled ones must be in the table and do
    // what it says, the others must be the ones expected disabled.
    void walk(const QList<QPointer<QAction>>& items, const QHash<QString, Effect>& effects,
              const QStringList& expectedDisabled, const std::function<void()>& select)
    {
        // Titles are gathered during the walk and compared as sorted lists at the end, so the
        // order of the items in toolbar and menus does not matter.
        QStringList disabled, walked;
        for (const QPointer<QAction>& item : items) {
            // An earlier item may have made a menu build its items anew. A vanished item is passed
            // over here, and if its title was not reached elsewhere it is missing from `walked` at
            // the end.
            if (!item) continue;
            // Marks the row again before the item's state is read, since the item before may have
            // changed the marking.
            select();
            // Copied before the trigger: the action may be deleted or renamed by what it runs, and
            // the title is needed afterwards.
            const QString title = item->text();
            SCOPED_TRACE(title.toStdString());
            if (!item->isEnabled()) {
                disabled << title;
                continue;
            }
            // The lookup below would give an Effect with an empty `did` for an unknown title, and
            // calling that throws.
            ASSERT_TRUE(effects.contains(title)) << "not in the table: " << title.toStdString();
            const Effect& e = effects[title];
            if (e.before) e.before();
            item->trigger();
            // Windows and messages that come up through queued events are there before `did` looks
            // for them.
            QApplication::processEvents();
            EXPECT_TRUE(e.did()) << "did nothing: " << title.toStdString();
            // An answer that was scripted but not asked for is reported at the item it belongs to.
            EXPECT_TRUE(prompts.done()) << title.toStdString();
            walked << title;
            closeOtherWindows();
        }
        disabled.sort();
        // Repeated titles are kept in this list: an item disabled in two menus has to be named
        // twice in expectedDisabled.
        QStringList expected = expectedDisabled;
        expected.sort();
        EXPECT_EQ(disabled, expected);
        // Each line of the table was an item of the window.
        QStringList listed = effects.keys();
        listed.sort();
        // The same title may stand in the toolbar and in the context menu, such as "Drucken". Both
        // are triggered, but the table has one line for them.
        walked.removeDuplicates();
        walked.sort();
        EXPECT_EQ(walked, listed);
    }
    // A question whose text holds `part`, answered with `button`.
    Effect question(const QString& part, const QString& button)
    {
        // The count lives on the heap because `before` and `did` are two separate closures that
        // have to see the same number. With 3 prompts shown earlier, `did` needs at least 4 and
        // then reads the last text; the comparison comes first, so an empty list is never asked
        // for its last entry.
        auto before = std::make_shared<size_t>(0);
        return {[this, before, button] {
                    *before = prompts.shown.size();
                    prompts.answer(button);
                },
                [this, before, part] { return prompts.shown.size() > *before && prompts.shown.back().text.contains(part); }};
    }
    // A message whose text holds `part`.
    Effect message(const QString& part)
    {
        // Works like question(), but scripts a message that is only acknowledged, without a choice
        // of button.
        auto before = std::make_shared<size_t>(0);
        return {[this, before] {
                    *before = prompts.shown.size();
                    prompts.expectMessage();
                },
                [this, before, part] { return prompts.shown.size() > *before && prompts.shown.back().text.contains(part); }};
    }
    // The walk's workspace, clipboard and panels as counters.
    static FakeWorkspace& desktop() { return static_cast<FakeWorkspace&>(workspace()); }
    // Counting the opened addresses matters because two items in the person list lead to the same
    // scheme: the mailto of the first must not pass for that of the second.
    Effect opensAddress(const QString& scheme)
    {
        auto before = std::make_shared<qsizetype>(0);
        return {[before] { *before = desktop().opened.size(); },
                [before, scheme] { return desktop().opened.size() > *before && desktop().opened.back().scheme() == scheme; }};
    }
    // A file panel, cancelled.
    Effect cancelsPanel(const QString& title)
    {
        // Cancelling keeps the item from reading or writing a file. With an empty title the text
        // check is true for whatever panel came up, so cancelsPanel("") only asks that there was
        // one.
        auto before = std::make_shared<size_t>(0);
        return {[this, before] {
                    *before = prompts.panels.size();
                    prompts.cancelPanel();
                },
                [this, before, title] {
                    return prompts.panels.size() > *before && prompts.panels.back().title.contains(title);
                }};
    }
    // Keeping a reference to `kind` is fine for the staticMetaObject passed in, as that lives as
    // long as the program. A temporary would not do.
    static Effect opensWindowOf(const QMetaObject& kind)
    {
        return {{}, [&kind] { return visibleWindowOf(kind); }};
    }
    // The modal window would block the walk, so its cancelling is scripted before the trigger.
    // Dialogs and pick lists have no common cancel here, hence the two casts. Only the last
    // dialog's name is compared; that the script was used up is checked by prompts.done() in walk.
    Effect runsModal(const QString& name)
    {
        return {[this, name] {
                    prompts.inDialog(name, [](QObject* w) {
                        if (auto* d = qobject_cast<ClDialog*>(w)) d->cancel();
                        else if (auto* l = qobject_cast<ClListbox*>(w)) l->cancel();
                    });
                },
                [this, name] { return !prompts.dialogs.isEmpty() && prompts.dialogs.back() == name; }};
    }
};
} // namespace

// The person gets just the data the items work on: mail address, telephone and homepage. The
// mobile number stays empty, so dialling it has to end in the message that a number is missing.
TEST_F(WindowActions, ThePersonList)
{
    Dict p = newPerson(persons(), nullptr).value();
    persAdrSetString(p, 0, KEY("Name1"), QStringLiteral("Muster<Anna"));
    persAdrSetString(p, 0, KEY("E-Mail"), QStringLiteral("anna@example.de"));
    persAdrSetString(p, 0, KEY("Telefon"), QStringLiteral("030 1234567"));
    dicSetString(p, KEY("Url"), QStringLiteral("www.muster.de"));
    windowRegistry().open("Personen");
    auto* list = qobject_cast<ClPerson*>(moduleWindow("Personen"));
    ASSERT_NE(list, nullptr);
    list->calcDisp(1);
    ASSERT_EQ(list->model()->rowCount(), 1);
    const auto select = [list] { list->markRow(0, false); };
    // Persons added by earlier items stay in the store, so the comparison asks for more than at
    // the start and not for exactly one more.
    const int persons0 = persons().store().count();
    const auto morePersons = [persons0] { return persons().store().count() > persons0; };
    QTemporaryDir addressBook;
    // Keeps the address book items inside a temporary folder that is removed when the test ends.
    prefSetObject(KEY("AABFolder"), Value(addressBook.path()));

    QList<QPointer<QAction>> items;
    // The row is marked before the items are collected, because menuItems sends aboutToShow and
    // the menus then find a marking.
    select();
    toolbarItems(list->findChild<QToolBar*>(), items);
    menuItems(childNamed<QMenu>(*list, "contextMenu"), items);
    // Items that delete, deactivate or export are answered with "Nein" or a cancel, so the marked
    // person is unchanged and still there for the lines that follow.
    const QHash<QString, Effect> effects = {
        {"Neu", {{}, [morePersons] { return morePersons() && dialogShown(); }}},
        {"Neue Person", {{}, [morePersons] { return morePersons() && dialogShown(); }}},
        {"Personen/Firmen importieren …", runsModal("ClTrennfeld")},
        {"Bearbeiten", {{}, [] { return dialogShown(); }}},
        {"Duplizieren", {{}, [morePersons] { return morePersons() && dialogShown(); }}},
        {"Löschen", question("wirklich löschen", "Nein")},
        {"Löschen …", question("wirklich löschen", "Nein")},
        {"Mail senden", opensAddress("mailto")},
        {"E-Mail senden", opensAddress("mailto")},
        {"Homepage aufrufen", opensAddress("http")},
        {"Adresse kopieren",
         {[] { QGuiApplication::clipboard()->clear(); },
          [] { return QGuiApplication::clipboard()->text().contains("Anna Muster"); }}},
        {"Gruppen/Projekte für Markierte einstellen …", runsModal("ClPersonGroupBox")},
        {"Auf inaktiv setzen …", question("Inaktiv setzen", "Nein")},
        {"Kontonummern in IBAN umrechnen",
         {[p]() mutable {
              // The expected IBAN is made of DE, the check digits 89, the bank code 37040044 and
              // the account number filled up to ten digits, 0532013000. The result replaces the
              // old number in "Konto".
              dicSetString(p, KEY("BLZ"), "37040044");
              dicSetString(p, KEY("Konto"), "532013000");
          },
          [p] { return dicString(p, KEY("Konto")) == "DE89370400440532013000"; }}},
        {"Umsatz und Gewinn berechnen …", runsModal("ClZeitraum")},
        // The customer's history, beside the article window.
        {"Verkaufs-History …",
         {[] {
              // closeOtherWindows leaves the article list standing, so it is hidden here;
              // otherwise its being visible afterwards would prove nothing.
              if (QWidget* articles = moduleWindow("Artikel")) articles->hide();
          },
          [] {
              return visibleWindowOf(ClArtikelHistory::staticMetaObject) && moduleWindow("Artikel")
                  && moduleWindow("Artikel")->isVisible();
          }}},
        {"Serienbriefe/-rechnungen erstellen …", message("Entwurf")},
        {"Serien-E-Mails senden …", runsModal("ClEditMailText")},
        {"Aus dem Adressbuch importieren …", question("Nur ausgewählte Datensätze importieren", "Abbruch")},
        {"Mit dem Adressbuch abgleichen", message("in den Einstellungen an")},
        {"Markierte ins Adressbuch exportieren …", question("ins Adressbuch kopieren", "Nein")},
        {"Abgleich der Markierten mit dem Adressbuch beenden …", question("Sync mit AB-Flags", "Abbrechen")},
        {"Schrift", opensWindowOf(QFontDialog::staticMetaObject)},
        {"Farbe", opensWindowOf(QColorDialog::staticMetaObject)},
        {"Drucken", opensWindowOf(ClAusgabe::staticMetaObject)},
        {"Drucken/Exportieren …", opensWindowOf(ClAusgabe::staticMetaObject)},
        {"Telefon wählen …", runsModal("ClDialPhone")},
        {"Mobil wählen …", message("Telefonnummer fehlt")},
    };
    // Disabled by nature: a menu with nothing to choose.
    walk(items, effects,
         {"Keine Mitarbeiter"},
         select);
}

// The article has a name but no supplier, and neither a person nor a document window is at hand.
// Several items therefore have to answer with a message about what is missing.
TEST_F(WindowActions, TheArticleList)
{
    Dict a = newArtkl(articles(), nullptr, true, true).value();
    dicSetString(a, KEY("ArtklBezeich"), QStringLiteral("Schraube"));
    windowRegistry().open("Artikel");
    auto* list = qobject_cast<ClArtikel*>(moduleWindow("Artikel"));
    ASSERT_NE(list, nullptr);
    list->calcDisp(1);
    ASSERT_GE(list->model()->rowCount(), 1);
    const auto select = [list] { list->markRow(0, false); };
    const int articles0 = articles().store().count();

    QList<QPointer<QAction>> items;
    select();
    toolbarItems(list->findChild<QToolBar*>(), items);
    menuItems(childNamed<QMenu>(*list, "contextMenu"), items);
    // Not const, because the look-back windows are added below. For the two supplier modes the
    // setting is first given the other value, 1 before the item that must lead to 0 and 0 before
    // the one that must lead to 1, so that only the item can bring about the result.
    QHash<QString, Effect> effects = {
        {"Neu", {{}, [articles0] { return articles().store().count() > articles0 && dialogShown(); }}},
        {"Neuer Artikel", {{}, [articles0] { return articles().store().count() > articles0 && dialogShown(); }}},
        {"Artikel importieren …", runsModal("ClTrennfeld")},
        {"Artikel importieren (Nummer, Bezeichnung, EK) …", cancelsPanel("Artikel importieren")},
        // No supplier is chosen in the person list: the Datanorm import says so.
        {"Datanorm importieren …", message("Lieferanten markieren")},
        {"Bearbeiten", {{}, [] { return dialogShown(); }}},
        {"Löschen", question("wirklich löschen", "Nein")},
        {"Löschen …", question("wirklich löschen", "Nein")},
        // Without a document window there is none to take the articles into: the list says so.
        {"Übernehmen", message("Es ist kein Formular offen")},
        {"In das Formular übernehmen", message("Es ist kein Formular offen")},
        {"Schrift", opensWindowOf(QFontDialog::staticMetaObject)},
        {"Farbe", opensWindowOf(QColorDialog::staticMetaObject)},
        {"Drucken", opensWindowOf(ClAusgabe::staticMetaObject)},
        {"Drucken/Exportieren …", opensWindowOf(ClAusgabe::staticMetaObject)},
        // The supplier menu: its two modes become the setting, "Kein Lieferant" asks first.
        {"Lieferanten anzeigen", {[] { prefSetLong(KEY("LieferantShowMode"), 1); },
                                  [] { return prefLong(KEY("LieferantShowMode"), -1) == 0; }}},
        {"Personen der Personenliste anzeigen", {[] { prefSetLong(KEY("LieferantShowMode"), 0); },
                                                 [] { return prefLong(KEY("LieferantShowMode"), -1) == 1; }}},
        {"Kein Lieferant", question("1. Lieferanten von allen markierten Artikeln", "Nein")},
        {"Verkaufs-History …", opensWindowOf(ClArtikelHistory::staticMetaObject)},
        // The actions on the marked articles and the tools.
        {"Duplizieren", {{}, [] { return dialogShown(); }}},
        {"Bundle aus Markierten erstellen", {{}, [] { return dialogShown(); }}},
        {"Bundle-Preise neu berechnen …", question("Preise für alle markierten Bundles", "Abbrechen")},
        {"Artikelgruppen für Markierte einstellen …", runsModal("ClArtikelGroupBox")},
        {"Als Zeitartikel setzen", {{}, [a] { return dicLong(a, KEY("FormArtklType")) == 6; }}},
        {"Auf inaktiv setzen …", question("auf Inaktiv setzen", "Nein")},
        {"In Euro umrechnen …", {[this] {
                                     // Written out in place of question(), since the factor has to
                                     // be set along with the answer. "Abbrechen" keeps the
                                     // article's prices as they are.
                                     prefSetDouble(KEY("EuroFaktor"), 1.95583);
                                     prompts.answer("Abbrechen");
                                 },
                                 [this] { return prompts.shown.back().text.contains("in Euro umrechnen"); }}},
        {"Warenwert …", runsModal("ClWarenwert")},
        {"Preise ändern …", runsModal("ClChangePrice")},
        {"VK-Preise aus EK-Preis und Aufschlag …", runsModal("ClChangeWandrupVK")},
        {"Individuelle Kundenpreise …", runsModal("ClZusatzRabatt")},
        {"Umsatz und Gewinn berechnen …", runsModal("ClZeitraum")},
    };
    // The look-back windows of the automatic target each become the setting.
    for (QAction* a : childNamed<QMenu>(*list, "calcSollMenu")->actions()) {
        // The setting is first moved away from the wanted value: for 0 it starts at 1, for any
        // other value at 0. The default of -1 in the check keeps a missing setting from being read
        // as a chosen 0.
        const int64_t chosen = a->data().toLongLong();
        effects.insert(a->text(), {[chosen] { prefSetLong(KEY("SollIntervall"), chosen == 0 ? 1 : 0); },
                                   [chosen] { return prefLong(KEY("SollIntervall"), -1) == chosen; }});
    }
    walk(items, effects, {"Keine Mitarbeiter"}, select);
}

TEST_F(WindowActions, TheDocumentList)
{
    // The new document is addressed by its index in the store. It gets the number 1, which the
    // bank hand-over's question names, and no customer, on which the batch output and that
    // question depend.
    const int first = newFaktur(documents(), nullptr, nullptr, true);
    documents().record(first)->fFakt_nr = 1;
    prefSetBool(KEY("ShowErledigteFaktur"), true);  // a completed document stays in the list for the next item
    windowRegistry().open("Fakturierung");
    auto* list = qobject_cast<ClFaktur*>(moduleWindow("Fakturierung"));
    ASSERT_NE(list, nullptr);
    list->calcDisp(1);
    ASSERT_GE(list->model()->rowCount(), 1);
    const auto select = [list] { list->markRow(0, false); };
    // Documents made by the items stay in the store, so "more" is measured against this count from
    // before the walk.
    const int docs0 = documents().count();
    const auto moreDocuments = [docs0] { return documents().count() > docs0; };
    const auto documentWindow = [] { return visibleWindowOf(ClFormular::staticMetaObject); };

    QList<QPointer<QAction>> items;
    select();
    toolbarItems(list->findChild<QToolBar*>(), items);
    menuItems(childNamed<QMenu>(*list, "contextMenu"), items);
    // Deleting is declined, the file panels are cancelled and the bank question is broken off, so
    // the document remains for the next line and nothing is handed on.
    const QHash<QString, Effect> effects = {
        {"Neu", {{}, [=] { return moreDocuments() && documentWindow(); }}},
        {"Neuer Beleg", {{}, [=] { return moreDocuments() && documentWindow(); }}},
        {"Neuer Brief", {{}, [=] { return moreDocuments() && documentWindow(); }}},
        {"Öffnen", {{}, documentWindow}},
        {"Bearbeiten", runsModal("ClEditFaktur")},
        {"Belegdaten bearbeiten …", runsModal("ClEditFaktur")},
        {"Duplizieren", {{}, [=] { return moreDocuments() && documentWindow(); }}},
        {"Löschen", question("wirklich löschen", "Nein")},
        {"Löschen …", question("wirklich löschen", "Nein")},
        {"Zeitraum …", runsModal("ClZeitraum")},
        {"Farbe der Belegart …", opensWindowOf(QColorDialog::staticMetaObject)},
        {"Schrift", opensWindowOf(QFontDialog::staticMetaObject)},
        {"Farbe", opensWindowOf(QColorDialog::staticMetaObject)},
        {"Drucken", opensWindowOf(ClAusgabe::staticMetaObject)},
        {"Drucken/Exportieren …", opensWindowOf(ClAusgabe::staticMetaObject)},
        // The document has no customer: the batch output says so before anything goes out.
        {"Markierte drucken …", message("Empfänger fehlt")},
        {"Markierte als PDF sichern …", message("Empfänger fehlt")},
        {"Markierte als PDF mailen …", message("Empfänger fehlt")},
        {"Markierte als E-Mail-Text senden …", message("Empfänger fehlt")},
        {"Erledigen", {{}, [first] { return documents().record(first)->has(FaktBit::erledigt); }}},
        {"Markierte erledigen", {{}, [first] { return documents().record(first)->has(FaktBit::erledigt); }}},
        {"Markierte zusammenfassen …", runsModal("ClZusammenfassen")},
        {"Gruppen/Projekte für Markierte einstellen …", runsModal("ClProjektBox")},
        {"Forderungen …", runsModal("ClForderungen")},
        {"Belegliste exportieren …", cancelsPanel("")},
        {"DHL-Versandliste exportieren …", cancelsPanel("")},
        {"DPD-Versandliste exportieren …", cancelsPanel("")},
        {"Abrechnungsdatei schreiben …", cancelsPanel("")},
        {"Übersicht für Vendrik drucken …", message("kein Artikel")},
        // The bank hand-over checks the customer first; its scripts are the installation's.
        {"Banking", question("Kunde zu Faktur Nr. 1 fehlt", "Abbrechen")},
        {"An Bank X Pro/MacGiro übergeben …", question("Kunde zu Faktur Nr. 1 fehlt", "Abbrechen")},
    };
    // No title is expected to be disabled here: with one document marked, the whole list has to be
    // available.
    walk(items, effects, {}, select);
    // The walk stops at the question about the customer and does not reach the scripts, so it is
    // checked separately that they are there and can be run.
    for (const char* script : {"BankX", "MacGiro"})
        EXPECT_TRUE(QFileInfo(scriptExecutable(QString::fromLatin1(script))).isExecutable()) << script;
}

TEST_F(WindowActions, APickListThePreviewAndTheMainToolbar)
{
    // A pick list as a window beside the others.
    ClZahlart& methods = zahlartBox();
    // Opened as a modal list, it would hold the test in its own loop; without that the call
    // returns and the walk can begin.
    methods.setNoModal(true);
    methods.openZahlartBox();
    const int methods0 = methods.listStore().count();
    QList<QPointer<QAction>> items;
    toolbarItems(methods.findChild<QToolBar*>(), items);
    menuItems(childNamed<QMenu>(methods, "contextMenu"), items);
    walk(items,
         {{"Neu", {{}, [&methods, methods0] { return methods.listStore().count() > methods0; }}},
          {"Löschen", question("wirklich löschen", "Nein")},
          {"Schrift", opensWindowOf(QFontDialog::staticMetaObject)},
          {"Farbe", opensWindowOf(QColorDialog::staticMetaObject)}},
         {}, [&methods] { methods.markRow(0, false); });
    // The pick list is shared, so it is closed and set back to modal for whoever opens it next.
    methods.closeListbox();
    methods.setNoModal(false);

    // The preview: printing and the paper both ask their panel.
    QPointer<ClGraphic> preview = openGraphicWindow(FormRows(), QStringLiteral("Vorschau"), false);
    // The items ask the fixture's panels, which count the calls. Exactly 1 is expected, since walk
    // triggers each of the two items once.
    preview->showWindow(true);
    items.clear();
    toolbarItems(preview->findChild<QToolBar*>(), items);
    walk(items,
         {{"Drucken …", {{}, [this] { return panels.prints == 1; }}},
          {"Papierformat …", {{}, [this] { return panels.pageSetups == 1; }}}},
         {}, [] {});
    // The QPointer covers the case that the window has already been deleted: data() is then null,
    // and deleting null does nothing.
    delete preview.data();

    // The main window's buttons open the module windows that exist.
    items.clear();
    // walk checks the window straight after the trigger and only then calls closeOtherWindows,
    // which hides "Buchungen" again because it is not among the windows spared there.
    toolbarItems(clApp->mainWindow->toolbar(), items);
    walk(items,
         {{"Personen", {{}, [] { return moduleWindow("Personen")->isVisible(); }}},
          {"Artikel", {{}, [] { return moduleWindow("Artikel")->isVisible(); }}},
          {"Fakturierung", {{}, [] { return moduleWindow("Fakturierung")->isVisible(); }}},
          {"Buchungen", {{}, [] { return moduleWindow("Buchungen")->isVisible(); }}}},
         {}, [] {});
}
