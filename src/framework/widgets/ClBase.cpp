/*
 * Runs the window of one record list: search field, filter popup, toolbar, table or outline, and
 * the marks. The constructor only makes the parts; awakeFromNib() must follow, builds model and
 * view and then calls the set-up hooks. A new search or filter is written to state_ and goes
 * through calcDisp(), which fills the display, resets the model and restores the selection. The
 * user's selection is saved as marks through state_, and noSaveMarks_ keeps selection changes made
 * by the code itself from being saved in the same way.
 */
#include "framework/widgets/ClBase.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "framework/conditions/Condition.h"
#include "framework/list/CellValues.h"
#include "framework/list/ConditionCompare.h"
#include "framework/list/ListFont.h"
#include "framework/list/RecordCells.h"
#include "framework/list/TypeAhead.h"
#include "framework/store/RecordStore.h"
#include "framework/widgets/ClOutlineView.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/HeaderMenu.h"
#include "framework/widgets/RecordCellPainter.h"
#include "framework/widgets/RecordListCells.h"
#include "framework/widgets/RecordTableModel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

ClBase::ClBase(RecordStore& store, QWidget* parent)
    : ClMyWindow(parent), store_(&store), state_(std::make_unique<ListState>(store)),
      cells_(std::make_unique<RecordListCells>(*this))
{
    // Closing hides the window without deleting it, so its state is still there at the next
    // opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(store.moduleName());
    // Through these two callbacks the state asks the window to rebuild the list and to judge a
    // condition.
    state_->setStaleHandler([this] { stale(); });
    state_->setConditionCheck([this](const Dict& r, const Dict& g) { return checkCondition(r, g); });
    // Filtering the whole application lets eventFilter() see the Insert key while the focus is in
    // a child widget such as the search field.
    if (qApp) qApp->installEventFilter(this);

    searchField_ = new QLineEdit;
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchField_->setPlaceholderText(QStringLiteral("Suchen"));
    searchField_->setClearButtonEnabled(true);
    searchField_->setMinimumWidth(160);
    // textEdited comes from the user's edits, not from clear() or setText(). Code that changes the
    // field must therefore set the state's search string itself, as setFilter() and characterKey()
    // do.
    connect(searchField_, &QLineEdit::textEdited, this, [this] { searchFilter(); });

    filterPopup_ = new QComboBox;
    filterPopup_->setObjectName(QStringLiteral("filterPopup"));
    filterPopup_->setMinimumContentsLength(12);
    // activated comes only from a choice by the user, so setCurrentIndex() in changeFilter() does
    // not lead back into setFilter().
    connect(filterPopup_, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setFilter(filterPopup_->itemData(i).toLongLong()); });

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    functionPopup_ = new QToolButton;
    functionPopup_->setObjectName(QStringLiteral("functionPopup"));
    functionPopup_->setPopupMode(QToolButton::InstantPopup);
    functionPopup_->setIcon(QIcon::fromTheme(QStringLiteral("emblem-system"),
                                             style()->standardIcon(QStyle::SP_FileDialogDetailedView)));

    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(store.moduleName() + QStringLiteral("Toolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setMovable(false);
    addToolBar(toolbar_);

    markInfo_ = new QLabel;
    markInfo_->setObjectName(QStringLiteral("markInfo"));
    progressIndicator_ = new QProgressBar;
    progressIndicator_->setObjectName(QStringLiteral("progressIndicator"));
    // With minimum and maximum both 0, Qt shows a moving busy bar instead of a percentage.
    progressIndicator_->setRange(0, 0);
    progressIndicator_->setMaximumWidth(80);
    progressIndicator_->hide();
}

// Child widgets are deleted by the base class, after members such as state_ and cells_ are gone.
// Deleting the model first leaves the view nothing through which it could still ask them.
ClBase::~ClBase()
{
    // The view goes before the state it shows.
    delete model_;
    model_ = nullptr;
}

// These values are kept in the store and not in the window, so code that knows only the store
// works with the same ones.
const QString& ClBase::modulName() const { return store_->moduleName(); }
bool ClBase::listChanged() const { return store_->listChanged(); }
void ClBase::setListChanged(bool changed) { store_->setListChanged(changed); }
bool ClBase::listboxIsOpen() const { return store_->listboxIsOpen(); }
bool ClBase::noModal() const { return store_->noModal(); }
void ClBase::setNoModal(bool on) { store_->setNoModal(on); }
bool ClBase::setDeleteFlag() const { return store_->setDeleteFlag(); }
bool ClBase::syncOrder() const { return store_->syncOrder(); }
int64_t ClBase::sortTimer() const { return store_->sortTimer(); }
void ClBase::setSortTimer(int64_t ms) { store_->setSortTimer(ms); }

QAbstractItemView* ClBase::view() const
{
    // An outline takes the place of the table. For a table list the answer is null until
    // awakeFromNib() has run, which is why callers test it.
    if (outlineView_) return outlineView_;
    return tableview_;
}

QWidgetAction* ClBase::toolbarItem(const QString& identifier) const
{
    // A lookup does not create the set; only toolbarItems() does, at its first call.
    return toolbarItems_ ? toolbarItems_->item(identifier) : nullptr;
}

ToolbarItemSet& ClBase::toolbarItems()
{
    if (!toolbarItems_) toolbarItems_ = new ToolbarItemSet(this);
    return *toolbarItems_;
}

// ---- Set-up

void ClBase::addColumn(const QString& ident, const QString& title, bool visible, int width)
{
    columns_.push_back(ListColumn::make(ident, title, visible, width));
    // Columns and cells may come in either order: a column added later gets its slot here, and
    // setCells() fills in those already there.
    if (RecordCells* module = cells_->moduleCells()) columns_.back().slot = module->columnSlot(ident);
}

void ClBase::setCells(RecordCells& cells)
{
    cells_->setModuleCells(&cells);
    for (ListColumn& c : columns_) c.slot = cells.columnSlot(c.ident);
}

void ClBase::setColumnCheckBox(const QString& ident)
{
    for (ListColumn& c : columns_)
        if (c.ident == ident) c.checkBox = true;
}

// The tag is stored as qlonglong, the type changeFilter() searches for with findData().
void ClBase::addFilterItem(const QString& title, int64_t tag) { filterPopup_->addItem(title, QVariant::fromValue(qlonglong(tag))); }

void ClBase::registerForDrags() { dragsRegistered_ = true; }

void ClBase::awakeFromNib()
{
    // A second call would build another view and model over the first.
    if (awake_) return;
    awake_ = true;
    state_->setSearchString(searchField_->text());
    functionPopup_->setMenu(contextMenu_);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    model_ = new RecordTableModel(*state_, *cells_, *this);
    QAbstractItemView* v = nullptr;
    if (outlineView_) {
        outlineView_->setMyController(this);
        outlineView_->contextMenu = contextMenu_;
        outlineView_->setModel(model_);
        v = outlineView_;
    } else {
        tableview_ = new ClTableView;
        tableview_->setObjectName(QStringLiteral("tableview"));
        tableview_->setMyController(this);
        tableview_->contextMenu = contextMenu_;
        tableview_->autosaveName = modulName();
        tableview_->setModel(model_);
        tableview_->setItemDelegate(new RecordCellPainter(*cells_, tableview_));
        tableview_->setListFont();
        v = tableview_;
        QHeaderView* header = tableview_->horizontalHeader();
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& p) {
            if (noHeaderMenu_ && listboxIsOpen()) return;
            headerContextMenu(this)->popup(header->mapToGlobal(p));
        });
        // Lists of fixed-size records sort themselves; they offer no header sort.
        header->setSortIndicatorShown(!store_->hasFixedRecords());
        header->setSortIndicator(-1, Qt::AscendingOrder);  // not sorted by any column yet
        header->setSectionsClickable(!store_->hasFixedRecords());
        // Connected after the indicator was set to -1, so that this first setting is not taken for
        // a request to sort.
        connect(header, &QHeaderView::sortIndicatorChanged, this,
                [this](int c, Qt::SortOrder o) { sortRequested(c, o == Qt::AscendingOrder); });
        // A width of 0 or less leaves the table's default.
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].width > 0) tableview_->setColumnWidth(int(i), columns_[i].width);
    }
    v->setDragEnabled(rowsDraggable());
    v->setAcceptDrops(rowsMovable());
    v->setDropIndicatorShown(true);
    // Movable comes before draggable: rows that are both get InternalMove. Qt derives drag and
    // drop permission from this mode too, so it has the last word over the two settings above.
    v->setDragDropMode(rowsMovable()     ? QAbstractItemView::InternalMove
                       : rowsDraggable() ? QAbstractItemView::DragOnly
                                         : QAbstractItemView::NoDragDrop);
    v->setDragDropOverwriteMode(false);
    // setModel() gives the view a new selection model, so this connection can only be made after
    // it.
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { tableViewSelectionDidChange(); });
    layout->addWidget(v);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(markInfo_, 1);
    bottom->addWidget(progressIndicator_);
    layout->addLayout(bottom);
    setCentralWidget(central);

    showInfoline();
    // The columns as the settings have them; "Link" and "Debug" only with the Debug switch.
    setColumn(fillColumnArray());
    // The hooks come last, when view, model and layout exist; ClAnhangBox::didAwake() relies on
    // that to reach the viewport and add its buttons.
    iniToolbar();
    didAwake();
}

// ---- Cells

int ClBase::numberOfRows() const { return state_->disp().size(); }

// The base list is read-only, so setCellValue() below has nothing to store; a list with editable
// cells answers for its own columns.
bool ClBase::shouldEdit(const ListColumn&, int) { return false; }

void ClBase::setCellValue(const ListColumn&, int, const QVariant&) {}

bool ClBase::cellCheckTristate(const ListColumn&, int) { return true; }

// ---- Display

void ClBase::calcDisp(int mode)
{
    fillDisp();
    if (modulName().isEmpty()) errBox(QStringLiteral("![modulName length]"));
    // A start of 0 means that nobody is timing, and 0 ms is logged. With a start of 1000 and a
    // clock of 1250 the line says 250 ms; the start is then used up.
    if (g.debug) {
        logMessage(fmt(QStringLiteral("calcDisp %ld %@ = %lld ms"), store_->count(), modulName(),
                       uiState().timingStart_ms ? msClock() - uiState().timingStart_ms : 0));
        uiState().timingStart_ms = 0;
    }
    if (!model_) return;  // before awakeFromNib nothing is shown yet
    // While this is set, stale() does nothing; a report raised during the rebuild would otherwise
    // start another one inside it.
    inCalcDisp_ = true;
    // A reset clears the view's selection, so the marks come back after it.
    noSaveMarks_ = true;
    model_->reload();
    noSaveMarks_ = false;
    restoreMarks();
    // Restoring the marks does not run the selection handler's work, so info line and toolbar are
    // brought up to date here.
    showInfoline();
    // Mode 2 ends at the last row, mode 1 at the first; with 0 no scrolling is asked for.
    if (mode == 2) scrollToButtom();
    else if (mode == 1) scrollToTop(0);
    redrawTable();
    validateToolbar();
    inCalcDisp_ = false;
}

void ClBase::stale()
{
    // The store moved or lost records: the list is built again before it is drawn.
    if (recalcGuard_ > 0 || inCalcDisp_) return;
    calcDisp(0);
}

void ClBase::redrawTable()
{
    if (model_) model_->redraw();
}

void ClBase::scrollToButtom()
{
    // The row test comes first, because an empty list has no last row: 0 - 1 would ask for row -1.
    if (view() && numberOfRows() > 0) view()->scrollTo(model_->index(numberOfRows() - 1, 0));
}

void ClBase::scrollToTop(int row)
{
    if (view() && row >= 0 && row < numberOfRows()) view()->scrollTo(model_->index(row, 0));
}

std::vector<int> ClBase::selectedRows() const
{
    std::vector<int> rows;
    if (!view() || !view()->selectionModel()) return rows;
    // Ranges come in no fixed order and may cover a row twice. Ranges 5 to 6, 2 to 2 and 5 to 5
    // give 5, 6, 2, 5 and after sorting and removing repeats 2, 5, 6.
    for (const QItemSelectionRange& r : view()->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

ClBase::InfoLine ClBase::infoLine() { return {state_->infoLine(int64_t(selectedRows().size())), QString()}; }

void ClBase::showInfoline()
{
    const InfoLine info = infoLine();
    markInfo_->setText(info.text);
    // An empty title, as infoLine() above gives, leaves the window's title as it is.
    if (!info.title.isEmpty()) setWindowTitle(info.title);
}

void ClBase::showProgressIndicator(bool on) { progressIndicator_->setVisible(on); }

void ClBase::tableViewSelectionDidChange()
{
    // The change came from the code itself; saving it would overwrite the marks with a half-built
    // selection.
    if (noSaveMarks_) return;
    saveMarks();
    showInfoline();
    validateToolbar();
}

// ---- Filters and search

void ClBase::filter_all()
{
    searchField_->clear();
    state_->setSearchString(QString());
    changeFilter(0);
}

void ClBase::searchFilter()
{
    state_->setSearchString(searchField_->text());
    calcDisp(1);
    // The first hit is selected, and through the selection handler it becomes the saved mark.
    // Without a hit markRow() does nothing.
    markRow(0, false);
}

void ClBase::setFilter(int64_t tag)
{
    // A filter chosen from the popup starts without a search; both the field and the state's copy
    // have to be emptied before the display is filled.
    searchField_->clear();
    state_->setSearchString(QString());
    changeFilter(tag);
}

void ClBase::setFilterMenu(bool apply)
{
    // The entries before this position are the fixed ones and stay; those from here on are groups
    // and are built again.
    const int from = int(std::max<int64_t>(groupMenuPos(), 0));
    while (filterPopup_->count() > from) filterPopup_->removeItem(filterPopup_->count() - 1);
    const Array groups = groupArray();
    for (int i = 0; i < groups.size(); ++i) {
        const Dict g = groups.at(i).toDict();
        // Deleted groups are skipped, but i still counts them, so a tag gives the group's place in
        // the array and not in the popup. With groupMenuPos() 3 and the second of three groups
        // deleted, the tags are 3 and 5.
        if (dicBool(g, KEY("Deleted"))) continue;
        QString name = dicString(g, KEY("Name"));
        if (name.isEmpty()) name = QStringLiteral("Kein Name");
        filterPopup_->addItem(name, QVariant::fromValue(qlonglong(groupMenuPos() + i)));
        const QColor c = recordTextColor(g);
        if (c.isValid() && !dicBool(g, KEY("Inaktiv"))) filterPopup_->setItemData(filterPopup_->count() - 1, c, Qt::ForegroundRole);
    }
    if (apply) changeFilter(aktFilter());
}

bool ClBase::prepareFilter(int64_t) { return true; }

void ClBase::changeFilter(int64_t filterNumber)
{
    // A cancelled chooser: the filter in force stays, shown again.
    const int64_t shown = prepareFilter(filterNumber) ? filterNumber : aktFilter();
    state_->setAktFilter(shown);
    // The popup is searched by tag, since its positions and tags can differ. If no entry has the
    // tag, the popup keeps what it showed while the filter still applies.
    const int i = filterPopup_->findData(QVariant::fromValue(qlonglong(shown)));
    if (i >= 0) {
        // Keeps the popup quiet while it is only being brought in line with the state.
        const QSignalBlocker block(filterPopup_);
        filterPopup_->setCurrentIndex(i);
    }
    calcDisp(1);
    scrollToTop(0);
}

bool ClBase::characterKey(char16_t character, bool command)
{
    // One key can yield a new search text, a font step or both; the step only computes, and the
    // changes are made below.
    const TypeAheadStep step = typeAheadStep(searchField_->text(), character, command);
    if (step.fontDelta != 0 && tableview_) {
        QFont f = listFont(tableview_->autosaveName, QApplication::font());
        const double size = f.pointSizeF() + step.fontDelta;
        // A step below the smallest size is ignored and the font stays as it was.
        if (size >= minListFontSize) {
            f.setPointSizeF(size);
            tableview_->changeFont(f);
        }
    }
    // The state gets the text directly, because setText() does not trigger searchFilter().
    state_->setSearchString(step.search);
    searchField_->setText(step.search);
    calcDisp(1);
    markRow(0, false);
    return true;
}

void ClBase::cancelOperation()
{
    logMessage(QStringLiteral("ESC-Key pressed"));
    changeFilter(0);
}

bool ClBase::compareAllStrings(int index) const { return state_->compareAllStrings(index); }

bool ClBase::calcCondition(int index, const Dict& filter)
{
    // This is more than a test: when it answers true, the record has already been appended to the
    // display.
    if (!state_->calcCondition(index, filter)) return false;
    state_->appendToDisplay(index);
    return true;
}

// The answer for lists without a condition of their own. The state asks it through the callback
// set in the constructor.
bool ClBase::checkCondition(const Dict&, const Dict&) { return false; }

// The leading :: is needed: without it the name would find this member again and the call would
// never end.
bool ClBase::compareConditionDouble(int64_t op, double comp, double val) { return ::compareConditionDouble(op, comp, val); }

// ---- Marks

void ClBase::saveMarks()
{
    if (noSaveMarks_) return;
    state_->saveMarks(selectedRows());
}

void ClBase::restoreMarks()
{
    if (!view() || !view()->selectionModel()) return;
    noSaveMarks_ = true;
    QItemSelection selection;
    const std::vector<int> rows = state_->markedRows();
    // Kept at 0 or above, so that a model without columns does not give column -1.
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    // Runs of marked rows become one range each.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        // Marked rows 2, 3, 4 and 7 become the ranges 2 to 4 and 7 to 7. The joining relies on
        // markedRows() listing neighbouring rows one after the other.
        selection.select(model_->index(rows[i], 0), model_->index(rows[j], lastColumn));
        i = j + 1;
    }
    // A single select() replaces the old selection with the ranges, so the view is told once and
    // not for each row.
    view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    noSaveMarks_ = false;
}

void ClBase::markRow(int row, bool extend)
{
    if (!view() || row < 0 || row >= numberOfRows()) return;
    const auto flags = (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    view()->selectionModel()->select(model_->index(row, 0), flags);
    // Moves the current cell along, so that the keyboard goes on from this row; NoUpdate leaves
    // the selection just made untouched.
    view()->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ClBase::unmarkRow(int row)
{
    if (!view() || row < 0 || row >= numberOfRows()) return;
    view()->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ClBase::markRowMark(int row, bool mark)
{
    // The mark of this one row is written directly, so the selection change that follows must not
    // save the whole selection on top of it.
    noSaveMarks_ = true;
    state_->markRow(row, mark);
    if (mark) markRow(row, true);
    else unmarkRow(row);
    noSaveMarks_ = false;
}

void ClBase::unmarkAllRows()
{
    noSaveMarks_ = true;
    // Marks and selection are two separate things and both have to go; clearing the selection
    // alone would let restoreMarks() bring the rows back.
    store_->clearMarks();
    if (view()) view()->clearSelection();
    noSaveMarks_ = false;
}

void ClBase::editCellAgain(int row, const QString& ident)
{
    ClTableView* view = tableView();
    if (!view) return;
    int c = 0;
    while (c < int(columns().size()) && columns()[size_t(c)].ident != ident) ++c;
    const QModelIndex cell = view->model()->index(row, c);
    // Put off until control is back in the event loop, so that an editor being closed at the
    // moment can finish first. The view is the timer's context: if it is deleted before then, the
    // call does not happen.
    QTimer::singleShot(0, view, [view, cell] {
        view->setCurrentIndex(cell);
        view->edit(cell);
    });
}

void ClBase::markOneEntry(int index)
{
    // Takes the index of a record, not a row. The mark is set in the state first, and the
    // selection is then rebuilt from the marks.
    state_->markOne(index);
    restoreMarks();
}

// ---- Records

void ClBase::setChanged(const Dict& record) { store_->setChanged(record); }

Value ClBase::addListEntry(const Dict* templ, bool reset) { return store_->addListEntry(templ, reset); }

Value ClBase::dic4sortLink(Link link, int* index) const { return store_->dic4sortLink(link, index); }

void ClBase::doubleClick(int row)
{
    if (row >= 0) editEntry();
}

// ---- Keys of the window (the table handles its own)

void ClBase::keyPressEvent(QKeyEvent* event)
{
    // Escape ends here and is not passed on to the base window.
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    ClMyWindow::keyPressEvent(event);
}

bool ClBase::eventFilter(QObject* watched, QEvent* event)
{
    // Insert or Help makes a new record when the key is released, and not for the repeats of a key
    // held down. The application filter also sees objects that are not widgets and widgets of
    // other windows; those events pass through unchanged.
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || (key->key() != Qt::Key_Insert && key->key() != Qt::Key_Help)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // The list's own view sends it itself.
    if (view() && (w == view() || w == view()->viewport())) return false;
    // Answering true consumes the release, so the focused widget does not get it as well.
    newEntry();
    return true;
}

// Either source is enough: the flag kept in the interface state or the Alt key as Qt reports it
// now.
bool ClBase::optionHeld() const { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); }
