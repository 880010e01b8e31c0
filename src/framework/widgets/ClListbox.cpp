/*
 * Shows the records of a list in a table window and lets them be edited, either in an ordinary
 * window or modally with OK and Cancel. fillDisp picks the store indices to display, so a table
 * row has to be turned into a store index before the store is touched. session_ accompanies the
 * editing from openListbox until ok, cancel or the close box ends it in closeListbox. For group
 * lists the rows also carry an active, inactive or mixed state, from which filters and
 * combinations are made and with which groups are assigned to another list's records.
 */
#include "framework/widgets/ClListbox.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/AskDelete.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/ToolbarItems.h"
#include "core/widgets/UiState.h"
#include "framework/groups/ActivStates.h"
#include "framework/groups/GroupAssignment.h"
#include "framework/groups/GroupListFilter.h"
#include "framework/list/CellValues.h"
#include "framework/list/ListSort.h"
#include "framework/picklist/PickListFilter.h"
#include "framework/widgets/ClEditCondition.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

// The list works on the caller's store and keeps its address, so the store has to outlive the
// window.
ClListbox::ClListbox(DictStore& store, QWidget* parent)
    : ClBase(store, parent), listStore_(&store), session_(store)
{
    construct();
}

// Makes a store of its own and delegates to the constructor below. That one reaches the store
// through ownStore_ after the move, so ownStore_ has to be declared ahead of listStore_ and
// session_.
ClListbox::ClListbox(const QString& modulName, QWidget* parent)
    : ClListbox(std::make_unique<DictStore>(modulName), parent)
{
}

// The window is made over the store before it takes the store over.
ClListbox::ClListbox(std::unique_ptr<DictStore> own, QWidget* parent)
    : ClBase(*own, parent), ownStore_(std::move(own)), listStore_(ownStore_.get()), session_(*listStore_)
{
    construct();
}

ClListbox::~ClListbox()
{
    // A list destroyed while open ends its modal run and closes the session by itself; neither
    // session_.ok() nor session_.cancel() is called on this way.
    if (!modalEnded()) endModal();
    if (session_.isOpen()) session_.close();
}

void ClListbox::construct()
{
    registerForDrags();  // rows are reordered by dragging, unless noMove
    filterModePopup_ = new QComboBox;
    filterModePopup_->setObjectName(QStringLiteral("filterModePopup"));
    // The item data is the mode kept in the filter and in combinations: 0 for all chosen groups, 1
    // for one of them. The items are found by it, not by their position.
    filterModePopup_->addItem(QStringLiteral("In allen gewählten Gruppen"), 0);
    filterModePopup_->addItem(QStringLiteral("In einer der gewählten Gruppen"), 1);
    presetCheck_ = new QCheckBox(QStringLiteral("Auswahl als Voreinstellung"));
    presetCheck_->setObjectName(QStringLiteral("presetCheck"));
    filterModePopup_->hide();
    presetCheck_->hide();
    // clicked is sent for the user's click but not for setChecked, so openGroupBox can set the box
    // without changing the preset.
    connect(presetCheck_, &QCheckBox::clicked, this, [this] { changePreset(); });
    connect(contextMenu(), &QMenu::aboutToShow, this, [this] {
        // A new entry can always be made; the rest needs a selected row.
        const bool selected = !selectedRows().empty();
        for (QAction* a : contextMenu()->actions())
            if (!a->isSeparator()) a->setEnabled(selected || a->objectName() == QLatin1String("newEntry"));
    });
}

// The editor is optional: without one NewCondition is disabled, and newCondition and editEntry
// return without doing anything.
void ClListbox::setConditionEditor(ClEditCondition* editor) { conditionEditor_ = editor; }

ClEditCondition* ClListbox::conditionEditor() const { return conditionEditor_.data(); }

QString ClListbox::modalName() const { return QString::fromLatin1(metaObject()->className()); }

void ClListbox::didAwake()
{
    if (g.master && modulName().isEmpty()) errBox(fmt(QStringLiteral("modulName fehlt: %@"), modalName()));
    // The group chooser's controls under the list.
    if (auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr)) {
        // Both controls were made without a parent; adding them to the window's layout gives them
        // one.
        auto* row = new QHBoxLayout;
        row->addWidget(filterModePopup_);
        row->addWidget(presetCheck_);
        row->addStretch(1);
        layout->insertLayout(1, row);
    }
    if (tableView()) tableView()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

// ---- Toolbar

void ClListbox::iniToolbar()
{
    makeImageItems({
        {"NewCombination", "Kombination", "Neue Kombination von Gruppen", "list-add", noPicture,
         [this] { newCombination(); }},
        {"NewCondition", "Bedingung", "Vergleich mit einem Datenfeld", "edit-find", noPicture,
         [this] { newCondition(); }},
        {"SetAllActive", "Alle Aktiv", "Alle Aktiv setzen", "edit-select-all", QStyle::SP_DialogApplyButton,
         [this] { setAllActive(); }},
        {"SetNoneActive", "Alle Inaktiv", "Alle Inaktiv setzen", "edit-clear", QStyle::SP_DialogResetButton,
         [this] { setNoneActive(); }},
        {"SetAllMixed", "Alle Mixed", "Alle auf Mixed-State setzen. Status ist egal", "format-justify-fill",
         noPicture, [this] { setAllMixed(); }},
    });
    ClBase::iniToolbar();
}

QStringList ClListbox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),          QStringLiteral("NewCombination"), QStringLiteral("Delete"),
            QStringLiteral("SetAllActive"), QStringLiteral("SetAllMixed"),    QStringLiteral("SetNoneActive"),
            QStringLiteral("Searchfield"),  QStringLiteral("Font"),           QStringLiteral("Color")};
}

QStringList ClListbox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClListbox::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("SetAllActive") || identifier == QLatin1String("SetNoneActive")) return true;
    // The mixed state can be given to all rows only while the list allows a third state.
    if (identifier == QLatin1String("SetAllMixed")) return mixedState_;
    if (identifier == QLatin1String("NewCondition")) return !conditionEditor_.isNull();
    if (identifier == QLatin1String("Print")) return printsList() && !selectedRows().empty();
    if (identifier == QLatin1String("Datei") || identifier == QLatin1String("Vorschau")) return !selectedRows().empty();
    return ClBase::validateToolbarItem(identifier);
}

// ---- Cells

int ClListbox::storeIndexOfRow(int row) const { return disp().indexAt(row); }

bool ClListbox::shouldEdit(const ListColumn& column, int row)
{
    // The state column follows a rule of its own, activEnabled; the other columns ask the session.
    // A negative store index means a row without a record, which cannot be edited.
    if (column.kind == ListColumn::Kind::Activ) return activEnabled(state().recordAt(row));
    const int i = storeIndexOfRow(row);
    return i >= 0 && PickListSession::cellEditable(column, listStore_->dict(i));
}

bool ClListbox::cellCheckTristate(const ListColumn&, int) { return mixedState_; }

void ClListbox::setCellValue(const ListColumn& column, int row, const QVariant& value)
{
    const int i = storeIndexOfRow(row);
    if (i < 0) return;
    QVariant v = value;
    // A negative state is the mixed one. Where the list allows no mixed state it is stored as
    // active: -1 becomes 1, while with mixedState_ set it stays -1.
    if (column.kind == ListColumn::Kind::Activ && !mixedState_ && v.toLongLong() < 0) v = 1;
    if (session_.setCell(i, column, v)) validateToolbar();
}

// ---- Display and filters

void ClListbox::setFilterMenu(bool apply)
{
    // The base is told not to apply the filter yet, because its group items do not have their
    // final numbers until the loop below has run.
    ClBase::setFilterMenu(false);
    // The group items of a pick list are numbered 101 + their position.
    QComboBox* popup = filterPopup();
    // With groupMenuPos() 5, an item whose data is 7 gets 101 + 7 - 5 = 103, and prepareFilter
    // finds its group at 103 - 101 = 2 in groupArray().
    for (int i = int(std::max<int64_t>(groupMenuPos(), 0)); i < popup->count(); ++i)
        popup->setItemData(i, QVariant::fromValue(qlonglong(101 + popup->itemData(i).toLongLong() - groupMenuPos())));
    if (apply) changeFilter(aktFilter());
}

bool ClListbox::prepareFilter(int64_t filterNumber)
{
    // Filter 100 is the free choice of groups: the filter's present choice goes to the group list,
    // its box is opened unless noFilterBox() is set, and the result is taken back into the filter.
    // On Cancel the choice is not taken and the caller gets false.
    if (filterNumber == 100 && groupList_) {
        Dict filter = baseDic();
        showFilterChoice(groupList_->listStore(), filter);
        groupList_->useMixedState(true);
        if (!noFilterBox() && groupList_->openGroupBox(false) != 0) return false;  // cancelled
        takeFilterChoice(filter, groupList_->listStore());
    } else if (filterNumber >= 101) {
        const Dict group = groupArray().at(int(filterNumber - 101)).toDict();
        // Only a combination has to be written into the filter beforehand; the other groups need
        // no preparation here.
        if (dicBool(group, KEY("Combination"))) {
            Dict filter = baseDic();
            applyCombination(filter, group);
        }
    }
    return true;
}

bool ClListbox::isShow(const Dict&) { return true; }

// Appends the passing records in store order, so the order on screen is that of the store. Sorting
// therefore works on the store and has to come before the display is built.
void ClListbox::fillDisp()
{
    // A start time already set is kept, so a measurement begun earlier goes on.
    if (uiState().timingStart_ms == 0) uiState().timingStart_ms = msClock();
    state().setSearchString(searchField()->text());
    const auto show = [this](const Dict& r) { return isShow(r); };
    state().beginDisplay();
    const int n = listStore_->count();
    if (GroupListFilter::isGroupFilter(aktFilter())) {
        const GroupListFilter filter(state(), aktFilter());
        for (int i = 0; i < n; ++i)
            if (filter.passes(i, show)) state().appendToDisplay(i);
    } else {
        PickListFilterContext c;
        c.showDeleted = g.showDeleted != 0;
        // Set while openGroupBox runs to assign records, when conditions are not to be offered as
        // groups.
        c.hideConditions = hideConditions_;
        // The date is taken once before the loop, so one pass judges all records by the same day,
        // even around midnight.
        c.now = dateOfDateTime(programClock().now());
        c.matchesSearch = [this](int i) { return compareAllStrings(i); };
        c.isShow = show;
        for (int i = 0; i < n; ++i)
            if (pickListPasses(*listStore_, i, aktFilter(), c)) state().appendToDisplay(i);
    }
    state().endDisplay();
}

// ---- Records

void ClListbox::editNameOfLastRow()
{
    // Takes the last displayed row, and so counts on the entry just made being shown last. An
    // empty display has nothing to edit.
    const int row = numberOfRows() - 1;
    if (row < 0) return;
    markRow(row, false);
    scrollToButtom();
    const auto& cols = columns();
    // Editing starts in the first editable Name column. If there is none, the row is merely
    // marked.
    for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c].ident == QLatin1String("Name") && view() && model() && shouldEdit(cols[c], row)) {
            const QModelIndex index = model()->index(row, int(c));
            view()->setCurrentIndex(index);
            view()->edit(index);
            return;
        }
}

void ClListbox::newEntry()
{
    // A search still active could hide the new record, which does not contain the text searched
    // for; editNameOfLastRow would then open the name of another one.
    searchField()->clear();
    state().setSearchString(QString());
    aktDic_ = session_.newRecord();
    if (aktDic_.isNull()) return;
    calcDisp(0);
    editNameOfLastRow();
}

void ClListbox::duplizieren()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty()) return;
    // Of several selected rows only the first is copied.
    const Value copy = session_.duplicate(storeIndexOfRow(rows.front()));
    if (copy.isNull()) return;
    aktDic_ = copy;
    calcDisp(0);
    editNameOfLastRow();
}

void ClListbox::deleteEntry()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || !askDelete(long(rows.size()))) return;
    // All rows are turned into store indices before anything is deleted, since a deletion can
    // shift both.
    std::vector<int> indices;
    for (int row : rows) indices.push_back(storeIndexOfRow(row));
    // The hard deletion needs a master user and the Alt key, or the optionKey state in its place.
    const bool hard = g.master && (uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier));
    if (session_.deleteRecords(indices, minEntrys(), hard, showNameKey()) > 0) calcDisp(0);
}

void ClListbox::editEntry()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || !conditionEditor_) return;
    const int i = storeIndexOfRow(rows.front());
    Dict group = listStore_->dict(i);
    // Only a condition is edited here, and only the first selected row counts; for another kind of
    // record the method ends without a rebuild.
    if (!dicBool(group, KEY("GroupCondition"))) return;
    if (conditionEditor_->open(group)) {
        // The record and the session are marked as changed only when the editor was confirmed; the
        // display is rebuilt in either case.
        listStore_->setChanged(i);
        session_.noteChanged();
    }
    calcDisp(0);
}

void ClListbox::singleClick()
{
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1) return;
    const Dict r = listStore_->dict(storeIndexOfRow(rows.front()));
    // Clicking a combination shows its groups as states in this same list. Mixed is allowed first,
    // since the states shown may include it.
    if (!dicBool(r, KEY("Combination"))) return;
    useMixedState(true);
    showCombination(*listStore_, r);
    // The combination's mode is looked up by item data; an unknown mode leaves the popup as it is.
    const int m = filterModePopup_->findData(qlonglong(dicLong(r, KEY("CombiMode"))));
    if (m >= 0) filterModePopup_->setCurrentIndex(m);
    // The row is noted before the rebuild and marked again after it, so that the clicked
    // combination stays selected.
    const int row = rows.front();
    calcDisp(0);
    markRow(row, false);
}

// ---- Opening and closing

int64_t ClListbox::openListbox(const Array& array)
{
    const bool modal = !noModal();
    session_.open(array, modal);
    if (!noSort() && tableView()) {
        // The order shown by the header's indicator is applied again to the records just opened. A
        // section outside the columns, such as -1 for none, leaves them in the order given.
        const QHeaderView* header = tableView()->horizontalHeader();
        const int section = header->sortIndicatorSection();
        if (section >= 0 && section < int(columns().size()))
            sortByColumn(*listStore_, SortSetting{columns()[size_t(section)].ident,
                                                  header->sortIndicatorOrder() == Qt::AscendingOrder});
    }
    calcDisp(1);
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    show();
    raise();
    activateWindow();
    if (editLastName_) {
        // The wish counts for one opening, so it is cleared before it is carried out.
        editLastName_ = false;
        editNameOfLastRow();
    }
    if (modal) {
        logMessage(fmt(QStringLiteral("Modale Listbox %@ Start"), modalName()));
        beginModal();
        prompter().runModal(*this);
    }
    // After a modal run this is 0 from ok() or 1 from cancel(). An ordinary window returns at
    // once, and the value then says nothing about this opening.
    return exitButton_;
}

int64_t ClListbox::filterMode() const { return filterModePopup_->currentData().toLongLong(); }

void ClListbox::endCellEditing()
{
    // An editor still open gives its text to the record before the list closes.
    QWidget* focus = QApplication::focusWidget();
    // A focused widget inside the table, other than the table or its viewport, is taken for an
    // open cell editor. Moving the focus away makes Qt's standard delegate commit its text.
    if (view() && focus && view()->isAncestorOf(focus) && focus != view() && focus != view()->viewport()) view()->setFocus();
}

void ClListbox::ok()
{
    // Comes before session_.ok(), so that the last typed cell is part of what is confirmed.
    endCellEditing();
    Dict filter = baseDic();
    dicSetLong(filter, KEY("GroupFiltMode"), filterMode());
    session_.ok();
    // The answer has to be set before closeListbox, which ends the modal run that openListbox is
    // waiting in.
    exitButton_ = 0;
    uiState().lastButton = 0;
    closeListbox();
}

void ClListbox::cancel()
{
    // The open editor is finished before the session is cancelled; otherwise its text could still
    // arrive after the cancelling.
    endCellEditing();
    session_.cancel();
    exitButton_ = 1;
    uiState().lastButton = 1;
    closeListbox();
}

void ClListbox::closeListbox()
{
    if (!session_.isOpen()) return;
    // A session with a copy is a modal one. This is asked while the session is still open, because
    // the answer is needed after close().
    const bool modal = session_.hasCopy();
    session_.close();
    hide();
    if (modal && !modalEnded()) {
        endModal();
        logMessage(fmt(QStringLiteral("Modale Listbox %@ Ende"), modalName()));
        g.lastActivity_ms = msClock();
    }
}

void ClListbox::closeBox()
{
    // A modal list's close box is Cancel; an ordinary window just closes.
    if (!session_.isOpen()) return;
    if (session_.hasCopy()) cancel();
    else closeListbox();
}

void ClListbox::closeEvent(QCloseEvent* event)
{
    if (!windowShouldClose()) {
        event->ignore();
        return;
    }
    // If ok() or cancel() has already closed the session, closeBox finds nothing open and does
    // nothing.
    closeBox();
    event->accept();
}

// ---- Groups

void ClListbox::useMixedState(bool on)
{
    // Decides whether cells have three states, whether SetAllMixed is enabled and what
    // setCellValue does with a negative value. Records already at -1 are not changed here.
    mixedState_ = on;
    validateToolbar();
    redrawTable();
}

void ClListbox::clearAllActive(const Array& groups)
{
    // Another array is put into the store first; when it is the store's own, as from
    // setNoneActive, the data stays in place.
    if (!listStore_->data().sameAs(groups)) listStore_->setData(groups);
    ::clearAllActive(*listStore_);
    redrawTable();
}

void ClListbox::setAllActive()
{
    ::setAllActive(*listStore_, 1);
    redrawTable();
}

void ClListbox::setAllMixed()
{
    ::setAllActive(*listStore_, -1);
    redrawTable();
}

void ClListbox::setNoneActive() { clearAllActive(listStore_->data()); }

void ClListbox::changePreset()
{
    Dict filter = baseDic();
    setPreset(filter, *listStore_, presetCheck_->isChecked());
    setListChanged(true);
}

// These methods pass on to free functions of the same names; without the leading :: they would
// find the methods themselves. They do not redraw the table, unlike the methods above that set all
// states.
void ClListbox::setIndexSet(const IndexSet& links, bool neg) { ::setIndexSet(*listStore_, links, neg); }
void ClListbox::add1State(Link link) { ::add1State(*listStore_, link); }
void ClListbox::setActivState(Link link, bool neg) { ::setActivState(*listStore_, link, neg); }
void ClListbox::calcState(int64_t n) { ::calcState(*listStore_, n); }
IndexSet ClListbox::getIndexSet(bool neg) const { return ::getIndexSet(*listStore_, neg); }

void ClListbox::newCombination()
{
    aktDic_ = listStore_->addListEntry(nullptr, true);
    if (aktDic_.isNull()) return;
    Dict c = aktDic_.toDict();
    // The combination is made from the states the groups have in the list at this moment and from
    // the mode chosen in the popup.
    fillCombination(c, *listStore_, filterMode());
    listStore_->setChanged(c);
    session_.noteChanged();
    calcDisp(0);
    editNameOfLastRow();
}

void ClListbox::newCondition()
{
    if (!conditionEditor_) return;
    int at = -1;
    aktDic_ = listStore_->addListEntry(nullptr, true, &at);
    if (aktDic_.isNull()) return;
    Dict c = aktDic_.toDict();
    dicSetBool(c, KEY("GroupCondition"), true);
    // The Link is noted rather than the position, since the position can shift while the condition
    // editor is open; the removal below looks the record up again.
    const Link link = listStore_->linkAt(at);
    if (!conditionEditor_->open(c)) {
        // Cancelled: nothing is left of it (its Link stays used up).
        listStore_->removeAt(listStore_->indexOfLink(link));
        aktDic_ = Value();
        calcDisp(0);
        return;
    }
    // The change is noted only after the confirmation, so a cancelled condition does not reach
    // noteChanged.
    listStore_->setChanged(c);
    session_.noteChanged();
    calcDisp(0);
}

int64_t ClListbox::openGroupBox(bool assign)
{
    // True means that records are being assigned to groups, false that groups are being chosen for
    // a filter. Conditions are hidden for an assignment, as are the mode popup and the preset box,
    // which belong to the filter.
    hideConditions_ = assign;
    filterModePopup_->setVisible(!assign);
    presetCheck_->setVisible(!assign);
    const Dict filter = baseDic();
    // Either kind of preset, positive or negative, is enough for the box to be checked.
    presetCheck_->setChecked(filter.contains(KEY("GroupPosPreset")) || filter.contains(KEY("GroupNegPreset")));
    const int m = filterModePopup_->findData(qlonglong(dicLong(filter, KEY("GroupFiltMode"))));
    // A mode without an item falls back to the first one, in all chosen groups.
    filterModePopup_->setCurrentIndex(m >= 0 ? m : 0);
    if (!assign)
        setWindowTitle(fmt(loc(QStringLiteral("%@Gruppen-Auswahl")), listChanged() ? QStringLiteral("* ") : QString()));
    const int64_t code = openListbox(listStore_->data());
    // Reset after the box, so that later displays of this list include the conditions again.
    hideConditions_ = false;
    return code;
}

void ClListbox::setGroupWithBox(ClBase* recordList, const QString& title)
{
    if (!recordList) return;
    // The marked records are fixed here, before the box opens, and the assignment later works with
    // these indices.
    GroupAssignment assignment(*listStore_, recordList->store(), recordList->state().markedIndices());
    // The states are prepared from the marked records before the box is shown, and the assignment
    // also decides whether mixed is allowed.
    assignment.showCounts();
    useMixedState(assignment.mixedAllowed());
    setWindowTitle(title);
    // On Cancel nothing is assigned, and the record list is not rebuilt.
    if (openGroupBox(true) != 0) return;
    assignment.apply();
    recordList->calcDisp(0);
}

Link ClListbox::setNewGroup(RecordStore& records, int recordIndex, const QString& key, const QString& name, bool remove)
{
    return ::setNewGroup(*listStore_, records, recordIndex, key, name, remove);
}
