/*
 * Puts the depreciation entries into a list window and runs its commands for adding, editing,
 * deleting and printing. ClBase supplies the table, while the afa functions fill, sort and
 * describe it from Books; commands that change entries go through books_->afa() and then refresh
 * the view. installAfaWindow registers the builder that creates the window and makes it reachable
 * through adr4c. Printing is done by a function handed in with setReportPrinter, and without one
 * the command stays disabled.
 */
#include "bookkeeping/widgets/ClAfa.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/widgets/ClEditAfA.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"

#include <QMenu>
#include <QPointer>

namespace {
const QString windowName = QStringLiteral("AfA");

const ClBase::ColumnEntry afaColumns[] = {
    {"Datum", "Kaufdatum", true, 90},
    {"Name", "Beschreibung", true, 260},
    {"Nettopreis", "Nettopreis", true, 110},
    {"Mwstbetrag", "MwSt.", true, 90},
    {"Jahre", "Jahre", true, 50},
    {"Remark", "Bemerkung", true, 200},
    {"GeldName", "Anlagekonto", false, 150},
    {"GegenName", "Abschreibungskonto", false, 150},
    {"ChangeTime", "Geändert", false, 90},
    {"Link", "Link", false, 60},
};

// Handed out by reference so that the builder can set it and the destructor clear it; null while
// no window exists.
ClAfa*& theWindow()
{
    static ClAfa* w = nullptr;
    return w;
}

// Created on first use, so a printer can be set before any window has been built.
ClAfa::ReportPrinter& reportPrinter()
{
    static ClAfa::ReportPrinter p;
    return p;
}
} // namespace

// The window keeps a pointer to the books and its cells refer to them too, so the books must
// outlive it. cells_ is built after the base class and can therefore only be passed on in the
// body.
ClAfa::ClAfa(Books& books, QWidget* parent) : ClBase(books.afa(), parent), books_(&books), cells_(books)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    setGroupMenuPos(4);
    addColumns(afaColumns);
    const FilterEntry filters[] = {{"Alle", AfaFilter::all},
                                   {"Geänderte", AfaFilter::changed},
                                   {"Nicht synchronisierte", AfaFilter::unsynced},
                                   {"Gelöschte", AfaFilter::deleted}};
    addFilterItems(filters);
    refreshFromStore();
}

ClAfa::~ClAfa()
{
    // Another instance going away must not clear the entry of the registered window.
    if (theWindow() == this) theWindow() = nullptr;
}

ClAfa* ClAfa::adr4c() { return theWindow(); }

void ClAfa::setReportPrinter(ReportPrinter printer) { reportPrinter() = std::move(printer); }
bool ClAfa::hasReportPrinter() { return bool(reportPrinter()); }

void ClAfa::refreshFromStore()
{
    // A company start gives the books a new root dictionary: the list follows it.
    Dict root = books_->root();
    followStore(dicDict(root, KEY("AfaBaseDic")), Array());
}

// ---- Set-up

void ClAfa::didAwake()
{
    buildMenus();
    // "Nicht synchronisierte" only on a machine in a network.
    showFilterItemInNetworkOnly(AfaFilter::unsynced);
    resize(1000, 560);
}

QStringList ClAfa::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),         QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("ActionMenu"),
            QStringLiteral("Print"),       QStringLiteral("Font"),        QStringLiteral("Color")};
}

QStringList ClAfa::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClAfa::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("New")) return true;
    if (identifier == QLatin1String("Edit")) return !selectedRows().empty();
    return ClBase::validateToolbarItem(identifier);
}

bool ClAfa::printsList() const { return hasReportPrinter(); }

void ClAfa::buildMenus()
{
    addContextAction(QStringLiteral("Neue Abschreibung"), [this] { newEntry(); }, false);
    addContextAction(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    addContextAction(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    printItem_ = addContextAction(QStringLiteral("AfA-Tabelle drucken …"), [this] { print(); });
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    // Called once directly so that the actions have their proper state before the menu first
    // opens. It uses printItem_, which must be set by then.
    contextMenuAboutToShow();
}

void ClAfa::contextMenuAboutToShow()
{
    enableSelectionActions();
    // Comes after the general enabling and can only take the permission away; in the other order
    // that call could undo it.
    printItem_->setEnabled(printItem_->isEnabled() && hasReportPrinter());
}

// ---- Display

void ClAfa::fillDisp()
{
    // Fetched anew for each fill, since a dictionary kept from before a company start would belong
    // to the old root.
    refreshFromStore();
    afaDisplay(state(), *books_, aktFilter());
}

ClBase::InfoLine ClAfa::infoLine()
{
    return {afaInfoLine(*books_, markedAfa(), int64_t(selectedRows().size()), int64_t(disp().size())),
            afaWindowTitle(listChanged())};
}

void ClAfa::sortColumn(const ListColumn& column, bool ascending)
{
    // The marks are saved before the sort changes the order they refer to.
    saveMarks();
    sortAfaColumn(*books_, column.ident, ascending);
    calcDisp(0);
}

// ---- Commands

std::vector<int> ClAfa::markedAfa() const { return state().markedIndices(); }

int ClAfa::openAfa(int index, int row, bool newEntry)
{
    // One dialog serves all entries. It is a child of this window and is destroyed with it; the
    // QPointer then turns null and the next call creates another.
    static QPointer<ClEditAfA> dialog;
    if (!dialog) dialog = new ClEditAfA(*books_, this);
    return dialog->openAfA(index, row, newEntry);
}

void ClAfa::doubleClick(int row)
{
    if (row < 0 || !disp().valid(row)) return;
    // A display row is not a record index, as filter and sorting lie between them.
    openAfa(disp().indexAt(row), row, false);
}

void ClAfa::newEntry()
{
    // The record exists before the dialog opens but has no row in the display yet, hence the row
    // -1 below. A negative index means that none was created.
    const int at = books_->afa().newAfaRecord(nullptr, nullptr, true);
    if (at < 0) return;
    openAfa(at, -1, true);
    calcDisp(0);
}

void ClAfa::editEntry()
{
    const std::vector<int> marked = markedAfa();
    // With the option key held, the command opens no dialog but, after a question, marks the
    // selected entries as changed.
    if (uiState().optionKey) {
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"))
            != BoxAnswer::Last)
            return;
        for (int i : marked) books_->afa().markAfaChanged(i);
        redrawTable();
        return;
    }
    if (marked.empty()) return;
    // With several entries marked, only the first is opened.
    openAfa(marked.front(), rowOfIndex(marked.front()), false);
}

void ClAfa::deleteEntry()
{
    std::vector<int> marked = markedAfa();
    if (marked.empty()) return;
    if (!askDelete(long(selectedRows().size()))) return;
    // The accounts, rules and bookings made for an asset stay.
    std::sort(marked.begin(), marked.end());
    // Runs from the highest index down, so that a removal cannot shift the entries still to come:
    // of 2, 5 and 7, taking out 2 first could turn 5 into 4.
    for (auto it = marked.rbegin(); it != marked.rend(); ++it) books_->afa().removeAfaRecord(*it, true);
    calcDisp(0);
}

void ClAfa::print()
{
    if (!hasReportPrinter()) return;
    const std::vector<int> marked = markedAfa();
    // The printer receives record indices, not rows; the list is empty when nothing is marked.
    reportPrinter()(QList<int>(marked.begin(), marked.end()));
}

// ---- Installation

void installAfaWindow(Books& books)
{
    // The builder holds the books by reference and may run much later, so they must live as long
    // as it stays registered.
    addInterfaceBuilder(windowName, [&books](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(windowName)) return {};
        auto* list = new ClAfa(books);
        list->awakeFromNib();
        windowRegistry().registerWindow(windowName, list);
        theWindow() = list;
        return {list};
    });
}
