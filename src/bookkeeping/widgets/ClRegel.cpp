/*
 * Lists the recurring bookings, here called rules, under a filter and offers the commands on them.
 * fillDisp rebuilds the rows from the rule store; the commands pass store indices to functions
 * working on the books and then redisplay or redraw. A rule is remembered by its link across a
 * redisplay, because its index may change. The booking dialog is a function handed in from
 * outside, and without it no rule can be created or opened. A callback registered in the
 * constructor redisplays the visible list on request and is removed in the destructor.
 */
#include "bookkeeping/widgets/ClRegel.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/recurring/RegelPosting.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/FormServices.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/tables/ListKind.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/units/Currency.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClTableView.h"

#include <QMenu>

namespace {
const QString windowName = QStringLiteral("Regel");

// singleClick recognises the two account columns by the identifiers "Von" and "Nach", and
// sortRegeln is given the identifier of the clicked column, so these names are more than labels.
const ClBase::ColumnEntry regelColumns[] = {
    {"Pos", "Pos", false, 40},
    {"Datum", "Schlußbuchung", true, 95},
    {"Name", "Text", true, 260},
    {"Wert", "Betrag", true, 100},
    {"Haushalt", "H", true, 25},
    {"Von", "Von", true, 150},
    {"Nach", "Nach", true, 150},
    {"Mwst", "MwSt. %", true, 60},
    {"Interval", "Intervall", true, 65},
    {"Ausgefuehrt", "Ausgeführt", true, 95},
    {"ChangeTime", "Geändert", false, 90},
    {"CreateTime", "Erstellt", false, 90},
    {"Mitarbeiter", "Mitarbeiter", false, 110},
    {"Link", "Link", false, 60},
};

ClRegel*& theWindow()
{
    static ClRegel* w = nullptr;
    return w;
}

// An empty function means that no dialog has been set; hasRegelDialog tests just that.
ClRegel::Dialog& regelDialog()
{
    static ClRegel::Dialog d;
    return d;
}
} // namespace

ClRegel::ClRegel(Books& books, QWidget* parent) : ClBase(books.rules(), parent), books_(&books), cells_(books)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    // The rules have no groups: the pop-up ends with the five filters.
    setGroupMenuPos(5);
    addColumns(regelColumns);
    const FilterEntry filters[] = {{"Alle", RegelFilter::all},
                                   {"Markierte Konten", RegelFilter::markedKonto},
                                   {"Geänderte", RegelFilter::changed},
                                   {"Nicht synchronisierte", RegelFilter::unsynced},
                                   {"Gelöschte", RegelFilter::deleted}};
    addFilterItems(filters);
    refreshFromStore();
    // A posting run or "copy to rules" shows its rules here once it is done.
    redisplayToken_ = addRegelRedisplay([this] {
        if (isVisible()) calcDisp(0);
    });
}

ClRegel::~ClRegel()
{
    // The callback holds this pointer; left registered, it would run on a destroyed window.
    removeRegelRedisplay(redisplayToken_);
    if (theWindow() == this) theWindow() = nullptr;
}

ClRegel* ClRegel::adr4c() { return theWindow(); }

void ClRegel::setRegelDialog(Dialog dialog) { regelDialog() = std::move(dialog); }
bool ClRegel::hasRegelDialog() { return bool(regelDialog()); }

void ClRegel::refreshFromStore()
{
    // A company start gives the books a new root dictionary: the list follows it.
    Dict root = books_->root();
    followStore(dicDict(root, KEY("RegelBaseDic")), Array());
}

// ---- Set-up

void ClRegel::didAwake()
{
    buildMenus();
    setToolbarFilterColumns();
    resize(1150, 600);
}

QStringList ClRegel::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),       QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Font")};
}

// "Print" can be added by the user but is not in the toolbar from the start.
QStringList ClRegel::toolbarAllowedItemIdentifiers()
{
    QStringList ids = toolbarDefaultItemIdentifiers();
    ids.append(QStringLiteral("Print"));
    return ids;
}

// "New" needs only the dialog, "Edit" a selected row as well. The base decides on the others.
bool ClRegel::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("New")) return hasRegelDialog();
    if (identifier == QLatin1String("Edit")) return hasRegelDialog() && !selectedRows().empty();
    return ClBase::validateToolbarItem(identifier);
}

bool ClRegel::printsList() const { return formServices().listOutputAvailable(); }

void ClRegel::setToolbarFilterColumns()
{
    // "Nicht synchronisierte" only on a machine in a network.
    showFilterItemInNetworkOnly(RegelFilter::unsynced);
}

void ClRegel::buildMenus()
{
    auto add = [this](const QString& title, std::function<void()> action, bool needsSelection = true) {
        return addContextAction(title, std::move(action), needsSelection);
    };
    newItem_ = add(QStringLiteral("Neue regelmäßige Buchung"), [this] { newEntry(); }, false);
    editItem_ = add(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    add(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    add(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    add(QStringLiteral("Jetzt buchen"), [this] { jetztBuchen(); });
    add(QStringLiteral("In Euro umrechnen …"), [this] { convEuro(); });
    contextMenu()->addSeparator();
    printItem_ = add(QStringLiteral("Drucken/Exportieren …"), [this] { print(); }, false);
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    contextMenuAboutToShow();
}

// enableSelectionActions must come first, since the line for the edit item reads the state it has
// just set. With one row selected but no dialog, the item is first enabled and then disabled
// again; with a dialog but no selection it stays disabled.
void ClRegel::contextMenuAboutToShow()
{
    enableSelectionActions();
    // The booking dialog and the list output come from elsewhere; without them their items stay disabled.
    newItem_->setEnabled(hasRegelDialog());
    editItem_->setEnabled(editItem_->isEnabled() && hasRegelDialog());
    printItem_->setEnabled(printsList());
}

// ---- Display

void ClRegel::fillDisp()
{
    refreshFromStore();
    regelDisplay(state(), *books_, aktFilter());
}

ClBase::InfoLine ClRegel::infoLine()
{
    return {regelInfoLine(*books_, state().markedIndices(), int64_t(selectedRows().size()), disp().size()),
            regelWindowTitle(listChanged())};
}

// Opens the accounts list if it exists but is not visible, so that the user can mark accounts
// there. The filter is accepted in every case, even when there is no such window.
bool ClRegel::prepareFilter(int64_t filterNumber)
{
    // The marked accounts are chosen in the accounts list.
    const QString konten = QStringLiteral("Konten");
    if (filterNumber == RegelFilter::markedKonto && moduleWindows().exists(konten) && !moduleWindows().isVisible(konten))
        moduleWindows().open(konten);
    return true;
}

// The selection is saved before the order changes. Only a sort that sortRegeln reports as done
// sets the changed state, but the list is rebuilt either way.
void ClRegel::sortColumn(const ListColumn& column, bool ascending)
{
    saveMarks();
    if (sortRegeln(*books_, column.ident, ascending)) setListChanged(true);
    calcDisp(0);
}

// ---- Commands

std::vector<int> ClRegel::markedRegeln() const { return state().markedIndices(); }

// The dialog receives the link instead of the index, so it can still find its rule if the store is
// sorted again. Nothing is redisplayed here; callers that add a rule do that beforehand.
void ClRegel::openRegel(int index, bool newEntry)
{
    if (!hasRegelDialog() || !books_->rules().contains(index)) return;
    regelDialog()(books_->rules(), books_->rules().linkAt(index), newEntry);
}

// Acts only with Alt and only on a cell in one of the two account columns. "Von" leads to the
// rule's money account and "Nach" to its contra account; that account becomes the only marked one,
// and the list then shows the rules for it.
void ClRegel::singleClick()
{
    if (!uiState().optionKey || !tableView()) return;
    const QModelIndex at = tableView()->currentIndex();
    if (!at.isValid() || at.column() >= int(columns().size())) return;
    const QString& ident = columns()[size_t(at.column())].ident;
    const bool geld = ident == QLatin1String("Von");
    if (!geld && ident != QLatin1String("Nach")) return;
    // The table's row is turned into a store index, which the account lookups below expect.
    const int rule = disp().indexAt(at.row());
    const int konto = geld ? books_->rules().findGeldKonto(rule) : books_->rules().findGegenKonto(rule);
    if (konto < 0) return;
    const QString konten = QStringLiteral("Konten");
    if (moduleWindows().exists(konten) && !moduleWindows().isVisible(konten)) {
        moduleWindows().open(konten);
        // Opening the accounts list may put it in front; this brings the rules back to where the
        // click was made.
        raise();
        activateWindow();
    }
    AccountStore& accounts = books_->konten();
    // Earlier marks go first, or the filter would also take in rules of accounts marked before.
    accounts.clearMarks();
    accounts.setMarked(konto, true);
    // The accounts list shows the money accounts or the contra accounts, as the clicked one is.
    tavo.showGeldkonten = geld ? 1 : 0;
    prefSetBool(KEY("ShowGeldkonten"), geld);
    moduleWindows().showInfoline(konten);
    // Comes last, because this filter works from the account marks set above.
    changeFilter(RegelFilter::markedKonto);
}

void ClRegel::doubleClick(int row)
{
    if (row < 0 || !disp().valid(row)) return;
    openRegel(disp().indexAt(row), false);
}

void ClRegel::newEntry()
{
    if (!hasRegelDialog()) return;
    // By default Alt takes the saved default booking; with "DefaultWithoutAlt" it is the rule and Alt the exception.
    const bool fromTemplate = uiState().optionKey != prefBool(KEY("DefaultWithoutAlt"), false);
    // A worked case: with the preference set and Alt not held, false != true is true and the saved
    // booking is used; holding Alt makes both sides equal and gives a plain new rule.
    const int at = newRegel(*books_, fromTemplate);
    if (at < 0) return;
    // calcDisp may reorder the store, so the index from newRegel is not used after it. The link is
    // taken before and the index looked up again afterwards.
    const Link link = books_->rules().linkAt(at);
    calcDisp(0);
    const int index = books_->rules().indexOfLink(link);
    // If the active filter hides the new rule there is no row to mark, but the dialog still opens
    // for it.
    if (const int row = rowOfIndex(index); row >= 0) markRow(row, false);
    openRegel(index, true);
}

// With Alt the marked rules are flagged as changed after a question, and the rows are only
// redrawn. Without Alt the first marked rule opens in the dialog; openRegel does nothing if there
// is none.
void ClRegel::editEntry()
{
    const std::vector<int> marked = markedRegeln();
    if (uiState().optionKey) {
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
            != BoxAnswer::Last)
            return;
        for (int i : marked) books_->rules().markBuchChanged(i);
        redrawTable();
        return;
    }
    if (!marked.empty()) openRegel(marked.front(), false);
}

// The store indices are collected before the question and used before the rebuild, while they
// still fit. The rebuild then drops the rows.
void ClRegel::deleteEntry()
{
    const std::vector<int> marked = markedRegeln();
    if (marked.empty()) return;
    if (!askDelete(long(selectedRows().size()))) return;
    deleteRegeln(*books_, marked);
    calcDisp(0);
}

// Copies only the first marked rule, even if several are marked. As in newEntry, the link carries
// the copy across the rebuild. Without a dialog the copy is still made and marked, it just does
// not open.
void ClRegel::duplizieren()
{
    const std::vector<int> marked = markedRegeln();
    if (marked.empty()) return;
    const int copy = duplicateRegel(*books_, marked.front());
    if (copy < 0) return;
    const Link link = books_->rules().linkAt(copy);
    calcDisp(0);
    const int index = books_->rules().indexOfLink(link);
    if (const int row = rowOfIndex(index); row >= 0) markRow(row, false);
    openRegel(index, true);
}

// Posts all marked rules with today's day number and without asking first; the rebuild then shows
// their new state.
void ClRegel::jetztBuchen()
{
    const std::vector<int> marked = markedRegeln();
    if (marked.empty()) return;
    postRegelnNow(*books_, marked, todayDayNumber());
    calcDisp(0);
}

// Any answer but "Umrechnen" leaves the rules untouched. The divisor shown in the question is the
// EuroFaktor preference, with 0 if it is not set.
void ClRegel::convEuro()
{
    const std::vector<int> marked = markedRegeln();
    if (marked.empty()) return;
    if (askBox(fmt(QStringLiteral("|Wirklich alle markierten Buchungen|in Euro umrechnen (Preis/%g) ?|Das ist nicht "
                                  "automatisch rückgängig zu machen!"),
                   prefDouble(KEY("EuroFaktor"), 0)),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Umrechnen"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    // The sums are recomputed only if at least one rule was converted. The table is then redrawn
    // with its present rows and order, and the info line is renewed separately because no calcDisp
    // runs here.
    if (convertRegelnToEuro(*books_, marked) > 0) books_->totals().calcKontoSummen(true);
    redrawTable();
    showInfoline();
}

void ClRegel::print()
{
    formServices().openListenausgabeBox(ListRegel, this, QStringLiteral("Regelmäßige Buchungen drucken/exportieren"),
                                        books_->root());
}

// ---- Installation

void installRegelWindow(Books& books)
{
    // The builder keeps a reference to the books for later company starts, so they must outlive
    // it.
    addInterfaceBuilder(windowName, [&books](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(windowName)) return {};
        auto* list = new ClRegel(books);
        // Menus and filters are set up before the window is registered, so whoever looks it up
        // gets it ready for use.
        list->awakeFromNib();
        windowRegistry().registerWindow(windowName, list);
        theWindow() = list;
        return {list};
    });
}
