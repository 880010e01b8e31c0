/*
 * Shows the chart of accounts as a list, either money or contra accounts, and turns menu, toolbar
 * and mouse actions into changes to the books. The constructor wires up list, cells and dialog;
 * set-up then needs iniToolbar before didAwake, because didAwake fills in the check boxes made
 * there. A command usually takes the marked record indices, calls a free function on the books and
 * ends in calcDisp(0), which rebuilds the display. Commands that change what the sums depend on
 * call calcKontoSummen first. Display rows and record indices are different numbers, converted by
 * indexAt and rowOfIndex.
 */
#include "bookkeeping/widgets/ClKonto.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/accountlist/KontoCommands.h"
#include "bookkeeping/accountlist/KontoFilters.h"
#include "bookkeeping/accountlist/YearlyTable.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/recurring/RegelList.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditKonto.h"
#include "bookkeeping/widgets/ClKontoGroupMenu.h"
#include "bookkeeping/widgets/ClRegel.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/messages/ShowResult.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/ui/FilePanels.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>

namespace {
const QString windowName = QStringLiteral("Konten");

const ClBase::ColumnEntry kontoColumns[] = {
    {"Pos", "Pos", true, 40},          {"Nr", "Nr", true, 60},
    {"Name", "Bezeichnung", true, 220}, {"Abkuerzung", "Abkürzung", true, 110},
    {"Einnahmetyp", "Typ", false, 70}, {"Gruppe", "Gruppe", true, 55},
    {"Aktuell", "Aktuell", true, 100}, {"Anfang", "Anfang", true, 100},
    {"Gesamt", "Gesamt", true, 100},   {"Geschaeft", "Geschäft", true, 100},
    {"Privat", "Privat", true, 90},    {"Anteil", "Privatanteil", true, 80},
    {"Mwst", "MwSt %", true, 60},      {"Mwstbetrag", "MwSt", true, 90},
    {"ProzAnteil", "Anteil %", false, 70}, {"Remark", "Bemerkung", false, 160},
    {"WKN", "WKN", false, 80},         {"FondAnteile", "Anteile", false, 80},
    {"Dividende", "Dividende", false, 80}, {"SumDividende", "Summe Dividende", false, 100},
    {"PerformanceAkt", "Performance", false, 80}, {"Performance1", "Perf. 1 J.", false, 70},
    {"Performance3", "Perf. 3 J.", false, 70}, {"Performance10", "Perf. 10 J.", false, 70},
    {"Performance15", "Perf. 15 J.", false, 70}, {"ChangeTime", "Geändert", false, 90},
    {"CreateTime", "Erstellt", false, 90}, {"Link", "Link", false, 70},
};

// The constructor's setGroupMenuPos(5) counts these entries, so adding or removing a filter means
// changing that number too.
const ClBase::FilterEntry kontoFilters[] = {
    {"Geldkonten", KontoFilter::Money},          {"Gegenkonten", KontoFilter::Contra},
    {"Geänderte", KontoFilter::Changed},         {"Nicht synchronisierte", KontoFilter::Unsynced},
    {"Gelöschte", KontoFilter::Deleted},
};

struct ReportEntry {
    int tag;
    const char* title;
};
// The tag, not the place in the table, identifies a report. reportEnabled accepts 1 to 7 and
// print() relies on 3 and 4, so a new tag has to be added there as well.
const ReportEntry reports[] = {
    {1, "Geldkonten Übersicht"},    {2, "Gegenkonten Übersicht"},   {3, "Buchungen Geldkonten"},
    {4, "Buchungen Gegenkonten"},   {5, "Mehrwertsteuer Einnahmen"}, {6, "Mehrwertsteuer Ausgaben"},
    {7, "Tagesjournal"},
};

// Does not own the window. The constructor sets the pointer and the destructor clears it, which is
// earlier and later than the registry entry made in installKontoWindow.
ClKonto*& theWindow()
{
    static ClKonto* w = nullptr;
    return w;
}

ClKonto::ReportPrinter& reportPrinter()
{
    static ClKonto::ReportPrinter p;
    return p;
}

// Null when no such window is registered or when it has another type, so callers test the result
// before using it.
ClBuchung* bookingsWindow() { return qobject_cast<ClBuchung*>(windowRegistry().window(QStringLiteral("Buchungen"))); }
} // namespace

// The initialisers depend on each other: list_ needs the books and the base's state, and cells_
// needs list_. The members must stay declared in this order.
ClKonto::ClKonto(Books& books, QWidget* parent)
    : ClBase(books.konten(), parent), books_(&books), list_(books, state()), cells_(list_)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    books.konten().setSetDeleteFlag(true);
    // The chart has no groups of the base: the pop-up ends with the five filters.
    setGroupMenuPos(5);
    addColumns(kontoColumns);
    addFilterItems(kontoFilters);
    registerForDrags();
    setAktFilter(tavo.showGeldkonten ? KontoFilter::Money : KontoFilter::Contra);
    // One dialog serves every account that is opened. It is a child of this window, and Qt deletes
    // it along with the window.
    dialog_ = new ClEditKonto(books, this);
    // The first window keeps the place. A second one leaves the pointer alone, and the destructor
    // clears it only if it is its own.
    if (!theWindow()) theWindow() = this;
}

ClKonto::~ClKonto()
{
    if (theWindow() == this) theWindow() = nullptr;
}

ClKonto* ClKonto::adr4c() { return theWindow(); }

void ClKonto::setReportPrinter(ReportPrinter printer) { reportPrinter() = std::move(printer); }
bool ClKonto::hasReportPrinter() { return bool(reportPrinter()); }

// Alt counts as held when the keyboard reports it or when the flag in uiState() is set, so code
// can trigger the alternative commands without a key press.
bool ClKonto::optionHeld() const
{
    return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier);
}

// ---- Set-up

void ClKonto::didAwake()
{
    buildMenus();
    // The chart sorts by its own comparator through the header.
    if (ClTableView* view = tableView()) {
        QHeaderView* header = view->horizontalHeader();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
    }
    // Dereferences both check boxes, so iniToolbar must have created them by now.
    setToolbarFilterColumns();
    resize(1100, 600);
}

void ClKonto::iniToolbar()
{
    makeImageItems({{"Zeitraum", "Zeitraum", "Zeitraum für sichtbare Buchungen", "x-office-calendar",
                     QStyle::SP_FileDialogDetailedView, [this] { zeitraum(); }}});
    checkBoxes_ = new QWidget;
    auto* row = new QHBoxLayout(checkBoxes_);
    row->setContentsMargins(0, 0, 0, 0);
    showBruttoBut_ = new QCheckBox(QStringLiteral("Brutto anzeigen"));
    showBruttoBut_->setObjectName(QStringLiteral("showBruttoBut"));
    showInaktiveBut_ = new QCheckBox(QStringLiteral("Inaktive anzeigen"));
    showInaktiveBut_->setObjectName(QStringLiteral("showInaktiveBut"));
    row->addWidget(showBruttoBut_);
    row->addWidget(showInaktiveBut_);
    // Both boxes use clicked, which setChecked does not emit. Restoring their state from the
    // preferences therefore never runs the handlers, which would write preferences and redraw.
    connect(showBruttoBut_, &QCheckBox::clicked, this, [this] { showBrutto(); });
    connect(showInaktiveBut_, &QCheckBox::clicked, this, [this] { showInaktive(); });
    makeToolbarItem(toolbarItems(), QStringLiteral("CheckBoxes"), QStringLiteral("Darstellung"),
                    QStringLiteral("Brutto-Werte anzeigen"), this, toolbarView(checkBoxes_), UiAction(), nullptr);
    ClBase::iniToolbar();
}

QStringList ClKonto::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),        QStringLiteral("Edit"),        QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("Searchfield"), QStringLiteral("CheckBoxes"),
            QStringLiteral("ActionMenu"),  QStringLiteral("Zeitraum"),    QStringLiteral("Print"),
            QStringLiteral("Font"),        QStringLiteral("Color")};
}

QStringList ClKonto::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClKonto::printsList() const { return hasReportPrinter(); }

// Brings the window in line with the books and the preferences. It runs at set-up and again from
// the interface builder when the window already exists, so it must be repeatable. The sums come
// first and the filter change last, so that the list is shown with fresh sums and the kept sort.
void ClKonto::setToolbarFilterColumns()
{
    books_->totals().calcKontoSummen(false);
    {
        const QSignalBlocker a(showBruttoBut_), b(showInaktiveBut_);
        showBruttoBut_->setChecked(prefBool(KEY("ShowKontoBrutto"), false));
        showInaktiveBut_->setChecked(prefBool(KEY("ShowKontoInaktive"), false));
    }
    showFilterItemInNetworkOnly(KontoFilter::Unsynced);
    // The sort the chart keeps.
    Dict root = books_->root();
    setColumnSort(dicDict(root, KEY("KontoBaseDic")));
    changeFilter(tavo.showGeldkonten ? KontoFilter::Money : KontoFilter::Contra);
}

void ClKonto::buildMenus()
{
    addContextAction(QStringLiteral("Neues Konto"), [this] { newEntry(); }, false);
    addContextAction(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    addContextAction(QStringLiteral("Duplizieren"), [this] { duplizieren(); });
    addContextAction(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    contextMenu()->addSeparator();
    // The group menu receives functions, not a list: the marked accounts are read when a group is
    // picked, and the display is rebuilt afterwards.
    groupMenu_ = new ClKontoGroupMenu(*books_, [this] { return markedKonten(); }, [this] { calcDisp(0); }, this);
    contextMenu()->addMenu(groupMenu_);
    addSelectionAction(groupMenu_->menuAction());
    addContextAction(QStringLiteral("Auf Inaktiv setzen …"), [this] { setInaktiv(); });
    addContextAction(QStringLiteral("Tabelle exportieren …"), [this] { exportTabelle(); });
    contextMenu()->addSeparator();
    for (const ReportEntry& r : reports) {
        const int tag = r.tag;
        QAction* a = contextMenu()->addAction(QString::fromUtf8(r.title), this, [this, tag] { printKonten(tag); });
        reportItems_.emplace_back(a, tag);
    }
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    // Called once directly so that the actions have the right enabled state even before the menu
    // first opens.
    contextMenuAboutToShow();
}

// Without a printer nothing is enabled. Reports 3 and 4 also need a selection in the matching
// view: with two money accounts selected, 3 is possible and 4 is not. Tags 1, 2, 5, 6 and 7 depend
// on the printer alone, and a tag such as 0 or 8 is refused.
bool ClKonto::reportEnabled(int tag) const
{
    if (!hasReportPrinter()) return false;
    const bool selection = !selectedRows().empty();
    if (tag == 3) return KontoList::moneyView() && selection;
    if (tag == 4) return !KontoList::moneyView() && selection;
    return tag >= 1 && tag <= 7;
}

void ClKonto::contextMenuAboutToShow()
{
    enableSelectionActions();
    for (auto& [action, tag] : reportItems_) action->setEnabled(reportEnabled(tag));
}

// ---- Display

void ClKonto::fillDisp()
{
    // The books can have a different root than at the last display. The base has to follow before
    // the list is calculated, or it would keep working on the previous dictionary.
    if (!baseDic().sameAs(books_->root())) setBaseDic(books_->root());
    list_.calcDisp();
}

// Asking for the info line also refreshes the windows that show the marked account, so it has an
// effect beyond returning the two texts.
ClBase::InfoLine ClKonto::infoLine()
{
    refreshOtherWindows();
    return {list_.infoText(int64_t(selectedRows().size())), list_.titleText()};
}

void ClKonto::refreshOtherWindows()
{
    // While the journal recounts the totals itself it redraws its window itself.
    if (books_->ctx().noBuchRedraw) return;
    // Only a visible window whose filter follows the marked account is redrawn; with another
    // filter its content does not depend on the marks here.
    if (ClBuchung* b = bookingsWindow(); b && b->isVisible() && b->aktFilter() == BuchFilter::MarkedAccount) b->calcDisp(0);
    if (ClRegel* r = ClRegel::adr4c(); r && r->isVisible() && r->aktFilter() == RegelFilter::markedKonto) r->calcDisp(0);
}

bool ClKonto::prepareFilter(int64_t filterNumber)
{
    list_.setFilter(filterNumber);
    return true;
}

void ClKonto::sortColumn(const ListColumn& column, bool ascending)
{
    // The marks are saved before the chart is re-sorted and the display rebuilt. If the sort
    // function answers false, the display stays as it is.
    saveMarks();
    if (!sortKontenByColumn(*books_, column.ident, ascending)) return;
    calcDisp(0);
}

bool ClKonto::dropAllowed()
{
    // Only the low seven bits tell the sort column, and 0 stands for position. A code of 128 gives
    // 0 and allows the drop, while 129 gives 1 and is refused.
    if ((books_->konten().table()->sortCode & 127) == 0) return true;
    errBox(QStringLiteral("||Zum Umordnen muß nach Position sortiert sein"));
    return false;
}

bool ClKonto::dropFixedRecords(const std::vector<Link>& links, int row)
{
    // The target goes from display row to record index to link before anything moves, because
    // indices may shift during the move and a link still names the same account. A negative row
    // gives Link(0), no target account.
    const Link before = row >= 0 ? books_->konten().linkAt(disp().indexAt(row)) : Link(0);
    saveMarks();
    moveKonten(*books_, links, before);
    calcDisp(0);
    return true;
}

// ---- Commands

void ClKonto::openKonto(int index, int64_t row, bool newEntry)
{
    dialog_->openKonto(index, row, newEntry);
    // Redraws whatever the exit code was, since even Cancel changes the chart when it removes a
    // new account again.
    calcDisp(0);
}

void ClKonto::singleClick()
{
    if (!optionHeld()) return;
    if (!moduleWindows().exists(QStringLiteral("Buchungen"))) return;
    moduleWindows().open(QStringLiteral("Buchungen"));
    // The window is looked up after the open call, as it may not have been registered before.
    if (ClBuchung* b = bookingsWindow()) b->changeFilter(BuchFilter::MarkedAccount);
}

void ClKonto::doubleClick(int row)
{
    if (!disp().valid(row)) return;
    openKonto(disp().indexAt(row), row, false);
}

void ClKonto::newEntry()
{
    // With Alt, and only if g.master is set, this creates nothing but toggles the hidden view. The
    // sums are recalculated before this window and the visible bookings and rule windows redraw.
    if (optionHeld() && g.master) {
        books_->view().showHidden = !books_->view().showHidden;
        books_->totals().calcKontoSummen(false);
        calcDisp(0);
        if (ClBuchung* b = bookingsWindow(); b && b->isVisible()) b->calcDisp(0);
        if (ClRegel* r = ClRegel::adr4c(); r && r->isVisible()) r->calcDisp(0);
        return;
    }
    const int at = newKonto(*books_, KontoList::moneyView());
    if (at < 0) return;
    // The list has not been rebuilt since the account was created, so there is no row to pass and
    // -1 stands in. The true lets Cancel remove the account again.
    openKonto(at, -1, true);
}

void ClKonto::editEntry()
{
    const std::vector<int> marked = markedKonten();
    // With Alt the marked accounts are flagged as changed instead of edited. "Ja" is the last
    // button, so every other answer leaves them untouched.
    if (optionHeld()) {
        if (marked.empty()) return;
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First)
            != BoxAnswer::Last)
            return;
        resendKonten(*books_, marked);
        redrawTable();
        return;
    }
    if (marked.empty()) return;
    // Only the first marked account in display order is opened, even if several are marked.
    openKonto(marked.front(), rowOfIndex(marked.front()), false);
}

void ClKonto::deleteEntry()
{
    const std::vector<int> marked = markedKonten();
    if (marked.empty()) return;
    if (!askDelete(long(selectedRows().size()))) return;
    const KontoDeleteResult result = deleteKonten(*books_, marked);
    // Accounts can be refused one by one, each with its own message. The redraw follows in any
    // case, because others in the same call may have been deleted.
    for (const QString& message : result.refusals) errBox(message);
    calcDisp(0);
}

void ClKonto::duplizieren()
{
    const std::vector<int> marked = markedKonten();
    if (marked.empty()) return;
    const int at = duplicateKonto(*books_, marked.front());
    if (at < 0) return;
    // The display must be rebuilt first: only then does the copy have a row that can be marked and
    // passed to the dialog. It opens as a new entry, so Cancel discards the copy.
    calcDisp(0);
    markOneEntry(at);
    openKonto(at, rowOfIndex(at), true);
}

void ClKonto::print() { printKonten(KontoList::moneyView() ? 3 : 4); }

void ClKonto::printKonten(int tag)
{
    // This check also guarantees a printer below; calling an empty std::function would throw.
    if (!reportEnabled(tag)) return;
    saveMarks();
    reportPrinter()(tag);
}

void ClKonto::zeitraum()
{
    if (chooseZeitraum(nullptr, false, false, optionHeld())) {
        books_->totals().calcKontoSummen(false);
        calcDisp(0);
    }
}

void ClKonto::changeColor(const QColor& color)
{
    setKontoColor(*books_, markedKonten(), color);
    // A colour affects neither order nor sums, so repainting is enough and calcDisp is not needed.
    redrawTable();
}

void ClKonto::setInaktiv()
{
    const std::vector<int> marked = markedKonten();
    if (marked.empty()) return;
    if (askBox(QStringLiteral("Alle markierte Konten auf Inaktiv setzen?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    setKontenInaktiv(*books_, marked);
    calcDisp(0);
}

void ClKonto::exportTabelle()
{
    const std::vector<int> marked = markedKonten();
    // The chooser works on this local copy, which starts with the current settings, whereas
    // zeitraum() passes null. The chosen period then reaches the table as an argument.
    PeriodValues period;
    {
        const PeriodSettingsKeeper keep(*books_);
        period = keep.values();
    }
    if (!chooseZeitraum(&period, false, false, false)) return;
    const QString path = saveFilePanel(KEY("LastTabelleDirectory"), QStringLiteral("Tabelle sichern"),
                                       QStringLiteral("Tavo Tabelle"), QStringLiteral("txt"), QString());
    if (path.isEmpty()) {
        books_->totals().calcKontoSummen(false);
        return;
    }
    const QString text = yearlyTableText(*books_, marked, KontoList::moneyView(), period);
    showResult(writeYearlyTable(text, path));
    calcDisp(0);
}

void ClKonto::showBrutto()
{
    // The click has already flipped the box when this runs. With Alt it is meant for hausBrutto,
    // so the box is put back to the saved preference: saved false, the click shows true, and it
    // returns to false while the label changes. Without Alt the new state is saved.
    if (optionHeld()) {
        books_->view().hausBrutto = !books_->view().hausBrutto;
        showBruttoBut_->setText(books_->view().hausBrutto ? QStringLiteral("Brutto Haushalt") : QStringLiteral("Brutto anzeigen"));
        const QSignalBlocker block(showBruttoBut_);
        showBruttoBut_->setChecked(prefBool(KEY("ShowKontoBrutto"), false));
    } else {
        prefSetBool(KEY("ShowKontoBrutto"), showBruttoBut_->isChecked());
    }
    books_->totals().calcKontoSummen(false);
    calcDisp(0);
    if (ClBuchung* b = bookingsWindow(); b && b->isVisible()) b->calcDisp(0);
}

void ClKonto::showInaktive()
{
    prefSetBool(KEY("ShowKontoInaktive"), showInaktiveBut_->isChecked());
    calcDisp(0);
    // No visibility test here, unlike in showBrutto: a hidden bookings window also gets the new
    // account menu and has it when it is next shown.
    if (ClBuchung* b = bookingsWindow()) b->setFilterMenuAccounts();
}

// An index without a record does nothing. The mark is set before the filter changes, and the row
// is looked up only afterwards, because it belongs to the new display. It is negative if the
// account is not shown, and then nothing scrolls.
void ClKonto::showKontoAlone(int index)
{
    AccountStore& konten = books_->konten();
    const KontoRecord* r = konten.record(index);
    if (!r) return;
    const bool money = r->b & kontoGeldkto;
    unmarkAllRows();
    konten.setMarked(index, true);
    changeFilter(money ? KontoFilter::Money : KontoFilter::Contra);
    if (const int row = rowOfIndex(index); row >= 0) scrollToTop(row);
}

// ---- Installation

void installKontoWindow(Books& books)
{
    // The builder answers to "Konto", while the window is registered as "Konten". It keeps a
    // reference to the books, which must outlive it, and returns an empty list when it built
    // nothing.
    addInterfaceBuilder(QStringLiteral("Konto"), [&books](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (auto* w = qobject_cast<ClKonto*>(windowRegistry().window(windowName))) {
            w->setToolbarFilterColumns();
            return {};
        }
        // The constructor sets this pointer before the window is registered, so a second call
        // during awakeFromNib ends here instead of building another window.
        if (theWindow()) {
            logError(QStringLiteral("ClKonto.awakeFromNib wird doppelt aufgerufen"));
            return {};
        }
        auto* list = new ClKonto(books);
        list->awakeFromNib();
        windowRegistry().registerWindow(windowName, list);
        return {list};
    });
}
