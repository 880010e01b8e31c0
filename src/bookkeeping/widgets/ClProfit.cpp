/*
 * Shows the account groups as a list with the period's totals and a VAT table beside it, and keeps
 * both in step with the books. fillDisp follows the store, recomputes the totals, builds the rows
 * and ends in drawValues, which writes the fields and remembers a fingerprint of what they show.
 * While the window is visible, a timer, showing and activation compare a fresh fingerprint with
 * the remembered one and redisplay only on a difference. Commands hand the marked groups to
 * functions working on the books, then rebuild or redraw the list.
 */
#include "bookkeeping/widgets/ClProfit.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/grouplist/GroupCommands.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditKontengruppe.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/tables/RecordHead.h"
#include "core/text/Format.h"
#include "core/ui/AskDelete.h"
#include "core/units/PeriodChoice.h"
#include "core/widgets/InterfaceBuilders.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "core/widgets/WindowRegistry.h"
#include "framework/list/DragPayload.h"
#include "framework/widgets/ClTableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString windowName = QStringLiteral("Profit");
const QString bookingsWindow = QStringLiteral("Buchungen");
const QString accountsWindow = QStringLiteral("Konten");
// A change made elsewhere appears within about half a second. Ticks come only while the window is
// shown, and an unchanged fingerprint ends a tick without a redisplay.
constexpr int watchInterval_ms = 500;

// The first text is the identifier the code works with: showSortIndicator searches for it and
// sortColumn passes it to sortGroups. Changing one here alone would lose the sort mark for that
// column.
const ClBase::ColumnEntry groupColumns[] = {
    {"Pos", "Pos", true, 45},
    {"Name", "Bezeichnung", true, 220},
    {"Typ", "Typ", true, 35},
    {"Gruppe", "Gruppe", true, 60},
    {"Summe", "Summe", true, 95},
    {"Aktiva", "Aktiva", true, 95},
    {"Passiva", "Passiva", true, 95},
    {"Soll", "Soll", true, 95},
    {"Haben", "Haben", true, 95},
    {"Soll Priv", "Soll Privat", false, 95},
    {"Haben Priv", "Haben Privat", false, 95},
    {"Remark", "Bemerkung", false, 160},
    {"ChangeTime", "Geändert", false, 90},
    {"CreateTime", "Erstellt", false, 90},
    {"Link", "Link", false, 60},
};

// The VAT table's columns: identifier and title.
const struct {
    // drawValues passes this to vatTableCell to select the cell's content, so it has to be a name
    // that function knows. It is read as Latin-1, the title as UTF-8.
    const char* ident;
    const char* title;
} vatColumns[] = {{"Satz", "Satz"}, {"Netto", "Netto"}, {"Mwst", "MwSt."}};

// Returns a reference so that the installer and the destructor can assign the pointer. It is null
// until the interface builder has made the window.
ClProfit*& theWindow()
{
    static ClProfit* w = nullptr;
    return w;
}

// An empty function stands for "no printer" and tests as false; hasReportPrinter and printKonten
// rely on that.
ClProfit::ReportPrinter& reportPrinter()
{
    static ClProfit::ReportPrinter p;
    return p;
}

QLabel* totalField(const char* name)
{
    auto* l = new QLabel;
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(110);
    return l;
}

// The normal colour comes from the application's palette, because the field's own palette may
// still hold the red of the previous figure.
void setRed(QLabel* field, bool red)
{
    QPalette p = field->palette();
    p.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QApplication::palette(field).color(QPalette::WindowText));
    field->setPalette(p);
}
} // namespace

ClProfit::ClProfit(Books& books, QWidget* parent) : ClBase(books.gruppen(), parent), books_(&books), cells_(books)
{
    setCells(cells_);
    setProperty("modulName", windowName);
    addColumns(groupColumns);
    registerForDrags();
    refreshFromStore();
    // The dialog and the timer are children of the window, so Qt deletes them with it.
    dialog_ = new ClEditKontengruppe(books, this);
    dialog_->setList(this);
    // Created stopped: showEvent starts it and hideEvent stops it.
    watch_ = new QTimer(this);
    watch_->setInterval(watchInterval_ms);
    connect(watch_, &QTimer::timeout, this, [this] { refreshIfChanged(); });
}

ClProfit::~ClProfit()
{
    // Cleared only when it points here, so destroying another instance does not lose the installed
    // window.
    if (theWindow() == this) theWindow() = nullptr;
}

ClProfit* ClProfit::adr4c() { return theWindow(); }

void ClProfit::setReportPrinter(ReportPrinter printer) { reportPrinter() = std::move(printer); }
bool ClProfit::hasReportPrinter() { return bool(reportPrinter()); }

void ClProfit::refreshFromStore()
{
    // A company start gives the books a new root dictionary: the list follows it.
    Dict root = books_->root();
    followStore(dicDict(root, KEY("ProfitBaseDic")), Array());
}

// Either source is enough: the flag kept in the UI state, or the modifiers Qt took from its latest
// events.
bool ClProfit::optionHeld() const
{
    return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier);
}

bool ClProfit::shiftHeld() const
{
    return uiState().shiftKey || (QApplication::keyboardModifiers() & Qt::ShiftModifier);
}

// ---- Set-up

void ClProfit::iniToolbar()
{
    makeImageItems({{"Zeitraum", "Zeitraum", "Zeitraum für sichtbare Buchungen", "x-office-calendar",
                     QStyle::SP_FileDialogDetailedView, [this] { zeitraum(); }}});
    // Until this runs the pointer is null, which is why setToolbarFilterColumns tests it first.
    showInaktiveBut_ = new QCheckBox(QStringLiteral("Inaktive"));
    showInaktiveBut_->setObjectName(QStringLiteral("showInaktiveBut"));
    connect(showInaktiveBut_, &QCheckBox::toggled, this, [this](bool on) { showInaktive(on); });
    makeToolbarItem(toolbarItems(), QStringLiteral("Inaktive"), QStringLiteral("Darstellung"),
                    QStringLiteral("Inaktive Kontengruppen auch anzeigen"), this, toolbarView(showInaktiveBut_),
                    UiAction(), nullptr);
    ClBase::iniToolbar();
}

QStringList ClProfit::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),      QStringLiteral("Edit"),     QStringLiteral("Delete"),
            QStringLiteral("ActionMenu"), QStringLiteral("Zeitraum"), QStringLiteral("Inaktive"),
            QStringLiteral("Print"),    QStringLiteral("Font"),     QStringLiteral("Color")};
}

QStringList ClProfit::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClProfit::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("Print")) return hasReportPrinter();
    return ClBase::validateToolbarItem(identifier);
}

void ClProfit::setToolbarFilterColumns()
{
    if (!showInaktiveBut_) return;
    // Without the blocker setChecked could emit toggled, and showInaktive would write the
    // preference back and rebuild the list.
    const QSignalBlocker block(showInaktiveBut_);
    showInaktiveBut_->setChecked(prefBool(KEY("ShowInaktiveProfit"), false));
}

void ClProfit::didAwake()
{
    buildMenus();
    buildTotals();
    setToolbarFilterColumns();
    // The groups sort by the store's own comparator through the header.
    if (ClTableView* view = tableView()) {
        QHeaderView* header = view->horizontalHeader();
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
    }
    showSortIndicator();
    resize(1240, 600);
}

// Takes the list out of the window and puts it into a new central widget. takeCentralWidget gives
// the list up without deleting it, and the layout then makes it a child of the new widget. Calling
// setCentralWidget without taking the list out first would delete it.
void ClProfit::buildTotals()
{
    // The list as the base built it, with the period's figures beside it.
    QWidget* list = takeCentralWidget();
    auto* central = new QWidget;
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 4, 0);
    row->addWidget(list, 1);

    auto* side = new QVBoxLayout;
    auto* totals = new QGroupBox(QStringLiteral("Zeitraum"));
    auto* form = new QFormLayout(totals);
    form->setLabelAlignment(Qt::AlignLeft);
    aktiva_ = totalField("aktiva");
    passiva_ = totalField("passiva");
    vermoegen_ = totalField("vermoegen");
    einnahmen_ = totalField("einnahmen");
    ausgaben_ = totalField("ausgaben");
    gewinn_ = totalField("gewinn");
    mwstEin_ = totalField("mwst_einText");
    mwstAus_ = totalField("mwst_ausText");
    umst_ = totalField("umstText");
    form->addRow(QStringLiteral("Aktiva:"), aktiva_);
    form->addRow(QStringLiteral("Passiva:"), passiva_);
    form->addRow(QStringLiteral("Vermögen:"), vermoegen_);
    form->addRow(QStringLiteral("Einnahmen:"), einnahmen_);
    form->addRow(QStringLiteral("Ausgaben:"), ausgaben_);
    form->addRow(QStringLiteral("Gewinn:"), gewinn_);
    form->addRow(QStringLiteral("Umsatzsteuer:"), mwstEin_);
    form->addRow(QStringLiteral("Vorsteuer:"), mwstAus_);
    form->addRow(QStringLiteral("Zahllast:"), umst_);
    side->addWidget(totals);

    mwstTable_ = new QTableWidget(vatTableRows, int(std::size(vatColumns)));
    mwstTable_->setObjectName(QStringLiteral("mwstTable"));
    QStringList titles;
    for (const auto& c : vatColumns) titles << QString::fromUtf8(c.title);
    mwstTable_->setHorizontalHeaderLabels(titles);
    mwstTable_->verticalHeader()->hide();
    mwstTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mwstTable_->setSelectionMode(QAbstractItemView::NoSelection);
    mwstTable_->setFocusPolicy(Qt::NoFocus);
    mwstTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    mwstTable_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mwstTable_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mwstTable_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mwstTable_->verticalHeader()->setDefaultSectionSize(mwstTable_->fontMetrics().height() + 8);
    // The scroll bars are off, so the fixed height has to hold the header, the frame at top and
    // bottom, and every row. With a header of 25, a frame of 1 and, say, three rows of 24 this
    // gives 25 + 2 + 72 = 99 pixels.
    int height = mwstTable_->horizontalHeader()->sizeHint().height() + 2 * mwstTable_->frameWidth();
    for (int r = 0; r < vatTableRows; ++r) height += mwstTable_->verticalHeader()->sectionSize(r);
    mwstTable_->setFixedHeight(height);
    mwstTable_->setMinimumWidth(300);
    side->addWidget(mwstTable_);
    side->addStretch(1);
    row->addLayout(side);
    setCentralWidget(central);
}

void ClProfit::buildMenus()
{
    addContextAction(QStringLiteral("Neue Kontengruppe"), [this] { newEntry(); }, false);
    addContextAction(QStringLiteral("Bearbeiten"), [this] { editEntry(); });
    addContextAction(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
    addContextAction(QStringLiteral("Auf inaktiv setzen …"), [this] { setInaktiv(); });
    contextMenu()->addSeparator();
    const struct {
        const char* title;
        void (ClProfit::*command)();
    } statements[] = {
        {"Einnahme-Überschuß …", &ClProfit::printEUe},
        {"Bilanz …", &ClProfit::printBilanz},
        {"Geschäftsgegenkonten …", &ClProfit::printGeschaeft},
        {"Privatgegenkonten …", &ClProfit::printPrivat},
        {"Geldkonten …", &ClProfit::printGeld},
    };
    for (const auto& s : statements) {
        // Copied so that the lambda owns the member pointer; a reference to s would point into the
        // local array, which is gone once this method returns.
        auto command = s.command;
        statementItems_ << addContextAction(QString::fromUtf8(s.title), [this, command] { (this->*command)(); }, false);
    }
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] { contextMenuAboutToShow(); });
    // Run once now as well, so the items have the right state before the menu first opens.
    contextMenuAboutToShow();
}

// Sets the selection-dependent items first and the statement items after them, so for the
// statements the printer alone decides. Running it at each opening picks up a printer that was
// handed over after the window was built.
void ClProfit::contextMenuAboutToShow()
{
    enableSelectionActions();
    // The statements come from the report output; without it they stay disabled.
    for (QAction* a : statementItems_) a->setEnabled(hasReportPrinter());
}

// Derives the mark from the stored sort state, not from the last click, so it also fits a sort
// order found at opening. "Pos" always shows as ascending; for other columns SortReverse decides:
// a sort by "Name" shows ascending when it is true and descending when it is false.
void ClProfit::showSortIndicator()
{
    ClTableView* view = tableView();
    if (!view) return;
    const QString column = groupSortColumn(books_->gruppen().table()->sortCode);
    Dict root = books_->root();
    const bool ascending = dicBool(dicDict(root, KEY("ProfitBaseDic")), KEY("SortReverse")) || column == "Pos";
    // Setting the indicator emits a signal from the header; blocked, this mere display update
    // cannot be taken for a user's sort request.
    const QSignalBlocker block(view->horizontalHeader());
    for (size_t i = 0; i < columns().size(); ++i)
        if (columns()[i].ident == column) {
            view->horizontalHeader()->setSortIndicator(int(i), ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    // Reached when no column carries the stored sort identifier; section -1 leaves every column
    // unmarked.
    view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

// ---- Display

void ClProfit::fillDisp()
{
    refreshFromStore();
    books_->totals().calcKontoSummen(false);
    // Shift has an effect on the display only together with g.master.
    groupDisplay(state(), *books_, prefBool(KEY("ShowInaktiveProfit"), false), g.master && shiftHeld());
    drawValues();
}

ClBase::InfoLine ClProfit::infoLine()
{
    return {groupInfoLine(*books_, markedGroups(), int64_t(selectedRows().size()), disp().size()),
            groupWindowTitle(listChanged())};
}

// Writes what the totals hold at the moment and computes none itself, so callers recompute first,
// as fillDisp does.
void ClProfit::drawValues()
{
    const ProfitTotals& t = books_->totals().profit();
    // Taken from the same totals that are written below. If it were not stored here,
    // refreshIfChanged would find a difference on every tick and rebuild the list each time.
    shown_ = fingerprint();
    if (!aktiva_) return;  // before the window was built
    const GroupTotalsTexts texts = groupTotalsTexts(t);
    aktiva_->setText(texts.aktiva);
    passiva_->setText(texts.passiva);
    vermoegen_->setText(texts.vermoegen);
    einnahmen_->setText(texts.einnahmen);
    ausgaben_->setText(texts.ausgaben);
    gewinn_->setText(texts.gewinn);
    setRed(gewinn_, texts.gewinnRed);
    mwstEin_->setText(texts.mwstEin);
    mwstAus_->setText(texts.mwstAus);
    umst_->setText(texts.umst);
    setRed(umst_, texts.umstRed);
    for (int r = 0; r < vatTableRows; ++r)
        for (int c = 0; c < int(std::size(vatColumns)); ++c) {
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // refreshes do not pile up items.
            auto* item = new QTableWidgetItem(vatTableCell(t, r, QString::fromLatin1(vatColumns[c].ident)));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            mwstTable_->setItem(r, c, item);
        }
}

// Each value takes the next slot, and slots left over stay 0, so two fingerprints can be compared
// as whole arrays. The single values take 19 slots: 7 before the rates, 10 amounts, and the last
// 2. That leaves 21 of the 40 for tavo.mwst, nettoEin and mwstEin together.
ClProfit::Fingerprint ClProfit::fingerprint() const
{
    // What the figures and the rows are made of; the totals themselves for what the stores do not count.
    Fingerprint f{};
    size_t n = 0;
    auto put = [&](int64_t v) {
        // Values beyond the array's size are dropped without a message, so a change in one of them
        // would not cause a refresh. Check the room in Fingerprint before adding another value.
        if (n < f.size()) f[n++] = v;
    };
    put(int64_t(books_->bookings().generation()));
    put(int64_t(books_->konten().generation()));
    put(int64_t(books_->gruppen().generation()));
    put(prefLong(KEY("TimeStart"), 0));
    put(prefLong(KEY("TimeEnd"), 0));
    put(tavo.euro);
    put(books_->view().showHidden);
    for (int16_t rate : tavo.mwst) put(rate);
    const ProfitTotals& t = books_->totals().profit();
    for (int64_t v : t.nettoEin) put(v);
    for (int64_t v : t.mwstEin) put(v);
    for (int64_t v : {t.einnahmen, t.nettoAus, t.vorsteuer, t.ausgaben, t.aktiva, t.passiva, t.sollGeschaeft,
                      t.habenGeschaeft, t.sollPrivat, t.habenPrivat})
        put(v);
    put(int64_t(t.otherRates.size()));
    put(outputVat(t));
    return f;
}

// The sums are recomputed before the comparison because the fingerprint contains them; compared
// first, it would still see the old figures. On a difference calcDisp rebuilds the list, and
// drawValues then stores the new fingerprint.
void ClProfit::refreshIfChanged()
{
    if (!isVisible()) return;
    books_->totals().calcKontoSummen(false);
    if (fingerprint() == shown_) return;
    calcDisp(0);
}

void ClProfit::showEvent(QShowEvent* event)
{
    ClBase::showEvent(event);
    // Catches up at once with changes made while the window was hidden and the timer stood still,
    // instead of waiting for the first tick.
    refreshIfChanged();
    watch_->start();
}

void ClProfit::hideEvent(QHideEvent* event)
{
    watch_->stop();
    ClBase::hideEvent(event);
}

void ClProfit::changeEvent(QEvent* event)
{
    ClBase::changeEvent(event);
    // Qt sends this event on losing activation too; isActiveWindow leaves only the gain, for
    // example on coming back from another window where bookings were edited.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) refreshIfChanged();
}

// The selection is saved before the sort, while the rows still stand for the old order. The mark
// in the header is then read back from the store, so it shows the order that was really set.
void ClProfit::sortColumn(const ListColumn& column, bool ascending)
{
    saveMarks();
    sortGroups(*books_, column.ident, ascending);
    showSortIndicator();
    calcDisp(0);
}

bool ClProfit::dropGroups(const std::vector<Link>& links, int row)
{
    // The target is held as a link, because row numbers no longer fit once groups move. If row 3
    // shows the group with link 17, before is 17; row -1 or an invalid row gives 0. When the
    // reordering is refused the display is left alone.
    const Link before = row >= 0 && disp().valid(row) ? linkOfRow(row) : 0;
    const bool moved = reorderGroups(*books_, links, before);
    if (moved) calcDisp(0);
    return moved;
}

// ---- Commands

std::vector<int> ClProfit::markedGroups() const { return state().markedIndices(); }

// index is the position in the store and row the place in the list; the two can differ. An index
// the store does not contain is ignored, and the list is rebuilt after the dialog call to show
// what was edited.
void ClProfit::openGroup(int index, int64_t row, bool newEntry)
{
    if (!books_->gruppen().contains(index)) return;
    dialog_->openKontengruppe(index, row, newEntry);
    calcDisp(0);
}

void ClProfit::singleClick()
{
    if (!optionHeld()) return;
    const bool bookings = moduleWindows().isVisible(bookingsWindow);
    const bool accounts = moduleWindows().isVisible(accountsWindow);
    if (!bookings && !accounts) return;
    // The current selection must be in the marks before markAccountsOfMarkedGroup works from them.
    // A negative result leaves both other windows as they are.
    saveMarks();
    if (markAccountsOfMarkedGroup(*books_) < 0) return;
    if (accounts) {
        // The accounts window is rebuilt when it is a ClBase; for another kind, or none
        // registered, only its info line is asked for. Neither case stops the bookings from being
        // filtered below.
        if (auto* w = qobject_cast<ClBase*>(windowRegistry().window(accountsWindow))) w->calcDisp(0);
        else moduleWindows().showInfoline(accountsWindow);
    }
    if (bookings)
        if (auto* w = qobject_cast<ClBuchung*>(windowRegistry().window(bookingsWindow)))
            w->changeFilter(BuchFilter::MarkedAccount);
}

void ClProfit::doubleClick(int row)
{
    if (row < 0 || !disp().valid(row)) return;
    openGroup(disp().indexAt(row), row, false);
}

// With Alt and g.master together no group is made; a display switch is flipped instead. Otherwise
// newGroup returns the store index, or a negative value when there is nothing to edit. The dialog
// gets row -1 because the list has not yet been rebuilt with the new group.
void ClProfit::newEntry()
{
    if (optionHeld() && g.master) {
        // The diagnostic view: hidden accounts shown and counted, or not.
        books_->view().showHidden = !books_->view().showHidden;
        if (auto* w = qobject_cast<ClBase*>(windowRegistry().window(accountsWindow)); w && w->isVisible()) w->calcDisp(0);
        calcDisp(0);
        return;
    }
    const int at = newGroup(*books_);
    if (at < 0) return;
    openGroup(at, -1, true);
}

// With Alt the marked groups are flagged as changed after a question, and a redraw suffices.
// Without Alt only the first marked group in display order opens, however many are marked.
void ClProfit::editEntry()
{
    const std::vector<int> marked = markedGroups();
    if (marked.empty()) return;
    if (optionHeld()) {
        if (askBox(fmt(QStringLiteral("%ld markierte Datensätze als geändert markieren?"), int64_t(selectedRows().size())),
                   QStringLiteral("Nein"), QString(), QStringLiteral("Ja"), BoxAnswer::First)
            != BoxAnswer::Last)
            return;
        markGroupsChanged(*books_, marked);
        redrawTable();
        return;
    }
    openGroup(marked.front(), rowOfIndex(marked.front()), false);
}

// With nothing marked there is no question. The question counts the selected rows, while the
// deletion gets the store indices collected before it.
void ClProfit::deleteEntry()
{
    const std::vector<int> marked = markedGroups();
    if (marked.empty()) return;
    if (!askDelete(long(selectedRows().size()))) return;
    deleteGroups(*books_, marked);
    calcDisp(0);
}

// A colour changes neither sums nor order, so the table is only redrawn.
void ClProfit::changeColor(const QColor& color)
{
    setGroupsColor(*books_, markedGroups(), color);
    redrawTable();
}

void ClProfit::setInaktiv()
{
    const std::vector<int> marked = markedGroups();
    if (marked.empty()) return;
    if (askBox(QStringLiteral("Alle markierte Kontengruppen auf Inaktiv setzen?"), QStringLiteral("Nein"), QString(),
               QStringLiteral("Ja"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    // The list is rebuilt, not just redrawn, because the groups shown depend on ShowInaktiveProfit
    // and these may now drop out.
    setGroupsInaktiv(*books_, marked);
    calcDisp(0);
}

// The preference is stored first because fillDisp reads it from there and not from the check box.
void ClProfit::showInaktive(bool on)
{
    prefSetBool(KEY("ShowInaktiveProfit"), on);
    calcDisp(0);
}

// The list is rebuilt only if the chooser reports true. Alt is passed on to it as its last
// argument.
void ClProfit::zeitraum()
{
    if (chooseZeitraum(nullptr, false, false, optionHeld())) calcDisp(0);
}

// Does nothing while no printer is set, which also covers calls that do not come through the
// disabled menu items. The printer's return value is not used.
void ClProfit::printKonten(uint32_t code)
{
    if (ReportPrinter& print = reportPrinter()) print(code);
}

// ---- Installation

void installProfitWindow(Books& books)
{
    // The builder runs later and keeps a reference to the books, so they must outlive it.
    addInterfaceBuilder(windowName, [&books](QObject*) -> QList<QObject*> {
        // One window for the program's run; a later company start finds it there.
        if (windowRegistry().window(windowName)) return {};
        auto* window = new ClProfit(books);
        // The window is set up completely before it is registered, so code that finds it in the
        // registry or through adr4c never meets it without its menus and fields.
        window->awakeFromNib();
        windowRegistry().registerWindow(windowName, window);
        theWindow() = window;
        return {window};
    });
}
