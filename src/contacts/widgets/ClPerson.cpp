/*
 * Puts the persons of a company into a list window and carries out the commands on them.
 * fillDisp() attaches the list to the store's present arrays and lets display_ work out the rows
 * for the filter in force. Commands mostly take their records from markedPersons(), change them,
 * report each change to the store with setChanged(), and then either rebuild the rows with
 * calcDisp(0) or just repaint with redrawTable(). The chosen group sets and the sort column are
 * kept in the root dictionary of the persons, not in the window. Dialling, sales history, address
 * book and printing go through neighbouring services, whose menu items are disabled where no
 * service is in place.
 */
#include "contacts/widgets/ClPerson.h"

#include "contacts/widgets/ClPersonGroupBox.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/list/PersonActions.h"
#include "contacts/list/PersonInfoLine.h"
#include "contacts/list/PersonVisibility.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/neighbours/Dialer.h"
#include "contacts/neighbours/PersonDialogs.h"
#include "contacts/neighbours/PersonListServices.h"
#include "contacts/serial/SerialMails.h"
#include "contacts/widgets/ClEditMailText.h"
#include "contacts/store/PersonRemove.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/FormServices.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/OpenWebsite.h"
#include "core/units/Clock.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "framework/groups/ActivStates.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClTableView.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QWidgetAction>
#include <typeinfo>

namespace {
// Used for the modulName property as well as for openOnDueReminders, so both get the same name.
const QString windowName = QStringLiteral("Personen");

// The columns of the list; which ones show the user chooses in the header menu.
const ClBase::ColumnEntry personColumns[] = {
    {"Pos", "Pos", false, 40},           {"Nr", "Nr.", true, 60},
    {"Titel", "Titel", false, 60},       {"Name1", "Name", true, 180},
    {"Name2", "Name 2", true, 140},      {"Strasse", "Straße", true, 150},
    {"PLZ", "PLZ", true, 55},            {"Ort", "Ort", true, 120},
    {"Land", "Land", false, 90},         {"Telefon", "Telefon", true, 110},
    {"Fax", "Fax", false, 110},          {"Mobil", "Mobil", false, 110},
    {"E-Mail", "E-Mail", true, 170},     {"Status", "Status", true, 90},
    {"Gruppe", "Gruppe", true, 120},     {"Umsatz", "Umsatz", false, 80},
    {"Gewinn", "Gewinn", false, 80},     {"R-Datum", "Rech.-Datum", false, 80},
    {"Zahlart", "Zahlart", false, 90},   {"Geburtstag", "Geburtstag", false, 80},
    {"Remind", "Erinnerung", false, 80}, {"Bemerk1", "Bemerkung 1", false, 140},
    {"Bemerk2", "Bemerkung 2", true, 140}, {"Mitarbeiter", "Mitarbeiter", false, 110},
    {"ChangeTime", "Geändert", false, 90}, {"CreateTime", "Erstellt", false, 90},
    {"DataSize", "Größe", false, 60},    {"Image", "Bild", false, 40},
    {"Link", "Link", false, 60},         {"Debug", "Debug", false, 80},
};

// A person whose GroupIdxSet is missing or holds another type counts as being in no group.
bool inGroup(const Dict& p, uint64_t link)
{
    const Value* g = p.find(KEY("GroupIdxSet"));
    return g && g->isIndexSet() && g->toIndexSet().contains(link);
}
} // namespace

ClPerson::ClPerson(Persons& pers, QWidget* parent) : ClBase(pers.store(), parent), pers_(&pers), cells_(pers)
{
    // The base class is constructed before cells_ exists, so the cells can be handed over only
    // here in the body.
    setCells(cells_);
    setProperty("modulName", windowName);
    setShowNameKey(QStringLiteral("Nr"));
    // Filter numbers from firstGroup upwards stand for groups; prepareFilter tests against the
    // same bound.
    setGroupMenuPos(PersonFilter::firstGroup);
    // Persons are dragged onto documents (as their customer); the list keeps its order.
    registerForDragsOut();
    addColumns(personColumns);
    // "Nicht synchronisierte" is added here in every case; setToolbarFilterColumns() decides later
    // whether it shows.
    const FilterEntry filters[] = {{"Alle", PersonFilter::all},
                   {"Lieferanten markierter Artikel", PersonFilter::suppliers},
                   {"Kunden markierter Belege", PersonFilter::customers},
                   {"Fällige Erinnerungen", PersonFilter::reminders},
                   {"Geänderte", PersonFilter::changed},
                   {"Nicht synchronisierte", PersonFilter::unsynced},
                   {"Markierte", PersonFilter::marked},
                   {"Gelöschte", PersonFilter::deleted},
                   {"Datennutzung erlaubt", PersonFilter::consent},
                   {"Gruppen-/Projekt-Filter", PersonFilter::groupFilter}};
    addFilterItems(filters);
    refreshFromStore();
}

// Defined here because the header only forward-declares ClPersonGroupBox, and the unique_ptr needs
// the complete type to delete it.
ClPerson::~ClPerson() = default;

// The box has no parent widget: the unique_ptr owns it, and it dies with the list window.
// awakeFromNib() runs once, directly after construction.
ClPersonGroupBox* ClPerson::groupBox()
{
    if (!groupBox_) {
        groupBox_ = std::make_unique<ClPersonGroupBox>(*pers_);
        groupBox_->awakeFromNib();
    }
    return groupBox_.get();
}

void ClPerson::refreshFromStore()
{
    // A company start gives the persons new arrays: the list follows them.
    followStore(pers_->personenDic(), pers_->groupArray());
}

// ---- Set-up

void ClPerson::didAwake()
{
    buildMenus();
    setToolbarFilterColumns();
    resize(1000, 600);
}

void ClPerson::iniToolbar()
{
    // Takes the theme's icon and falls back to the style's standard one where the theme has none.
    auto icon = [this](const char* name, QStyle::StandardPixmap fallback) {
        return QIcon::fromTheme(QString::fromLatin1(name), style()->standardIcon(fallback));
    };
    makeToolbarItem(toolbarItems(), QStringLiteral("SendMail"), QStringLiteral("Mail senden"),
                    QStringLiteral("E-Mail an markierte Personen senden"), this,
                    toolbarImage(icon("mail-send", QStyle::SP_ArrowForward)), [this](QObject*) { sendEmail(); }, nullptr);
    makeToolbarItem(toolbarItems(), QStringLiteral("History"), QStringLiteral("History"),
                    QStringLiteral("History aufrufen"), this,
                    toolbarImage(QIcon::fromTheme(QStringLiteral("document-open-recent"))),
                    [this](QObject*) { artikelHistory(); }, nullptr);
    // The pointer is null until this line has run, so setToolbarFilterColumns() and showInaktive()
    // test it before use.
    showInaktiveBut_ = new QCheckBox(QStringLiteral("Inaktive"));
    showInaktiveBut_->setObjectName(QStringLiteral("showInaktiveBut"));
    connect(showInaktiveBut_, &QCheckBox::toggled, this, [this](bool on) { showInaktive(on); });
    makeToolbarItem(toolbarItems(), QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                    QStringLiteral("Inaktive Personen auch anzeigen"), this, toolbarView(showInaktiveBut_), UiAction(),
                    nullptr);
    ClBase::iniToolbar();
}

QStringList ClPerson::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),        QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("SendMail"),   QStringLiteral("Inaktive"),    QStringLiteral("Print"),
            QStringLiteral("Font"),       QStringLiteral("Color")};
}

QStringList ClPerson::toolbarAllowedItemIdentifiers()
{
    QStringList ids = toolbarDefaultItemIdentifiers();
    // "Inaktive" is at index 7 of the default items, so "History" goes in at 8, ahead of "Print".
    // Without "Inaktive", indexOf would give -1 and "History" would land at the front.
    ids.insert(ids.indexOf(QStringLiteral("Inaktive")) + 1, QStringLiteral("History"));
    return ids;
}

bool ClPerson::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("History")) return showsSalesHistory();
    return ClBase::validateToolbarItem(identifier);
}

bool ClPerson::printsList() const
{
    return formServices().listOutputAvailable();
}

// InertDialer stands for having no dialler. typeid on the reference looks at the object's actual
// class, so any other class counts as a dialler, even one derived from InertDialer.
bool ClPerson::dialsTelephone()
{
    const Dialer& d = dialer();
    return typeid(d) != typeid(InertDialer);
}

bool ClPerson::showsSalesHistory() { return personListServices().opensSalesHistory(); }

void ClPerson::setToolbarFilterColumns()
{
    if (showInaktiveBut_) {
        // Without the blocker setChecked would emit toggled, and showInaktive() would write the
        // setting back and rebuild the list while it is only being read.
        const QSignalBlocker block(showInaktiveBut_);
        showInaktiveBut_->setChecked(prefBool(KEY("ShowInaktivePers"), false));
    }
    // "Nicht synchronisierte" only on a machine in a network.
    showFilterItemInNetworkOnly(PersonFilter::unsynced);
    // The second remark is never hidden.
    Array columns = fillColumnArray();
    for (const Value& v : columns.items()) {
        // c is a local, yet its edits must arrive in columns before setColumn() takes them: the
        // loop relies on copies of a Dict sharing their contents.
        Dict c = v.toDict();
        if (dicString(c, KEY("Ident")) != QLatin1String("Bemerk2")) continue;
        c.remove(KEY("Hide"));
        dicSetBool(c, KEY("Activ"), true);
    }
    setColumn(columns);
}

void ClPerson::buildMenus()
{
    // needsSelection defaults to true; false is passed for commands that make sense with nothing
    // marked, such as a new person, an import or printing.
    auto add = [this](const QString& title, std::function<void()> action, bool needsSelection = true) {
        return addContextAction(title, std::move(action), needsSelection);
    };
    add(QStringLiteral("Neue Person"), [this] { newEntry(); }, false);
    add(QStringLiteral("Personen/Firmen importieren …"), [this] { import(); }, false);
    add(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    add(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    add(QStringLiteral("Adresse kopieren"), [this] { copy(); });
    add(QStringLiteral("E-Mail senden"), [this] { sendEmail(); });
    add(QStringLiteral("Homepage aufrufen"), [this] { callHomepage(); });
    callTelItem_ = add(QStringLiteral("Telefon wählen …"), [this] { callTel(); });
    callMobilItem_ = add(QStringLiteral("Mobil wählen …"), [this] { callMobil(); });
    contextMenu()->addSeparator();
    mitarbeiterMenu_ = contextMenu()->addMenu(QStringLiteral("Mitarbeiter"));
    mitarbeiterMenu_->setObjectName(QStringLiteral("mitarbeiterMenu"));
    // The submenu does not come through add, so its action has to be registered by hand with those
    // that depend on a selection.
    addSelectionAction(mitarbeiterMenu_->menuAction());
    // Filled anew at each opening, so the entries follow the employees as they are then. Each
    // action captures the link by value, because the loop's record is gone when the user clicks.
    // With no employees a disabled placeholder keeps the menu from being empty.
    connect(mitarbeiterMenu_, &QMenu::aboutToShow, this, [this] {
        mitarbeiterMenu_->clear();
        for (const Dict& e : personEmployees(*pers_)) {
            const Link link = dicLong(e, KEY("Link"));
            mitarbeiterMenu_->addAction(persAdrName1Disp(e, 0), this, [this, link] { setMitarbeiter(link); });
        }
        if (mitarbeiterMenu_->isEmpty()) mitarbeiterMenu_->addAction(QStringLiteral("Keine Mitarbeiter"))->setEnabled(false);
    });
    add(QStringLiteral("Gruppen/Projekte für Markierte einstellen …"), [this] { setGroup(); });
    add(QStringLiteral("Auf inaktiv setzen …"), [this] { setInaktiv(); });
    add(QStringLiteral("Kontonummern in IBAN umrechnen"), [this] { calcIBAN(); });
    contextMenu()->addSeparator();
    add(QStringLiteral("Serienbriefe/-rechnungen erstellen …"), [this] { serienbrief(); });
    add(QStringLiteral("Serien-E-Mails senden …"), [this] { serienEmails(); });
    addressBookItems_ = {add(QStringLiteral("Aus dem Adressbuch importieren …"), [this] { importAAB(); }, false),
                         add(QStringLiteral("Mit dem Adressbuch abgleichen"), [this] { syncFromAAB(); }, false),
                         add(QStringLiteral("Markierte ins Adressbuch exportieren …"), [this] { exportAAB(); }),
                         add(QStringLiteral("Abgleich der Markierten mit dem Adressbuch beenden …"), [this] { clearAABSyncFlags(); })};
    contextMenu()->addSeparator();
    historyItem_ = add(QStringLiteral("Verkaufs-History …"), [this] { artikelHistory(); });
    add(QStringLiteral("Umsatz und Gewinn berechnen …"), [this] { calcGewinn(); }, false);
    printItem_ = add(QStringLiteral("Drucken/Exportieren …"), [this] { print(); }, false);
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    // Run once by hand as well, so the items have the right state before the menu is opened for
    // the first time.
    contextMenuAboutToShow();
}

void ClPerson::contextMenuAboutToShow()
{
    // Has to come first: the dialling and history lines below only narrow isEnabled(). With a
    // dialler in place "Telefon wählen …" still needs a selection, and with a selection it still
    // needs a dialler.
    enableSelectionActions();
    // What has no window yet stays disabled.
    for (QAction* a : {callTelItem_, callMobilItem_}) a->setEnabled(a->isEnabled() && dialsTelephone());
    historyItem_->setEnabled(historyItem_->isEnabled() && showsSalesHistory());
    // Set outright instead of narrowed, since this item was added without the need for a
    // selection.
    printItem_->setEnabled(printsList());
    for (QAction* a : addressBookItems_) a->setEnabled(a->isEnabled() && addressBookLink().available());
}

// ---- Display

void ClPerson::fillDisp()
{
    if (g.debug) uiState().timingStart_ms = msClock();
    // Comes before display_.run(), which works on state(): the rows must be computed from the
    // arrays the store holds now, not from those of an earlier company start.
    refreshFromStore();
    pers_->store().followSearchMode();
    PersonDisplay::Input in;
    in.filter = aktFilter();
    in.option = uiState().optionKey;
    // The neighbours are asked only for the two filters that depend on marks in another list; for
    // the other filters linkedPersons stays as Input initialises it.
    if (in.filter == PersonFilter::suppliers) in.linkedPersons = personListServices().suppliersOfMarkedArticles();
    if (in.filter == PersonFilter::customers) in.linkedPersons = personListServices().personsOfMarkedDocuments();
    display_.run(state(), *pers_, in);
}

ClBase::InfoLine ClPerson::infoLine()
{
    return {personInfoLine(*pers_, state().markedIndices(), int64_t(selectedRows().size()), disp().size()),
            personWindowTitle(listChanged())};
}

// Brings the group sets in root up to date for the filter about to be shown. For the group filter,
// showFilterChoice() loads the choice from root into the groups, the user edits it in the box, and
// takeFilterChoice() writes it back to root. For a single group only a combination changes root.
// Cancelling returns false before takeFilterChoice() and display_.forget() are reached.
bool ClPerson::prepareFilter(int64_t filterNumber)
{
    Dict& root = pers_->personenDic();
    if (filterNumber == PersonFilter::groupFilter) {
        // The group list shows the choice in force: every group "egal", the chosen on, the excluded off.
        ClPersonGroupBox* box = groupBox();
        showFilterChoice(pers_->groups(), root);
        box->useMixedState(true);
        box->setWindowTitle(QStringLiteral("Gruppen/Projekt-Filter auswählen"));
        // prepareOpen() raises this flag so that the preset of the settings is applied without
        // asking. The box counts as confirmed only when it returns 0.
        if (!noFilterBox()) {
            if (box->openPersGroupBox(false) != 0) return false;  // cancelled: the filter in force stays
            setFilterMenu(false);
        }
        takeFilterChoice(root, pers_->groups());
    }
    // The group filter shows the groups chosen last (the group list chooses them).
    const int pos = state().groupPositionOfFilter(filterNumber);
    // The position is tested too, since at(pos) needs an existing group and a filter number may
    // have none.
    if (filterNumber >= PersonFilter::firstGroup && pos >= 0) {
        const Dict group = groupArray().at(pos).toDict();
        if (dicBool(group, KEY("Combination"))) {
            // A combination that lacks one of the two sets removes it from root, so that nothing
            // is left over from an earlier choice. A group that is no combination leaves the sets
            // in root alone.
            dicSetOrRemove(root, KEY("GroupPosIdxSet"), group.value(KEY("CombiPosIdxSet")));
            dicSetOrRemove(root, KEY("GroupNegIdxSet"), group.value(KEY("CombiNegIdxSet")));
            dicSetLong(root, KEY("GroupFiltMode"), dicLong(group, KEY("CombiMode")));
        }
    }
    display_.forget();
    return true;
}

bool ClPerson::checkCondition(const Dict& record, const Dict& group) { return checkPersonCondition(record, group); }

void ClPerson::sortColumn(const ListColumn& column, bool ascending)
{
    // Must precede the sort: marks are positions, and after the reordering the same positions
    // belong to other persons.
    saveMarks();
    // Equal values keep the order they had before this sort.
    const Array persons = pers_->persArray();
    // Numbers the persons 0, 1, 2 … in their present order, so it has to run before sortData()
    // rearranges them. If B at 1 and C at 2 have the same Ort, B stays ahead of C. A direct call
    // to sortData() does not renumber.
    for (int i = 0; i < persons.size(); ++i) {
        Dict p = persons.at(i).toDict();
        dicSetLong(p, KEY("LastPos"), i);
    }
    sortData(column.ident, ascending);
    // infoLine() passes this state on to the window title.
    setListChanged(true);
}

// With a column, key and direction are stored in root and used for the sort. With an empty key
// only SortKey is set, to "Name1", while k stays empty for the store and the stored direction is
// left as it was.
void ClPerson::sortData(const QString& key, bool ascending)
{
    const int64_t start = msClock();
    QString k = key;
    Dict& root = pers_->personenDic();
    if (k.isEmpty()) {
        // Without a column the persons go by Link; the column to come is the name.
        dicSetString(root, KEY("SortKey"), QStringLiteral("Name1"));
    } else {
        dicSetString(root, KEY("SortKey"), k);
        // SortReverse takes ascending as it is, and the call below reads it back in the same
        // sense: sorting "Ort" with true stores true.
        dicSetBool(root, KEY("SortReverse"), ascending);
    }
    // For an empty key the direction comes from root and the argument is ignored: sortData("",
    // true) with SortReverse stored as false sorts with false.
    pers_->store().sortPersons(k, k.isEmpty() ? dicBool(root, KEY("SortReverse")) : ascending, pers_->groupArray(),
                               uiState().optionKey);
    // The store tells the list of the new order, which shows it again.
    logMessage(fmt(QStringLiteral("Sort %ld Personen %@ = %lld ms"), int64_t(pers_->store().count()), k, msClock() - start));
}

void ClPerson::prepareOpen()
{
    // Without a preset, or with one that is no index set, the window keeps the filter it has.
    const Value* preset = prefs.find(KEY("PersGroupPreset"));
    if (!preset || !preset->isIndexSet()) return;
    // A deep copy, so that later changes to the filter sets in root cannot reach into the
    // settings.
    pers_->personenDic().set(KEY("GroupPosIdxSet"), Value(preset->toIndexSet().deepCopy()));
    // Raised only around changeFilter(), so that prepareFilter() skips the group box for the
    // preset but opens it again when the user picks the group filter.
    setNoFilterBox(true);
    setAktFilter(PersonFilter::groupFilter);
    changeFilter(aktFilter());
    setNoFilterBox(false);
}

void ClPerson::openDueReminders()
{
    openOnDueReminders(PersonFilter::reminders, windowName);
}

// ---- Clicks

std::vector<Dict> ClPerson::markedPersons() const
{
    // The marked indices are positions in the store, not display rows. The records are collected
    // before a command starts, so its loop does not depend on positions that shift while it
    // deletes or changes persons.
    std::vector<Dict> out;
    for (int i : state().markedIndices()) out.push_back(pers_->store().dict(i));
    return out;
}

// Goes from the record to its store position and from there to the row, so after adding a person
// calcDisp(0) must run before this can find it.
int ClPerson::rowOf(const Dict& person) const { return rowOfIndex(pers_->store().indexOfRecord(person)); }

void ClPerson::singleClick()
{
    // The option key adds the documents of the marked persons; the article filter below is set
    // either way.
    if (uiState().optionKey) personListServices().showDocumentsOfMarkedPersons();
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) return;
    // With several persons marked the first one decides. Someone in group 2 alone passes his Link
    // on; someone in groups 1 and 2, or in neither, passes 0. With nothing marked the return above
    // leaves the article filter as it was.
    const Dict& p = marked.front();
    // A supplier that is no customer shows its articles in the article list.
    personListServices().setArticleSupplierFilter(inGroup(p, 2) && !inGroup(p, 1) ? dicLong(p, KEY("Link")) : 0);
}

void ClPerson::doubleClick(int row)
{
    if (row < 0 || !disp().valid(row)) return;
    openNewEditPerson(state().recordAt(row), row, false, -1, -1, false);
}

void ClPerson::openNewEditPerson(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink,
                                 bool modal)
{
    personDialogs().open(person, disp, newEntry, ansprech, faktLink, modal);
}

// ---- Commands

std::optional<Dict> ClPerson::makeNewPerson()
{
    // By default Alt asks for the template; with "DefaultWithoutAlt" the template is the rule and Alt the exception.
    const bool fromTemplate = uiState().optionKey != prefBool(KEY("DefaultWithoutAlt"), false);
    std::optional<Dict> p = newListPerson(*pers_, aktFilter(), groupArray(), fromTemplate);
    if (!p) return std::nullopt;
    calcDisp(0);
    // The filter in force may hide the new person. Then rowOf() gives -1 and no row is marked, but
    // the person is still returned and newEntry() opens its dialog.
    if (const int row = rowOf(*p); row >= 0) markRow(row, false);
    return p;
}

void ClPerson::newEntry()
{
    if (std::optional<Dict> p = makeNewPerson()) openNewEditPerson(*p, -1, true, -1, -1, false);
}

void ClPerson::editEntry()
{
    const std::vector<Dict> marked = markedPersons();
    // With the option key held, the command opens no dialog but reports the marked persons as
    // changed, without altering their fields. "Ja" is the last button, so any answer other than
    // BoxAnswer::Last leaves everything as it is.
    if (uiState().optionKey) {
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
            != BoxAnswer::Last)
            return;
        for (const Dict& p : marked) pers_->store().setChanged(p);
        return;
    }
    if (marked.empty()) return;
    openNewEditPerson(marked.front(), rowOf(marked.front()), false, -1, -1, false);
}

void ClPerson::deleteEntry()
{
    std::vector<Dict> marked = markedPersons();
    if (marked.empty()) return;
    // All marked persons are checked before the first is removed: a single one in use stops the
    // whole command, so no deletion is left half done.
    if (std::optional<QString> inUse = personInUseMessage(marked)) {
        errBox(*inUse);
        return;
    }
    if (!askDelete(long(selectedRows().size()))) return;
    for (Dict& p : marked) removePerson(*pers_, p, true);
    // One rebuild after the loop is enough, because the loop works on the collected records and
    // not on rows.
    calcDisp(0);
}

void ClPerson::duplizieren()
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) return;
    std::optional<Dict> copy = duplicatePerson(*pers_, marked.front());
    if (!copy) return;
    calcDisp(0);
    if (const int row = rowOf(*copy); row >= 0) markRow(row, false);
    // The copy is opened like a fresh person, with newEntry true and no row, although it may
    // already be marked in the list.
    openNewEditPerson(*copy, -1, true, -1, -1, false);
}

void ClPerson::print()
{
    formServices().openListenausgabeBox(ListPersonLegacy, this, QStringLiteral("Personen/Firmen drucken/exportieren"),
                                        pers_->personenDic());
}

void ClPerson::copy()
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty() || !QGuiApplication::clipboard()) return;
    QGuiApplication::clipboard()->setText(personAddressText(marked.front()));
}

void ClPerson::showInaktive(bool on)
{
    prefSetBool(KEY("ShowInaktivePers"), on);
    // When the check box itself triggered the call it already agrees and this is skipped. For
    // calls from elsewhere the box is brought into line, with its signal blocked so that it does
    // not call back in here.
    if (showInaktiveBut_ && showInaktiveBut_->isChecked() != on) {
        const QSignalBlocker block(showInaktiveBut_);
        showInaktiveBut_->setChecked(on);
    }
    // The filter number has not changed, only the setting, so display_ must be told to drop what
    // it remembers before the rows are rebuilt.
    display_.forget();
    calcDisp(0);
}

void ClPerson::calcGewinn()
{
    personListServices().calcGewinn(uiState().optionKey);
    calcDisp(0);  // the turnover columns show the new figures
}

void ClPerson::sendEmail()
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) return;
    QString missing;
    // All marked persons go into a single mail URL. If none can be made, missing names the person
    // for the message and no mail is opened.
    std::optional<QUrl> url = personMailUrl(marked, &missing);
    if (!url) {
        errBox(fmt(QStringLiteral("|E-Mail-Adresse von|%@|fehlt!"), missing));
        return;
    }
    workspace().open(*url);
}

void ClPerson::callHomepage()
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) {
        errBox(QStringLiteral("|Bitte erst Datensatz markieren!"));
        return;
    }
    // Opens a page for each marked person, whereas dial() uses only the first.
    for (const Dict& p : marked) openWebsite(dicString(p, KEY("Url")));
}

// key names the field the number is read from, which is the only difference between callTel() and
// callMobil().
void ClPerson::dial(Key key)
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) {
        errBox(QStringLiteral("|Bitte erst Empfänger markieren"));
        return;
    }
    const Dict& p = marked.front();
    dialer().openDialPhone(persAdrName1Disp(p, 0), persAdrName2Disp(p, 0), persAdrString(p, key, 0));
}

void ClPerson::callTel() { dial(KEY("Telefon")); }
void ClPerson::callMobil() { dial(KEY("Mobil")); }

void ClPerson::calcIBAN()
{
    // The leading :: is needed, because inside the class the plain name finds this method and
    // hides the free function. Only persons for whom that function answers true are reported as
    // changed.
    for (Dict p : markedPersons())
        if (::calcIBAN(p)) pers_->store().setChanged(p);
    redrawTable();
}

void ClPerson::setInaktiv()
{
    const std::vector<Dict> marked = markedPersons();
    if (marked.empty()) return;
    if (askBox(QStringLiteral("Alle markierte Personen auf Inaktiv setzen?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"))
        != BoxAnswer::Last)
        return;
    for (Dict p : marked) {
        dicSetBool(p, KEY("Inaktiv"), true);
        pers_->store().setChanged(p);
    }
    // A rebuild instead of a repaint, since persons just set to inactive may have to leave the
    // list.
    calcDisp(0);
}

void ClPerson::artikelHistory()
{
    // Counts selected rows, so none and several are both refused with the same message.
    if (selectedRows().size() != 1) {
        errBox(QStringLiteral("Es muß genau ein Kunde markiert sein"));
        return;
    }
    // A person flagged as deleted is passed over without a message, and no history opens.
    for (const Dict& p : markedPersons())
        if (!dicBool(p, KEY("Deleted"))) {
            personListServices().openSalesHistory(dicLong(p, KEY("Link")));
            return;
        }
}

void ClPerson::setGroup()
{
    // The same box serves as the filter chooser, which is why prepareFilter() sets its title and
    // mixed state again before each opening.
    groupBox()->assignGroups(this, QStringLiteral("Gruppen/Projekte für Markierte einstellen"));
    setFilterMenu(false);
}

void ClPerson::setMitarbeiter(Link employee)
{
    for (Dict p : markedPersons()) {
        dicSetLong(p, KEY("Mitarbeiter"), employee);
        pers_->store().setChanged(p);
    }
    calcDisp(0);
}

void ClPerson::serienbrief()
{
    // Asked first, so that the user is not questioned about letters that have no form. An optional
    // keeps "no Entwurf open" apart from any number an open one may have.
    const std::optional<int64_t> entwurf = personListServices().frontEntwurf();
    if (!entwurf) {
        errBox(QStringLiteral("|Bitte erst ein Formular (Entwurf) öffnen!"));
        return;
    }
    if (askBox(fmt(QStringLiteral("||%ld Serienbriefe/-rechnungen erstellen?"), int64_t(selectedRows().size())),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Erstellen"))
        != BoxAnswer::Last)
        return;
    const std::vector<Dict> marked = markedPersons();
    // While set, the documents keep the copied kind and form layout.
    pers_->serienbrief = true;
    personListServices().makeSerialLetters(*entwurf, marked);
    // The flag sits in the shared Persons object, so it must be lowered at once, or documents made
    // later would be treated as serial ones too.
    pers_->serienbrief = false;
}

void ClPerson::serienEmails()
{
    // Collected by display row, and rows that are not valid are left out.
    std::vector<Dict> selected;
    for (int row : selectedRows())
        if (disp().valid(row)) selected.push_back(state().recordAt(row));
    if (selected.empty()) return;
    // Checked before the template is chosen: one selected person without an address stops the
    // command before any mail goes out.
    if (const std::optional<QString> missing = personWithoutEmail(selected)) {
        errBox(fmt(QStringLiteral("|E-Mail-Adresse von|%@|fehlt!"), *missing));  // with its beep
        return;
    }
    const std::optional<Dict> templ = editMailText()->openMailText(mailTextArray());
    if (!templ) return;
    // The callback lets the sender report each person it has changed to the store. A repaint
    // follows, so the rows keep their places.
    sendSerialMails(selected, *templ, [this](Dict& p) { pers_->store().setChanged(p); });
    redrawTable();
}

// ---- Address book

void ClPerson::importAAB()
{
    addressBookLink().importAAB();
    calcDisp(0);
    setFilterMenu(false);
}

void ClPerson::syncFromAAB()
{
    addressBookLink().syncFromAAB(true);
    calcDisp(0);
}

void ClPerson::exportAAB()
{
    addressBookLink().exportAAB(markedPersons());
    calcDisp(0);
}

void ClPerson::clearAABSyncFlags()
{
    // The rows are rebuilt only when the call answers true; otherwise the display stays untouched.
    if (addressBookLink().clearAABSyncFlags(markedPersons())) calcDisp(0);
}
