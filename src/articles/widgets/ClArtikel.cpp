#include "articles/widgets/ClArtikel.h"

#include "articles/functions/TargetStock.h"
#include "articles/list/ArticleActions.h"
#include "articles/list/ArticleConditions.h"
#include "articles/list/ArticleFilters.h"
#include "articles/list/ArticleInfoLine.h"
#include "articles/list/SupplierMenu.h"
#include "articles/neighbours/ArticleDialogs.h"
#include "articles/neighbours/ArticleHistory.h"
#include "articles/store/Articles.h"
#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClArtikelGroupBox.h"
#include "articles/neighbours/ArticleListServices.h"
#include "articles/tools/ArticleListTools.h"
#include "articles/widgets/ClChangePrice.h"
#include "articles/widgets/ClChangeWandrupVK.h"
#include "articles/widgets/ClWarenwert.h"
#include "articles/widgets/ClZusatzRabatt.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/list/PersonActions.h"
#include "core/access/PrefAccess.h"
#include "core/neighbours/FormServices.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/units/Clock.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "contacts/store/Persons.h"
#include "framework/groups/ActivStates.h"
#include "framework/list/ListFont.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClTableView.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStyle>

namespace {
const QString windowName = QStringLiteral("Artikel");

// The columns of the list; which ones show the user chooses in the header menu.
const ClBase::ColumnEntry articleColumns[] = {
    {"Pos", "Pos", true, 45},           {"ArtklNr", "Art.-Nr.", true, 80},  {"Name", "Bezeichnung", true, 240},
    {"FormArtklType", "Typ", false, 90}, {"EK", "EK", false, 70},           {"Preis", "Preis", true, 80},
    {"VK2", "VK2", false, 70},          {"VK3", "VK3", false, 70},          {"VK4", "VK4", false, 70},
    {"VK5", "VK5", false, 70},          {"MwstIdx", "MwSt", false, 50},     {"Bestand", "Bestand", true, 65},
    {"Soll", "Soll", false, 60},        {"Verkauft", "Verkauft", false, 65}, {"Auftrag", "Auftrag", false, 60},
    {"Bestellt", "Bestellt", false, 60}, {"L-Nr", "Lieferant", true, 140},  {"BestellNr", "Bestell-Nr.", false, 90},
    {"Umsatz", "Umsatz", false, 80},    {"Gewinn", "Gewinn", false, 80},    {"Gruppe", "Gruppe", true, 120},
    {"Mitarbeiter", "Mitarbeiter", false, 110}, {"ChangeTime", "Geändert", false, 90},
    {"CreateTime", "Erstellt", false, 90}, {"DataSize", "Größe", false, 60}, {"Image", "Bild", false, 40},
    {"Link", "Link", false, 60},        {"Debug", "Debug", false, 80},
};

// The look-back windows of the automatic target stock; the item's index is its setting.
const char* const sollWindows[] = {"Aus (manueller Sollwert)",
                                   "Letzte 14 Tage",
                                   "Letzte 30 Tage",
                                   "Letzte 60 Tage",
                                   "Letzte 90 Tage",
                                   "Letzte 90 Tage, ein Drittel",
                                   "Kommender Monat im Vorjahr",
                                   "Kommendes Quartal im Vorjahr, ein Drittel"};
} // namespace

ClArtikel::ClArtikel(Articles& arts, QWidget* parent)
    : ClBase(arts.store(), parent), arts_(&arts), list_(arts, state()),
      cells_(list_, [this] { return tableView() ? listRowLines(tableView()->autosaveName) : 1; })
{
    setCells(cells_);
    setProperty("modulName", windowName);
    setShowNameKey(QStringLiteral("ArtklBezeich"));
    setGroupMenuPos(ArticleFilter::FirstGroup);
    registerForDrags();
    addColumns(articleColumns);
    using namespace ArticleFilter;
    const FilterEntry filters[] = {{"Alle", All},
                   {"Unter Sollbestand", BelowTarget},
                   {"Aufträge nicht gedeckt", OrdersNotCovered},
                   {"Unter Soll oder Aufträge nicht gedeckt", BelowTargetOrOrders},
                   {"Verkauft in markierten Belegen", SoldInMarkedDocuments},
                   {"Bundles mit markierten Artikeln", BundlesOfMarked},
                   {"An markierten Kunden verkauft", SoldToCustomer},
                   {"Fällige Erinnerungen", DueReminders},
                   {"Geänderte", Changed},
                   {"Nicht synchronisierte", NotSynchronised},
                   {"Gelöschte", Deleted},
                   {"Keine", Nothing},
                   {"Gruppen-Filter", Groups}};
    addFilterItems(filters);
    refreshFromStore();
}

void ClArtikel::refreshFromStore()
{
    // A company start gives the articles new arrays: the list follows them.
    followStore(arts_->artklBaseDic(), arts_->groupArray());
}

bool ClArtikel::optionHeld() const { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); }

// ---- Set-up

void ClArtikel::didAwake()
{
    buildMenus();
    setToolbarFilterColumns();
    resize(1100, 600);
}

void ClArtikel::iniToolbar()
{
    makeToolbarItem(toolbarItems(), QStringLiteral("Take"), QStringLiteral("Übernehmen"),
                    QStringLiteral("Markierte Artikel in das Formular übernehmen (auch mit Enter-Taste)"), this,
                    toolbarImage(QIcon::fromTheme(QStringLiteral("go-jump"), style()->standardIcon(QStyle::SP_ArrowRight))),
                    [this](QObject*) { takeEntry(); }, nullptr);
    showInaktiveBut_ = new QCheckBox(QStringLiteral("Inaktive"));
    showInaktiveBut_->setObjectName(QStringLiteral("showInaktiveBut"));
    connect(showInaktiveBut_, &QCheckBox::toggled, this, [this](bool on) { showInaktive(on); });
    makeToolbarItem(toolbarItems(), QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                    QStringLiteral("Inaktive Artikel auch anzeigen"), this, toolbarView(showInaktiveBut_), UiAction(),
                    nullptr);
    searchOnlyBezeichBut_ = new QCheckBox(QStringLiteral("Nur Bezeichnung"));
    searchOnlyBezeichBut_->setObjectName(QStringLiteral("searchOnlyBezeichBut"));
    connect(searchOnlyBezeichBut_, &QCheckBox::toggled, this, [this](bool on) { searchOnlyBezeich(on); });
    makeToolbarItem(toolbarItems(), QStringLiteral("SearchOnlyBezeich"), QStringLiteral("Suchen"),
                    QStringLiteral("Nur in Artikel-Bezeichnung, Artikel-Nr. und Bestellnummern suchen"), this,
                    toolbarView(searchOnlyBezeichBut_), UiAction(), nullptr);
    ClBase::iniToolbar();
}

QStringList ClArtikel::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),      QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("SearchOnlyBezeich"), QStringLiteral("Searchfield"),
            QStringLiteral("ActionMenu"),  QStringLiteral("Take"),      QStringLiteral("Inaktive"),
            QStringLiteral("Print"),       QStringLiteral("Font"),      QStringLiteral("Color")};
}

QStringList ClArtikel::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

void ClArtikel::setToolbarFilterColumns()
{
    for (auto [box, key] : {std::pair{showInaktiveBut_, KEY("ShowInaktiveArtikel")},
                            std::pair{searchOnlyBezeichBut_, KEY("SearchOnlyBezeich")}})
        if (box) {
            const QSignalBlocker block(box);
            box->setChecked(prefBool(key, false));
        }
    if (calcSollMenu_) {
        const int64_t chosen = prefLong(KEY("SollIntervall"), 0);
        for (QAction* a : calcSollMenu_->actions()) a->setChecked(a->data().toLongLong() == chosen);
    }
    // "Nicht synchronisierte" only on a machine in a network.
    showFilterItemInNetworkOnly(ArticleFilter::NotSynchronised);
    setColumn(fillColumnArray());
}

void ClArtikel::buildMenus()
{
    auto add = [this](const QString& title, std::function<void()> action, bool needsSelection = true) {
        return addContextAction(title, std::move(action), needsSelection);
    };
    add(QStringLiteral("Neuer Artikel"), [this] { newEntry(); }, false);
    add(QStringLiteral("Artikel importieren …"), [this] { import(); }, false);
    add(QStringLiteral("Artikel importieren (Nummer, Bezeichnung, EK) …"), [this] { importNumberNamePrice(); }, false);
    add(QStringLiteral("Datanorm importieren …"), [this] { importDatanorm(); }, false);
    add(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    add(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    add(QStringLiteral("In das Formular übernehmen"), [this] { takeEntry(); });
    add(QStringLiteral("Drucken/Exportieren …"), [this] { print(); }, false)->setEnabled(printsList());
    contextMenu()->addSeparator();
    lieferantenMenu_ = contextMenu()->addMenu(QStringLiteral("1. Lieferant setzen"));
    lieferantenMenu_->setObjectName(QStringLiteral("lieferantenMenu"));
    connect(lieferantenMenu_, &QMenu::aboutToShow, this, [this] { buildLiefMenu(); });
    calcSollMenu_ = contextMenu()->addMenu(QStringLiteral("Sollbestand automatisch berechnen"));
    calcSollMenu_->setObjectName(QStringLiteral("calcSollMenu"));
    auto* windows = new QActionGroup(calcSollMenu_);
    for (int i = 0; i < int(std::size(sollWindows)); ++i) {
        QAction* a = calcSollMenu_->addAction(QString::fromUtf8(sollWindows[i]));
        a->setCheckable(true);
        a->setData(QVariant::fromValue(qlonglong(i)));
        windows->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { calcSoll(i); });
    }
    buildToolMenus();
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] {
        enableSelectionActions();
        enableToolItems();
    });
    enableToolItems();
    // The history comes with the documents; without them the item stays disabled.
    QAction* history = add(QStringLiteral("Verkaufs-History …"), [this] { artikelHistory(); });
    history->setObjectName(QStringLiteral("artikelHistory"));
    connect(contextMenu(), &QMenu::aboutToShow, history,
            [history] { history->setEnabled(history->isEnabled() && articleHistoryAvailable()); });
    history->setEnabled(history->isEnabled() && articleHistoryAvailable());
}

void ClArtikel::artikelHistory()
{
    std::vector<Link> links;
    for (int i : state().markedIndices()) links.push_back(dicLong(arts_->store().dict(i), KEY("Link")));
    if (links.empty()) return;
    articleHistory().openHistory(links, 0);
}

void ClArtikel::buildLiefMenu()
{
    lieferantenMenu_->clear();
    const int64_t mode = prefLong(KEY("LieferantShowMode"), 0);
    const std::pair<int64_t, const char*> modes[] = {{0, "Lieferanten anzeigen"}, {1, "Personen der Personenliste anzeigen"}};
    for (const auto& choice : modes) {
        const int64_t tag = choice.first;
        QAction* a = lieferantenMenu_->addAction(QString::fromUtf8(choice.second));
        a->setCheckable(true);
        a->setChecked(mode == tag);
        a->setData(QVariant::fromValue(qlonglong(tag)));
        connect(a, &QAction::triggered, this, [this, tag] { changeLieferantShowMode(tag); });
    }
    lieferantenMenu_->addSeparator();
    connect(lieferantenMenu_->addAction(QStringLiteral("Kein Lieferant")), &QAction::triggered, this,
            [this] { changeLieferantNr(0); });
    std::vector<Link> shown;
    if (mode == 1)
        if (auto* personList = qobject_cast<ClBase*>(windowRegistry().window(QStringLiteral("Personen"))))
            for (int row = 0; row < personList->disp().size(); ++row)
                shown.push_back(personList->store().linkAt(personList->disp().indexAt(row)));
    for (const RecordMenuItem& item : supplierMenuItems(persons(), 0, mode, QString(), shown)) {
        QAction* a = lieferantenMenu_->addAction(item.title);
        a->setData(QVariant::fromValue(qlonglong(item.tag)));
        const int64_t link = item.tag;
        connect(a, &QAction::triggered, this, [this, link] { changeLieferantNr(link); });
    }
}

void ClArtikel::changeLieferantShowMode(int64_t mode)
{
    // The menu is built anew each time it opens; clearing it here would delete
    // the item whose signal is running.
    prefSetLong(KEY("LieferantShowMode"), mode);
}

void ClArtikel::changeLieferantNr(int64_t personLink)
{
    if (setFirstSupplierOfMarked(list_, personLink) > 0) calcDisp(0);
}

// ---- Display

void ClArtikel::fillDisp()
{
    if (g.debug) uiState().timingStart_ms = msClock();
    refreshFromStore();
    list_.calcDisp();
}

ClBase::InfoLine ClArtikel::infoLine()
{
    const ArticleInfoLine info = articleInfoLine(list_, int64_t(selectedRows().size()));
    return {info.text, info.title};
}

bool ClArtikel::prepareFilter(int64_t filterNumber)
{
    if (filterNumber == ArticleFilter::Groups && !noFilterBox()) {
        // The group list shows the choice in force and takes the new one.
        ClArtikelGroupBox& box = artklGroupBox();
        showFilterChoice(arts_->groups(), arts_->artklBaseDic());
        box.useMixedState(true);
        box.setWindowTitle(QStringLiteral("Artikelgruppe-Filter auswählen"));
        if (box.openArtklGroupBox(false) != 0) return false;  // cancelled: the filter in force stays
        takeFilterChoice(arts_->artklBaseDic(), arts_->groups());
    }
    list_.prepareFilter(filterNumber, optionHeld());
    return true;
}

void ClArtikel::filter_all()
{
    arts_->context().supplierFilter = 0;
    ClBase::filter_all();
    if (optionHeld()) {
        const std::vector<int> rows = state().markedRows();
        if (!rows.empty()) scrollToTop(rows.front());
    }
}

bool ClArtikel::checkCondition(const Dict& record, const Dict& group)
{
    bool unknown = false;
    const bool in = checkArticleCondition(record, group, &unknown);
    if (unknown) logMessage(QStringLiteral("checkCondition: No keyConditionField"));
    return in;
}

void ClArtikel::sortColumn(const ListColumn& column, bool ascending)
{
    saveMarks();
    // The store tells the list of the new order, which shows it again.
    arts_->sortData(column.ident, ascending);
    setListChanged(true);
}

bool ClArtikel::dropAllowed()
{
    if (arts_->sortKey() != QLatin1String("Pos")) {
        errBox(QStringLiteral("|Zum Umordnen muß nach Position sortiert sein"));
        return false;
    }
    return true;
}

void ClArtikel::prepareOpen() { setToolbarFilterColumns(); }

void ClArtikel::openDueReminders()
{
    openOnDueReminders(ArticleFilter::DueReminders, windowName);
}

// ---- Clicks and commands

int ClArtikel::rowOf(const Dict& article) const { return rowOfIndex(arts_->store().indexOfRecord(article)); }

void ClArtikel::doubleClick(int row)
{
    if (row < 0 || !disp().valid(row)) return;
    if (prefBool(KEY("ArtklDKlick"), false)) {
        takeEntry();
        return;
    }
    articleDialogs().open(state().recordAt(row), row, false, false);
}

void ClArtikel::newEntry()
{
    std::optional<Dict> a = newArticleEntry(list_, optionHeld());
    if (!a) return;
    calcDisp(0);
    if (const int row = rowOf(*a); row >= 0) markRow(row, false);
}

void ClArtikel::editEntry()
{
    if (editArticleEntry(list_, optionHeld())) redrawTable();
}

void ClArtikel::takeEntry() { takeArticleEntries(list_); }

void ClArtikel::deleteEntry()
{
    if (deleteArticleEntries(list_) > 0) calcDisp(0);
}

void ClArtikel::showInaktive(bool on)
{
    prefSetBool(KEY("ShowInaktiveArtikel"), on);
    setToolbarFilterColumns();
    calcDisp(0);
}

void ClArtikel::searchOnlyBezeich(bool on)
{
    prefSetBool(KEY("SearchOnlyBezeich"), on);
    setToolbarFilterColumns();
    calcDisp(0);
}

void ClArtikel::calcSoll(int64_t sollIntervall)
{
    setSollIntervall(*arts_, sollIntervall);
    setToolbarFilterColumns();
    calcDisp(0);
}

bool ClArtikel::printsList() const { return formServices().listOutputAvailable(); }

void ClArtikel::print()
{
    formServices().openListenausgabeBox(ListArtikel, this, QStringLiteral("Artikel drucken/exportieren"),
                                        arts_->artklBaseDic());
}

// ---- The actions on the marked articles and the tools

void ClArtikel::buildToolMenus()
{
    auto add = [this](const QString& title, std::function<void()> action, bool needsSelection = true) {
        return addContextAction(title, std::move(action), needsSelection);
    };
    contextMenu()->addSeparator();
    add(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Bundle aus Markierten erstellen"), [this] { buildBundle(); });
    add(QStringLiteral("Bundle-Preise neu berechnen …"), [this] { calcBundlePrice(); });
    add(QStringLiteral("Artikelgruppen für Markierte einstellen …"), [this] { changeArtklGroup(); });
    mitarbeiterMenu_ = contextMenu()->addMenu(QStringLiteral("Mitarbeiter setzen"));
    mitarbeiterMenu_->setObjectName(QStringLiteral("mitarbeiterMenu"));
    addSelectionAction(mitarbeiterMenu_->menuAction());
    connect(mitarbeiterMenu_, &QMenu::aboutToShow, this, [this] {
        mitarbeiterMenu_->clear();
        for (const Dict& e : personEmployees(persons())) {
            const int64_t link = dicLong(e, KEY("Link"));
            mitarbeiterMenu_->addAction(persAdrName1Disp(e, 0), this, [this, link] { setMitarbeiter(link); });
        }
        if (mitarbeiterMenu_->isEmpty()) mitarbeiterMenu_->addAction(QStringLiteral("Keine Mitarbeiter"))->setEnabled(false);
    });
    add(QStringLiteral("Als Zeitartikel setzen"), [this] { setZeitArtikel(); });
    add(QStringLiteral("Auf inaktiv setzen …"), [this] { setInaktiv(); });
    add(QStringLiteral("In Euro umrechnen …"), [this] { convToEuro(); });
    contextMenu()->addSeparator();
    add(QStringLiteral("Warenwert …"), [this] { showWarenwert(); });
    add(QStringLiteral("Preise ändern …"), [this] { changeVK(); });
    add(QStringLiteral("VK-Preise aus EK-Preis und Aufschlag …"), [this] { changeWandrupVK(); });
    add(QStringLiteral("Individuelle Kundenpreise …"), [this] { zusatzRabatt(); });
    umsatzMenuItem_ = add(QStringLiteral("Umsatz und Gewinn berechnen …"), [this] { calcGewinn(); }, false);
    // The profit table is a tool of the diagnostic mode, as the Option key on "Preise ändern" is.
    tabelleMenuItem_ = add(QStringLiteral("Gewinn-Tabelle nach Jahren exportieren …"), [this] { exportTabelle(); });
}

void ClArtikel::enableToolItems()
{
    // What the documents compute stays disabled until they answer.
    const bool figures = articleListServices().available();
    umsatzMenuItem_->setEnabled(figures);
    tabelleMenuItem_->setVisible(g.master != 0);
    if (!figures) tabelleMenuItem_->setEnabled(false);
}

ClWarenwert& ClArtikel::warenwertWin()
{
    if (!warenwertWin_) warenwertWin_ = new ClWarenwert(this);
    return *warenwertWin_;
}

ClChangePrice& ClArtikel::changePriceWin()
{
    if (!changePriceWin_) changePriceWin_ = new ClChangePrice(this);
    return *changePriceWin_;
}

ClChangeWandrupVK& ClArtikel::changeWandrupVKWin()
{
    if (!changeWandrupVKWin_) changeWandrupVKWin_ = new ClChangeWandrupVK(this);
    return *changeWandrupVKWin_;
}

ClZusatzRabatt& ClArtikel::zusatzRabattWin()
{
    if (!zusatzRabattWin_) zusatzRabattWin_ = new ClZusatzRabatt(this);
    return *zusatzRabattWin_;
}

namespace {
std::vector<Dict> markedOf(const ListState& state)
{
    std::vector<Dict> out;
    for (int i : state.markedIndices()) out.push_back(state.store().dict(i));
    return out;
}
} // namespace

void ClArtikel::duplizieren()
{
    const std::optional<Dict> copy = duplicateArticle(list_);
    if (!copy) return;
    calcDisp(0);
    if (const int row = rowOf(*copy); row >= 0) markRow(row, false);
}

void ClArtikel::showWarenwert() { warenwertWin().openWarenwert(markedOf(state())); }

void ClArtikel::changeArtklGroup()
{
    artklGroupBox().setGroupWithBox(this, QStringLiteral("Artikelgruppen für Markierte einstellen"));
    calcDisp(0);
}

void ClArtikel::calcGewinn()
{
    if (articleListServices().calcGewinn(optionHeld())) calcDisp(0);
}

void ClArtikel::buildBundle()
{
    const std::optional<Dict> bundle = ::buildBundle(list_);
    if (!bundle) return;
    calcDisp(0);
    if (const int row = rowOf(*bundle); row >= 0) markRow(row, false);
}

void ClArtikel::calcBundlePrice()
{
    if (calcBundlePrices(list_) > 0) redrawTable();
}

void ClArtikel::setMitarbeiter(int64_t employeeLink)
{
    if (setMitarbeiterOfMarked(list_, employeeLink) > 0) calcDisp(0);
}

void ClArtikel::setZeitArtikel()
{
    if (setZeitArtikelOfMarked(list_) > 0) redrawTable();
}

void ClArtikel::convToEuro()
{
    if (convMarkedToEuro(list_) > 0) redrawTable();
}

void ClArtikel::changeVK()
{
    if (optionHeld() && g.master != 0) {
        exportTabelle();
        return;
    }
    if (changePriceWin().openChangePrice(arts_->store(), markedOf(state())) == 0) redrawTable();
}

void ClArtikel::changeWandrupVK()
{
    std::vector<Dict> selected;
    for (int row : selectedRows())
        if (disp().valid(row)) selected.push_back(state().recordAt(row));
    if (changeWandrupVKWin().openChangePrice(arts_->store(), selected) == 0) redrawTable();
}

void ClArtikel::setInaktiv()
{
    if (setInaktivOfMarked(list_) > 0) calcDisp(0);
}

void ClArtikel::zusatzRabatt()
{
    const auto personList = []() -> const ListState* {
        auto* people = qobject_cast<ClBase*>(windowRegistry().window(QStringLiteral("Personen")));
        return people ? &people->state() : nullptr;
    };
    if (zusatzRabattWin().openZusatzRabatt(arts_->store(), markedOf(state()), personList) == 0) redrawTable();
}

void ClArtikel::exportTabelle()
{
    if (!articleListServices().available()) return;
    exportProfitTable(list_, articleListServices(), false);
    redrawTable();
}
