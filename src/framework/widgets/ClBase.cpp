#include "framework/widgets/ClBase.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/widgets/ToolbarItems.h"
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
#include <QMenu>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

ClBase::ClBase(RecordStore& store, QWidget* parent)
    : ClMyWindow(parent), store_(&store), state_(std::make_unique<ListState>(store)),
      cells_(std::make_unique<RecordListCells>(*this))
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(store.moduleName());
    state_->setStaleHandler([this] { stale(); });
    state_->setConditionCheck([this](const Dict& r, const Dict& g) { return checkCondition(r, g); });
    if (qApp) qApp->installEventFilter(this);

    searchField = new QLineEdit;
    searchField->setPlaceholderText(QStringLiteral("Suchen"));
    searchField->setClearButtonEnabled(true);
    searchField->setMinimumWidth(160);
    searchFieldView = searchField;
    connect(searchField, &QLineEdit::textEdited, this, [this] { searchFilter(); });

    filterPopup = new QComboBox;
    filterPopup->setMinimumContentsLength(12);
    filterView = filterPopup;
    connect(filterPopup, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { setFilter(filterPopup->itemData(i).toLongLong()); });

    contextMenu = new QMenu(this);
    funktionPopup = new QToolButton;
    funktionPopup->setPopupMode(QToolButton::InstantPopup);
    funktionPopup->setIcon(QIcon::fromTheme(QStringLiteral("emblem-system"),
                                            style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    functionView = funktionPopup;

    toolbar = new QToolBar(this);
    toolbar->setObjectName(store.moduleName() + QStringLiteral("Toolbar"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setMovable(false);
    addToolBar(toolbar);

    markInfo = new QLabel;
    progressIndicator = new QProgressBar;
    progressIndicator->setRange(0, 0);
    progressIndicator->setMaximumWidth(80);
    progressIndicator->hide();
}

ClBase::~ClBase()
{
    // The view goes before the state it shows.
    delete model_;
    model_ = nullptr;
}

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
    if (outlineView) return outlineView;
    return tableview;
}

// ---- Set-up

void ClBase::addColumn(const QString& ident, const QString& title, bool visible, int width)
{
    columns_.push_back(ListColumn::make(ident, title, visible, width));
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

void ClBase::addFilterItem(const QString& title, int64_t tag) { filterPopup->addItem(title, QVariant::fromValue(qlonglong(tag))); }

void ClBase::registerForDrags() { dragsRegistered_ = true; }

void ClBase::awakeFromNib()
{
    if (awake_) return;
    awake_ = true;
    state_->setSearchString(searchField->text());
    funktionPopup->setMenu(contextMenu);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 4, 4, 4);
    model_ = new RecordTableModel(*state_, *cells_, *this);
    QAbstractItemView* v = nullptr;
    if (outlineView) {
        outlineView->setMyController(this);
        outlineView->contextMenu = contextMenu;
        outlineView->setModel(model_);
        v = outlineView;
    } else {
        tableview = new ClTableView;
        tableview->setMyController(this);
        tableview->contextMenu = contextMenu;
        tableview->autosaveName = modulName();
        tableview->setModel(model_);
        tableview->setListFont();
        v = tableview;
        QHeaderView* header = tableview->horizontalHeader();
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QHeaderView::customContextMenuRequested, this, [this, header](const QPoint& p) {
            if (noHeaderMenu && listboxIsOpen()) return;
            headerContextMenu(this)->popup(header->mapToGlobal(p));
        });
        // Lists of fixed-size records sort themselves; they offer no header sort.
        header->setSortIndicatorShown(!store_->hasFixedRecords());
        header->setSortIndicator(-1, Qt::AscendingOrder);  // not sorted by any column yet
        header->setSectionsClickable(!store_->hasFixedRecords());
        connect(header, &QHeaderView::sortIndicatorChanged, this,
                [this](int c, Qt::SortOrder o) { sortRequested(c, o == Qt::AscendingOrder); });
        for (size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].width > 0) tableview->setColumnWidth(int(i), columns_[i].width);
    }
    v->setDragEnabled(rowsMovable());
    v->setAcceptDrops(rowsMovable());
    v->setDropIndicatorShown(true);
    v->setDragDropMode(rowsMovable() ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    v->setDragDropOverwriteMode(false);
    connect(v->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { tableViewSelectionDidChange(); });
    layout->addWidget(v);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(markInfo, 1);
    bottom->addWidget(progressIndicator);
    layout->addLayout(bottom);
    setCentralWidget(central);

    showInfoline();
    // The columns as the settings have them; "Link" and "Debug" only with the Debug switch.
    setColumn(fillColumnArray());
    iniToolbar();
}

// ---- Cells

int ClBase::numberOfRows() const { return state_->disp().size(); }

bool ClBase::shouldEdit(const ListColumn&, int) { return false; }

void ClBase::setCellValue(const ListColumn&, int, const QVariant&) {}

bool ClBase::cellCheckTristate(const ListColumn&, int) { return true; }

// ---- Display

void ClBase::calcDisp(int mode)
{
    if (modulName().isEmpty()) errBox(QStringLiteral("![modulName length]"));
    if (g.debug) {
        logMessage(fmt(QStringLiteral("calcDisp %ld %@ = %lld ms"), store_->count(), modulName(),
                       g.timingStart_ms ? msClock() - g.timingStart_ms : 0));
        g.timingStart_ms = 0;
    }
    if (!model_) return;  // before awakeFromNib nothing is shown yet
    inCalcDisp_ = true;
    // A reset clears the view's selection, so the marks come back after it.
    NoSaveMarks = true;
    model_->reload();
    NoSaveMarks = false;
    restoreMarks();
    showInfoline();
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
    for (const QItemSelectionRange& r : view()->selectionModel()->selection())
        for (int row = r.top(); row <= r.bottom(); ++row) rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void ClBase::showInfoline() { markInfo->setText(state_->infoLine(int64_t(selectedRows().size()))); }

void ClBase::showProgressIndicator(bool on) { progressIndicator->setVisible(on); }

void ClBase::tableViewSelectionDidChange()
{
    if (NoSaveMarks) return;
    saveMarks();
    showInfoline();
    validateToolbar();
}

// ---- Filters and search

void ClBase::filter_all()
{
    searchField->clear();
    state_->setSearchString(QString());
    changeFilter(0);
}

void ClBase::searchFilter()
{
    state_->setSearchString(searchField->text());
    calcDisp(1);
    markRow(0, false);
}

void ClBase::setFilter(int64_t tag)
{
    searchField->clear();
    state_->setSearchString(QString());
    changeFilter(tag);
}

void ClBase::setFilterMenu(bool apply)
{
    const int from = int(std::max<int64_t>(groupMenuPos(), 0));
    while (filterPopup->count() > from) filterPopup->removeItem(filterPopup->count() - 1);
    const Array groups = groupArray();
    for (int i = 0; i < groups.size(); ++i) {
        const Dict g = groups.at(i).toDict();
        if (dicBool(g, KEY("Deleted"))) continue;
        QString name = dicString(g, KEY("Name"));
        if (name.isEmpty()) name = QStringLiteral("Kein Name");
        filterPopup->addItem(name, QVariant::fromValue(qlonglong(groupMenuPos() + i)));
        const QColor c = recordTextColor(g);
        if (c.isValid() && !dicBool(g, KEY("Inaktiv"))) filterPopup->setItemData(filterPopup->count() - 1, c, Qt::ForegroundRole);
    }
    if (apply) changeFilter(aktFilter());
}

void ClBase::changeFilter(int64_t filterNumber)
{
    state_->setAktFilter(filterNumber);
    const int i = filterPopup->findData(QVariant::fromValue(qlonglong(filterNumber)));
    if (i >= 0) {
        const QSignalBlocker block(filterPopup);
        filterPopup->setCurrentIndex(i);
    }
    calcDisp(1);
    scrollToTop(0);
}

bool ClBase::characterKey(char16_t character, bool command)
{
    const TypeAheadStep step = typeAheadStep(searchField->text(), character, command);
    if (step.fontDelta != 0 && tableview) {
        QFont f = listFont(tableview->autosaveName, QApplication::font());
        const double size = f.pointSizeF() + step.fontDelta;
        if (size >= minListFontSize) {
            f.setPointSizeF(size);
            tableview->changeFont(f);
        }
    }
    state_->setSearchString(step.search);
    searchField->setText(step.search);
    calcDisp(1);
    markRow(0, false);
    return true;
}

void ClBase::cancelOperation()
{
    logMessage(QStringLiteral("ESC-Key pressed"));
    if (filterPopup) changeFilter(0);
}

bool ClBase::compareAllStrings(int index) const { return state_->compareAllStrings(index); }

bool ClBase::calcCondition(int index, const Dict& filter)
{
    if (!state_->calcCondition(index, filter)) return false;
    state_->appendToDisplay(index);
    return true;
}

bool ClBase::checkCondition(const Dict&, const Dict&) { return false; }

bool ClBase::compareConditionDouble(int64_t op, double comp, double val) { return ::compareConditionDouble(op, comp, val); }

// ---- Marks

void ClBase::saveMarks()
{
    if (NoSaveMarks) return;
    state_->saveMarks(selectedRows());
}

void ClBase::restoreMarks()
{
    if (!view() || !view()->selectionModel()) return;
    NoSaveMarks = true;
    QItemSelection selection;
    const std::vector<int> rows = state_->markedRows();
    const int lastColumn = std::max(0, model_->columnCount() - 1);
    // Runs of marked rows become one range each.
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        selection.select(model_->index(rows[i], 0), model_->index(rows[j], lastColumn));
        i = j + 1;
    }
    view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    NoSaveMarks = false;
}

void ClBase::markRow(int row, bool extend)
{
    if (!view() || row < 0 || row >= numberOfRows()) return;
    const auto flags = (extend ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) | QItemSelectionModel::Rows;
    view()->selectionModel()->select(model_->index(row, 0), flags);
    view()->selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
}

void ClBase::unmarkRow(int row)
{
    if (!view() || row < 0 || row >= numberOfRows()) return;
    view()->selectionModel()->select(model_->index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void ClBase::markRowMark(int row, bool mark)
{
    NoSaveMarks = true;
    state_->markRow(row, mark);
    if (mark) markRow(row, true);
    else unmarkRow(row);
    NoSaveMarks = false;
}

void ClBase::unmarkAllRows()
{
    NoSaveMarks = true;
    store_->clearMarks();
    if (view()) view()->clearSelection();
    NoSaveMarks = false;
}

void ClBase::markOneEntry(int index)
{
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
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    ClMyWindow::keyPressEvent(event);
}

bool ClBase::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat() || (key->key() != Qt::Key_Insert && key->key() != Qt::Key_Help)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w->window() != this) return false;
    // The list's own view sends it itself.
    if (view() && (w == view() || w == view()->viewport())) return false;
    newEntry();
    return true;
}

bool ClBase::optionHeld() const { return g.optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); }
