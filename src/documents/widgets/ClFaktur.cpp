/*
 * Shows the company's documents as a filtered, sorted table and runs commands on the marked ones.
 * Settings and filter choices feed display_, which fillDisp runs over the store; the store
 * generation noted there tells followDocuments whether the list is out of date. Work and filter
 * preparations from outside are kept by name and number in actions_ and preparations_, and reach
 * the user through menu, toolbar and prepareFilter. Table rows and document indices are different
 * numbers: disp() and rowOfIndex translate between them.
 */
#include "documents/widgets/ClFaktur.h"

#include "contacts/store/Persons.h"
#include "contacts/widgets/ClPerson.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/FormServices.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/units/PeriodChoice.h"
#include "core/units/PeriodText.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/list/FaktInfoLine.h"
#include "documents/list/FaktListActions.h"
#include "documents/list/FaktListFilter.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/widgets/ClEditFaktur.h"
#include "documents/widgets/ClFormular.h"
#include "documents/widgets/DocumentDialogs.h"
#include "documents/widgets/FormularWindows.h"
#include "documents/window/DocumentCommands.h"
#include "documents/window/NewFormular.h"
#include "framework/widgets/ClTableView.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QWidget>

namespace {
const QString windowName = QStringLiteral("Fakturierung");

// The columns of the list; which ones show the user chooses in the header menu.
const ClBase::ColumnEntry faktColumns[] = {
    {"Datum", "Datum", true, 72},
    {"Status", "Status", true, 120},
    {"Faktur-Nr", "Faktur-Nr.", true, 72},
    {"Rech-Nr", "Rech.-Nr.", true, 72},
    {"Name", "Name", true, 190},
    {"K-Nr", "K.-Nr.", true, 60},
    {"Brutto", "Brutto", true, 86},
    {"Netto", "Netto", false, 86},
    {"Mwst", "MwSt.", false, 76},
    {"Offen", "Offen", true, 86},
    {"Zahlart", "Zahlart", true, 100},
    {"Faellig", "Fällig", true, 72},
    {"Erledigt", "Erl.", true, 34},
    {"Remark", "Bemerkung", true, 150},
    {"Projekt", "Projekt", false, 120},
    {"RabProz", "Rabatt %", false, 60},
    {"Gewinn", "Gewinn", false, 80},
    {"Begin", "Beginn", false, 110},
    {"Ende", "Ende", false, 110},
    {"AngebotDate", "Angebot", false, 72},
    {"BestaetigungDate", "Bestätigung", false, 72},
    {"LieferscheinDate", "Lieferschein", false, 72},
    {"AngebotRemindDate", "Angebot erinnert", false, 72},
    {"ZahlungDate", "Zahlung", false, 72},
    {"DateifreigabeDate", "Dateifreigabe", false, 72},
    {"FreigabemusterDate", "Freigabemuster", false, 72},
    {"ProduktionsfreigabeDate", "Produktionsfreigabe", false, 72},
    {"DateinutzungDate", "Dateinutzung", false, 72},
    {"Device", "Kanal", false, 90},
    {"Campaign", "Kampagne", false, 90},
    {"Term", "Suchbegriff", false, 90},
    {"Content", "Inhalt", false, 90},
    {"Source", "Quelle", false, 90},
    {"Medium", "Medium", false, 90},
    {"Lieferort", "Lieferort", false, 110},
    {"Mitarbeiter", "Mitarbeiter", false, 110},
    {"RemindTime", "Erinnerung", false, 80},
    {"ChangeTime", "Geändert", false, 90},
    {"CreateTime", "Erstellt", false, 90},
    {"DataSize", "Größe", false, 60},
    {"Link", "Link", false, 60},
    {"Debug", "Debug", false, 80},
};

// The action-menu entries whose work other parts of the program do; they are
// connected by their object names (setAction). A submenu title has no name.
struct PendingEntry {
    const char* name;  // object name; null: the exports' submenu begins, empty: it ends
    const char* title;
    bool needsSelection;
};
// The order is that of the menu, and the rows from exportFaktur to vendrik land in the submenu.
// Each name is also the key in actions_, so it must be unique and match the strings passed to
// setAction and runAction.
const PendingEntry pendingEntries[] = {
    {"stapeldruck", "Markierte drucken …", true},
    {"savePDF", "Markierte als PDF sichern …", true},
    {"emailPDF", "Markierte als PDF mailen …", true},
    {"emailText", "Markierte als E-Mail-Text senden …", true},
    {"erledigen", "Markierte erledigen", true},
    {"zusammenfassen", "Markierte zusammenfassen …", true},
    {"gruppe", "Gruppen/Projekte für Markierte einstellen …", true},
    {"forderungen", "Forderungen …", false},
    {"bankX", "An Bank X Pro/MacGiro übergeben …", true},
    {nullptr, "Listen", false},
    {"exportFaktur", "Belegliste exportieren …", true},
    {"exportDHL", "DHL-Versandliste exportieren …", true},
    {"exportDPD", "DPD-Versandliste exportieren …", true},
    {"bag", "Abrechnungsdatei schreiben …", true},
    {"vendrik", "Übersicht für Vendrik drucken …", true},
    {"", "", false},
};

// The first person marked in the person list, when it is there.
std::optional<Dict> firstMarkedPerson()
{
    // A missing window and a window of another type both give null here, so the caller simply gets
    // no person.
    auto* list = qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen")));
    if (!list) return std::nullopt;
    const std::vector<Dict> marked = list->markedPersons();
    if (marked.empty()) return std::nullopt;
    return marked.front();
}

// Looked up on each call instead of being kept, so a person window that has gone leaves no stale
// pointer. Callers must expect null.
ClPerson* personList() { return qobject_cast<ClPerson*>(windowRegistry().window(QStringLiteral("Personen"))); }
} // namespace

// Keeps the address of docs, so the documents must outlive the list. Columns and filter items are
// set here; the menus follow in didAwake.
ClFaktur::ClFaktur(Documents& docs, QWidget* parent) : ClBase(docs.store(), parent), docs_(&docs), cells_(docs)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    // Filter numbers from firstGroup on stand for groups; prepareFilter relies on the same
    // boundary.
    setGroupMenuPos(FaktFilter::firstGroup);
    addColumns(faktColumns);
    // These two kinds take their titles from the documents' kind names. An empty name gets a fixed
    // title below, so that the filter menu has no blank item. They are added between the two fixed
    // blocks to keep their place in the menu.
    const QString kind12 = docs.kindName(FaktKind::kind12), inquiry = docs.kindName(FaktKind::preisanfrage);
    const FilterEntry filters[] = {{"Alle", FaktFilter::all},
                                   {"Angebote", FaktFilter::angebot},
                                   {"Aufträge", FaktFilter::auftrag},
                                   {"Auftragsbestätigungen", FaktFilter::bestaetigung},
                                   {"Lieferscheine", FaktFilter::lieferschein},
                                   {"Rechnungen", FaktFilter::rechnung},
                                   {"Erinnerungen und Mahnungen", FaktFilter::mahnungen},
                                   {"Bestellungen", FaktFilter::bestellung},
                                   {"Gutschriften", FaktFilter::gutschrift},
                                   {"Briefe", FaktFilter::brief},
                                   {"Rechnungen bis letzte Mahnung", FaktFilter::rechnungBisMahnung}};
    addFilterItems(filters);
    addFilterItem(kind12.isEmpty() ? QStringLiteral("Belegart 12") : kind12, FaktFilter::kind12);
    addFilterItem(inquiry.isEmpty() ? QStringLiteral("Preisanfragen") : inquiry, FaktFilter::preisanfrage);
    const FilterEntry more[] = {{"Entwürfe", FaktFilter::entwuerfe},
                                {"Überfällige", FaktFilter::ueberfaellig},
                                {"Lieferbare Aufträge", FaktFilter::lieferbar},
                                {"Belege markierter Personen", FaktFilter::personen},
                                {"Belege markierter Artikel", FaktFilter::markierteArtikel},
                                {"Lastschriften", FaktFilter::lastschrift},
                                {"Aufnäher-Nummern", FaktFilter::aufnaeher},
                                {"Geänderte", FaktFilter::geaendert},
                                {"Nicht synchronisierte", FaktFilter::nichtSynchron},
                                {"Markierte", FaktFilter::markiert},
                                {"Gelöschte", FaktFilter::geloescht},
                                {"Gruppen-/Projekt-Filter", FaktFilter::gruppenFilter}};
    addFilterItems(more);
    refreshFromStore();
}

// The row callbacks handed to the header dialog in didAwake capture this list, so they are emptied
// before it goes. The colour dialog was made without a parent and has to be deleted here; its
// QPointer is null if it was never opened.
ClFaktur::~ClFaktur()
{
    ClEditFaktur::setListRows({});
    delete colorDialog_.data();
}

// Runs at construction and at the start of each fillDisp, so a replaced root is noticed before
// rows are computed from it.
void ClFaktur::refreshFromStore()
{
    // A company start gives the documents a new root: the list follows it;
    // its groups are the persons' groups and projects.
    followStore(docs_->root(), persons().groupArray());
}

// ---- Set-up

void ClFaktur::didAwake()
{
    // Has to come before any setAction call, which ignores names not yet in actions_.
    buildMenus();
    // Documents are sorted by the list's own comparator through the header.
    if (ClTableView* view = tableView()) {
        QHeaderView* header = view->horizontalHeader();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
    }
    setColumnSort(docs_->root());
    setToolbarFilterColumns();
    // The header dialog steps through this list's rows.
    ClEditFaktur::setListRows({[this](int64_t row) { return disp().indexAt(int(row)); },
                               [this](int64_t row) { markRow(int(row), false); }});
    resize(1180, 640);
}

// The identifiers are plain strings that must agree with the default and allowed lists and with
// validateToolbarItem.
void ClFaktur::iniToolbar()
{
    auto* boxes = new QWidget;
    auto* layout = new QHBoxLayout(boxes);
    layout->setContentsMargins(0, 0, 0, 0);
    showErledigteBut_ = new QCheckBox(QStringLiteral("Erledigte"));
    showErledigteBut_->setObjectName(QStringLiteral("showErledigteBut"));
    showOnlyOwnBut_ = new QCheckBox(QStringLiteral("Nur eigene"));
    showOnlyOwnBut_->setObjectName(QStringLiteral("showOnlyOwnBut"));
    layout->addWidget(showErledigteBut_);
    layout->addWidget(showOnlyOwnBut_);
    // Both boxes can share one handler because showErledigte writes both settings, whichever box
    // was toggled.
    for (QCheckBox* box : {showErledigteBut_, showOnlyOwnBut_})
        connect(box, &QCheckBox::toggled, this, [this] { showErledigte(); });
    makeToolbarItem(toolbarItems(), QStringLiteral("CheckBoxes"), QStringLiteral("Darstellung"),
                    QStringLiteral("Erledigte und nur eigene Belege zeigen"), this, toolbarView(boxes), UiAction(), nullptr);
    // Erledigen and Banking go through runAction, so button and menu entry share the same work and
    // the same selection check.
    makeImageItems({
        {"Zeitraum", "Zeitraum", "Zeitraum für sichtbare Datensätze", "x-office-calendar", noPicture, [this] { zeitraum(); }},
        {"Erledigen", "Erledigen", "Datensatz erledigen", "object-select", QStyle::SP_DialogApplyButton,
         [this] { runAction(QStringLiteral("erledigen")); }},
        {"Banking", "Banking", "Bank X Pro/MacGiro Auftrag übergeben", "emblem-money", noPicture,
         [this] { runAction(QStringLiteral("bankX")); }},
    });
    ClBase::iniToolbar();
}

QStringList ClFaktur::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),        QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("CheckBoxes"), QStringLiteral("Erledigen"),  QStringLiteral("Print"),
            QStringLiteral("Banking"),    QStringLiteral("Font"),       QStringLiteral("Color")};
}

QStringList ClFaktur::toolbarAllowedItemIdentifiers()
{
    QStringList ids = toolbarDefaultItemIdentifiers();
    // Puts the period button right behind Erledigen: that has index 7 in the default list, so
    // Zeitraum goes in at 8, before Print.
    ids.insert(ids.indexOf(QStringLiteral("Erledigen")) + 1, QStringLiteral("Zeitraum"));
    return ids;
}

bool ClFaktur::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("Erledigen") || identifier == QLatin1String("Banking")) {
        // value() gives an empty PendingAction for an unknown name, and its missing work then
        // disables the button. Both actions need a selection, so the marks are tested without
        // looking at needsSelection.
        const PendingAction a = actions_.value(identifier == QLatin1String("Erledigen") ? QStringLiteral("erledigen")
                                                                                         : QStringLiteral("bankX"));
        return a.work && !selectedRows().empty();
    }
    return ClBase::validateToolbarItem(identifier);
}

bool ClFaktur::printsList() const { return formServices().listOutputAvailable(); }

void ClFaktur::setToolbarFilterColumns()
{
    setCheckboxes();
    // "Nicht synchronisierte" only on a machine in a network.
    showFilterItemInNetworkOnly(FaktFilter::nichtSynchron);
    setColumn(fillColumnArray());
}

// The boxes are read from the settings again before the list is computed, so that both agree if a
// setting changed while the window was closed.
void ClFaktur::prepareOpen()
{
    setCheckboxes();
    calcDisp(0);
}

void ClFaktur::setCheckboxes()
{
    for (auto [box, key] : {std::pair{showErledigteBut_, KEY("ShowErledigteFaktur")},
                            std::pair{showOnlyOwnBut_, KEY("ShowOnlyOwnFakt")}}) {
        // The boxes are null until iniToolbar has made them.
        if (!box) continue;
        // Without the blocker, setChecked would emit toggled and showErledigte would write both
        // settings back. Setting the first box would then overwrite the second setting with the
        // old state of a box not yet updated, and compute the list needlessly.
        const QSignalBlocker block(box);
        box->setChecked(prefBool(key, false));
    }
}

void ClFaktur::buildMenus()
{
    auto add = [this](const QString& title, std::function<void()> action, bool needsSelection = true) {
        return addContextAction(title, std::move(action), needsSelection);
    };
    add(QStringLiteral("Neuer Beleg"), [this] { newEntry(); }, false);
    add(QStringLiteral("Neuer Brief"), [this] { openBriefForm(); }, false);
    add(QStringLiteral("Öffnen"), [this] { takeEntry(); });
    add(QStringLiteral("Belegdaten bearbeiten …"), [this] { editEntry(); })->setObjectName(QStringLiteral("editieren"));
    add(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    add(QStringLiteral("Zeitraum …"), [this] { zeitraum(); }, false)->setObjectName(QStringLiteral("zeitraum"));
    add(QStringLiteral("Farbe der Belegart …"), [this] { kindColorPanel(); });
    // Kept in a member because its state depends on printsList and not on the selection. It is set
    // before the first entry goes into actions_, so a setAction call that finds its entry also
    // finds this item.
    printItem_ = add(QStringLiteral("Drucken/Exportieren …"), [this] { print(); }, false);
    contextMenu()->addSeparator();
    // Points to the menu that takes the next entry: the context menu, then the submenu, then the
    // context menu again.
    QMenu* menu = contextMenu();
    for (const PendingEntry& e : pendingEntries) {
        // The null test must come before the test for an empty name, which reads the first
        // character.
        if (!e.name) {
            menu = contextMenu()->addMenu(QString::fromUtf8(e.title));
            menu->setObjectName(QStringLiteral("listen"));
            continue;
        }
        if (!*e.name) {
            menu = contextMenu();
            continue;
        }
        const QString name = QString::fromLatin1(e.name);
        // The name is captured by value and the work looked up at the click, so setAction can
        // supply or replace it later without a new connection.
        QAction* item = menu->addAction(QString::fromUtf8(e.title), this, [this, name] { runAction(name); });
        item->setObjectName(name);
        item->setEnabled(false);
        actions_.insert(name, PendingAction{item, e.needsSelection, {}});
    }
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    // Run once by hand too, so the entries have their proper state before the menu is first
    // opened.
    contextMenuAboutToShow();
}

void ClFaktur::contextMenuAboutToShow()
{
    enableSelectionActions();
    const bool any = !selectedRows().empty();
    // An entry needs work, and marked rows too if it asks for them. Once both have work and
    // nothing is marked, forderungen is enabled while stapeldruck stays disabled.
    for (const PendingAction& a : actions_) a.item->setEnabled(a.work && (any || !a.needsSelection));
    printItem_->setEnabled(printsList());
}

// Unknown names are ignored. An empty function takes the work away again and disables the entry.
// Menu and toolbar are both refreshed, since the Erledigen and Banking buttons depend on the same
// work.
void ClFaktur::setAction(const QString& name, std::function<void()> work)
{
    auto it = actions_.find(name);
    if (it == actions_.end()) return;
    it->work = std::move(work);
    contextMenuAboutToShow();
    validateToolbar();
}

// Null for a name that is not in the menu.
QAction* ClFaktur::action(const QString& name) const { return actions_.value(name).item; }

void ClFaktur::runAction(const QString& name)
{
    // A copy, so the running function stays alive even if it sets new work under its own name. The
    // selection is tested again because the toolbar gets here without the menu having been opened.
    const PendingAction a = actions_.value(name);
    if (a.work && (!a.needsSelection || !selectedRows().empty())) a.work();
}

// One preparation per filter number; a later one replaces the earlier.
void ClFaktur::setFilterPreparation(int64_t filter, std::function<bool()> prepare)
{
    preparations_.insert(filter, std::move(prepare));
}

// Does not compute the list anew; the caller has to see to that if the filter is already showing.
void ClFaktur::setAufnaeherArray(const Array& rows) { display_.setAufnaeherArray(rows); }

// ---- Display

void ClFaktur::fillDisp()
{
    if (g.debug) uiState().timingStart_ms = msClock();
    // Comes first, so that state() belongs to the current root when display_ reads it below.
    refreshFromStore();
    FaktDisplay::Input in;
    in.filter = aktFilter();
    // A person set by showDocumentsOfPerson takes precedence. Only with link 0 are the persons
    // marked in the person list collected, and without that window the set stays empty.
    if (in.filter == FaktFilter::personen && display_.faktFilterPersLink() == 0)
        if (ClPerson* persons = personList())
            for (const Dict& p : persons->markedPersons()) in.markedPersons.insert(dicLong(p, KEY("Link")));
    display_.run(state(), *docs_, in);
    // Noted after the pass, so followDocuments compares against the generation this display was
    // made from. The initial value of all ones makes a list that was never filled count as out of
    // date.
    shownGeneration_ = docs_->store().generation();
}

void ClFaktur::followDocuments()
{
    // A hidden list skips the work, since prepareOpen computes it anew when the window opens. An
    // unchanged generation means there is nothing to follow.
    if (isVisible() && shownGeneration_ != docs_->store().generation()) calcDisp(0);
}

ClBase::InfoLine ClFaktur::infoLine()
{
    // The sums cover the marked documents, while the last count given to the info line is that of
    // all rows shown.
    const FaktSums sums = faktMarkedSums(*docs_, state().markedIndices());
    return {faktInfoLine(*docs_, sums, int64_t(selectedRows().size()), disp().size()), faktWindowTitle(listChanged())};
}

bool ClFaktur::prepareFilter(int64_t filterNumber)
{
    // Drops the single person, so that the person filter goes back to the persons marked in the
    // person list. Without this, a person once chosen by an option click would stay in force for
    // that filter.
    if (filterNumber == FaktFilter::all) display_.setFaktFilterPersLink(0);
    if (filterNumber == FaktFilter::markierteArtikel) display_.requestMarkedArticles();
    if (filterNumber == FaktFilter::lieferbar) display_.requestOpenOrders();
    // A preparation can involve a question to the user, so it is skipped while noFilterBox()
    // holds; the filter then goes ahead without it.
    if (auto prepare = preparations_.value(filterNumber); prepare && !noFilterBox())
        if (!prepare()) return false;  // cancelled: the filter in force stays
    // A combination shows like the condition filter with its own sets.
    const int pos = state().groupPositionOfFilter(filterNumber);
    // A position below 0 means that no group belongs to this number, and groupArray() must not be
    // read with it.
    if (filterNumber >= FaktFilter::firstGroup && pos >= 0) {
        const Dict group = groupArray().at(pos).toDict();
        if (dicBool(group, KEY("Combination"))) {
            Dict& root = docs_->root();
            // The combination's sets and mode overwrite those of the condition filter in the
            // documents' root, so the earlier conditions are gone afterwards.
            dicSetOrRemove(root, KEY("GroupPosIdxSet"), group.value(KEY("CombiPosIdxSet")));
            dicSetOrRemove(root, KEY("GroupNegIdxSet"), group.value(KEY("CombiNegIdxSet")));
            dicSetLong(root, KEY("GroupFiltMode"), dicLong(group, KEY("CombiMode")));
        }
    }
    display_.forget();
    return true;
}

void ClFaktur::sortColumn(const ListColumn& column, bool ascending)
{
    // Returns only when the store is empty as well: a filter that shows no rows still lets the
    // documents behind it be sorted.
    if (numberOfRows() == 0 && docs_->count() == 0) return;
    // Sorting can move records and so change their indices, so the marks are saved before it. If
    // the sort reports false, no rebuild follows and the info line is refreshed directly.
    saveMarks();
    const int64_t start = msClock();
    // A sort that moves records rebuilds the list through the store's notice.
    if (!sortFakturByColumn(*docs_, column.ident, ascending)) showInfoline();
    if (g.debug) logMessage(fmt(QStringLiteral("Sort Faktur %@ = %lld ms"), column.ident, msClock() - start));
}

// ---- Clicks

std::vector<int> ClFaktur::markedDocuments() const { return state().markedIndices(); }

// Only a click with the option key does anything here: it filters the list to the person of the
// first marked document.
void ClFaktur::singleClick()
{
    if (!uiState().optionKey) return;
    const std::vector<int> marked = markedDocuments();
    if (marked.empty()) return;
    showDocumentsOfPerson(docs_->record(marked.front())->fPersLink);
}

void ClFaktur::showDocumentsOfPerson(Link person)
{
    // The link must be set before the filter changes, because fillDisp reads it to choose between
    // this person and the marked ones.
    display_.setFaktFilterPersLink(person);
    changeFilter(FaktFilter::personen);
}

void ClFaktur::doubleClick(int row)
{
    // The clicked row is a place in the display and has to be translated first. A row without a
    // record behind it is ignored.
    const int index = disp().indexAt(row);
    const FaktRecord* r = docs_->record(index);
    if (!r) return;
    // A deleted document opens in its header dialog only.
    if (r->isDeleted() || docs_->store().isDeleted(index)) {
        openEditFakt(index, row, false);
        return;
    }
    fakt_to_form(index);
}

void ClFaktur::fakt_to_form(int index)
{
    const FaktRecord* r = docs_->record(index);
    if (!r) return;
    if (ClPerson* persons = personList()) {
        // Goes from the person's link to the index in the person store and on to the row in that
        // list. A failure at either step gives -1 and skips only the marking, for example when the
        // person list does not show this customer; the document window opens regardless.
        const int p = persons->persons().store().indexOfLink(Link(uint32_t(r->fPersLink)));
        const int row = p >= 0 ? persons->rowOf(persons->persons().store().dict(p)) : -1;
        if (row >= 0) persons->markRow(row, false);
    }
    formularWindows().getFormularWindow(index);
}

// ---- Commands

ClFormular* ClFaktur::openFormular(bool letter)
{
    // The old windows are closed before the new document gets its own, which would otherwise be
    // closed with them.
    if (prefBool(KEY("CloseFormulare"), false)) formularWindows().closeAll();
    // The callback below fills this local by reference with the window of the new document, so it
    // has to run before the call returns. If it is not called, the answer is null. The leading
    // colons are needed because the member function hides the free one of the same name.
    ClFormular* opened = nullptr;
    ::openFormular(*docs_, letter, firstMarkedPerson(),
                   [&opened](int i) { opened = formularWindows().getFormularWindow(i); });
    return opened;
}

void ClFaktur::newEntry()
{
    // With the option key in master mode, this command offers a correction run and returns without
    // making a document, whatever the answer.
    if (g.master && uiState().optionKey) {
        if (askBox(QStringLiteral("Kunden-Status und Rechnungsdatum korrigieren?"), QStringLiteral("Nein"), QString(),
                   QStringLiteral("Ja"))
            == BoxAnswer::Last)
            listWrongLastBuy(*docs_, persons());
        return;
    }
    openFormular(false);
    if (moduleWindows().exists(QStringLiteral("Artikel"))) moduleWindows().open(QStringLiteral("Artikel"));
}

void ClFaktur::openBriefForm() { openFormular(true); }

void ClFaktur::editEntry()
{
    const std::vector<int> marked = markedDocuments();
    // With the option key the marked documents are flagged as changed after a question, and no
    // dialog opens. Ja is the last button, so any other answer leaves them alone.
    if (uiState().optionKey) {
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
            != BoxAnswer::Last)
            return;
        for (int i : marked) markFakturChanged(*docs_, i);
        redrawTable();
        return;
    }
    if (marked.empty()) return;
    openEditFakt(marked.front(), rowOfIndex(marked.front()), false);
    // The dialog may have changed values that the filter or the columns depend on, so the rows are
    // computed anew.
    calcDisp(0);
}

// Of several marked documents, only the first in display order is opened.
void ClFaktur::takeEntry()
{
    const std::vector<int> marked = markedDocuments();
    if (!marked.empty()) fakt_to_form(marked.front());
}

void ClFaktur::deleteEntry()
{
    const std::vector<int> marked = markedDocuments();
    if (marked.empty() || !askDelete(long(selectedRows().size()))) return;
    // All indices go over in one call, as deleting one by one could shift those still to come. The
    // display is then computed anew because its rows refer to the records as they were.
    deleteFakturRecords(*docs_, marked);
    calcDisp(0);
}

void ClFaktur::duplizieren()
{
    const std::vector<int> marked = markedDocuments();
    if (marked.empty()) return;
    // The copy is identified by its link, since its index and row are looked up only after the
    // list has been computed anew. 0 means no copy was made.
    const Link copy = duplicateDocument(*docs_, marked.front());
    if (copy == 0) return;
    calcDisp(0);
    // The current filter or period may hide the copy; the row is then -1 and nothing is marked.
    if (const int row = rowOfIndex(docs_->store().indexOfLink(copy)); row >= 0) markRow(row, false);
}

void ClFaktur::print()
{
    formServices().openListenausgabeBox(ListFaktur, this, QStringLiteral("Faktur drucken/exportieren"), docs_->root());
}

void ClFaktur::zeitraum()
{
    // Without saved settings the period runs from 0 to 65535, the same limits the result is held
    // to below, and the year is the current one.
    PeriodValues v{prefLong(KEY("FaktTimeStart"), 0), prefLong(KEY("FaktTimeEnd"), 65535),
                   prefLong(KEY("FaktZeitraum"), periodDefined),
                   prefLong(KEY("FaktAktJahr"), yearOfDayNumber(todayDayNumber()))};
    // On Cancel neither the settings nor the list change.
    if (!chooseZeitraum(&v, false, false, uiState().optionKey)) return;
    // Both ends are held within 0 to 65535 before saving: -5 becomes 0 and 70000 becomes 65535.
    prefSetLong(KEY("FaktTimeStart"), std::clamp<int64_t>(v.start, 0, 65535));
    prefSetLong(KEY("FaktTimeEnd"), std::clamp<int64_t>(v.end, 0, 65535));
    prefSetLong(KEY("FaktZeitraum"), v.code);
    prefSetLong(KEY("FaktAktJahr"), v.year);
    calcDisp(1);
}

void ClFaktur::kindColorPanel()
{
    if (uiState().optionKey) {
        // An invalid colour stands for the standard one; changeColor turns it into an empty
        // optional.
        changeColor(QColor());
        return;
    }
    // Made once and then reused. It is shown without blocking, so the marks can change while it is
    // open: the colour goes to the kind of whichever document is marked first when the user
    // confirms.
    if (!colorDialog_) {
        colorDialog_ = new QColorDialog;
        colorDialog_->setWindowTitle(QStringLiteral("Farbe der Belegart"));
        connect(colorDialog_, &QColorDialog::colorSelected, this, [this](const QColor& c) { changeColor(c); });
    }
    colorDialog_->show();
    colorDialog_->raise();
}

void ClFaktur::changeColor(const QColor& color)
{
    // Colours belong to kinds: every document of the kind takes it.
    const std::vector<int> marked = markedDocuments();
    // The first marked document decides the kind through its fStatus; other kinds among the marked
    // ones keep their colours.
    if (marked.empty()) return;
    setFaktKindColor(docs_->record(marked.front())->fStatus,
                     color.isValid() ? std::optional<QColor>(color) : std::nullopt);
    // A redraw is enough, since the colour changes neither which rows are shown nor their order.
    redrawTable();
}

void ClFaktur::showErledigte()
{
    // Both settings are written before the list is computed. A box that does not exist yet leaves
    // its setting as it is.
    if (showErledigteBut_) prefSetBool(KEY("ShowErledigteFaktur"), showErledigteBut_->isChecked());
    if (showOnlyOwnBut_) prefSetBool(KEY("ShowOnlyOwnFakt"), showOnlyOwnBut_->isChecked());
    calcDisp(0);
}

void ClFaktur::setSearchString(const QString& text)
{
    // The filter is changed first, so that the text is searched for under Alle and not under the
    // filter in force.
    setFilter(FaktFilter::all);
    searchField()->setText(text);
    searchFilter();
}

// Asks the header dialog itself and needs no list, which is why it can be static.
bool ClFaktur::dialogIsOpen() { return editFakturDialog()->dialogIsOpen(); }
