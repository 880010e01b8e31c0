// The presentation side of the list window: toolbar, header sort, column
// settings and colours, record colours, font and row height, drag
// reordering and the record dump.
#include "framework/widgets/ClBase.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/widgets/ToolbarItems.h"
#include "framework/list/ColumnSettings.h"
#include "framework/list/DragPayload.h"
#include "framework/list/ListFont.h"
#include "framework/list/RecordDump.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/ColumnChooser.h"
#include "framework/widgets/RecordDumpWindow.h"
#include "framework/widgets/RecordTableModel.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {
// Holds the counter up for one scope, so an early return lowers it again. A count, unlike a flag,
// allows nesting: two guards take it from 0 to 2, and the inner one's end leaves 1, still held. It
// keeps a reference, so the counter must outlive the guard.
struct RecalcGuard {
    explicit RecalcGuard(int& n) : n_(n) { ++n_; }
    ~RecalcGuard() { --n_; }
    int& n_;
};

QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback, QStyle::StandardPixmap none)
{
    // When the fallback equals the marker for no picture, the style is not asked, and the icon
    // stays empty if the theme has none.
    if (fallback == none) return QIcon::fromTheme(QString::fromLatin1(name));
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// The one colour and font panel of the program, as the desktop has one of each.
QPointer<QColorDialog>& colorDialog()
{
    // The dialog deletes itself when closed; the QPointer then turns null, which tells colorPanel
    // to create a new one.
    static QPointer<QColorDialog> d;
    return d;
}
QPointer<QFontDialog>& fontDialog()
{
    static QPointer<QFontDialog> d;
    return d;
}

QString toolbarSettingKey(const QString& moduleName) { return moduleName + QStringLiteral("ToolbarItems"); }
} // namespace

// ---- Toolbar

void ClBase::iniToolbar()
{
    // The items must exist before setToolbarItems, which looks each one up by its identifier and
    // skips those it does not find.
    buildToolbarItems();
    const QVariant stored = userDefaults().value(toolbarSettingKey(modulName()));
    // The test is whether a value was stored, not whether it is empty: a user who switched every
    // item off does not get the defaults back.
    setToolbarItems(stored.isValid() ? stored.toStringList() : toolbarDefaultItemIdentifiers());
    // The user chooses the items on the toolbar's context menu; the choice is kept.
    toolbar_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(toolbar_, &QToolBar::customContextMenuRequested, this, [this](const QPoint& p) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString& id : toolbarAllowedItemIdentifiers()) {
            QWidgetAction* item = toolbarItems().item(id);
            if (!item) continue;
            QAction* a = menu->addAction(item->text());
            a->setCheckable(true);
            a->setChecked(shownItems_.contains(id));
            // Connected after setChecked, so filling in the initial state does not count as a
            // choice by the user.
            connect(a, &QAction::toggled, this, [this, id](bool on) {
                QStringList ids;
                // The list is rebuilt in the allowed order, with the toggled item taking its new
                // state and the others their present one. With New, Edit and Delete shown,
                // switching Duplicate on gives New, Edit, Duplicate, Delete, not Duplicate at the
                // end.
                for (const QString& allowed : toolbarAllowedItemIdentifiers())
                    if (allowed == id ? on : shownItems_.contains(allowed)) ids << allowed;
                setToolbarItems(ids);
                userDefaults().setValue(toolbarSettingKey(modulName()), ids);
            });
        }
        menu->popup(toolbar_->mapToGlobal(p));
    });
}

void ClBase::makeImageItems(std::initializer_list<ToolbarImageItem> items)
{
    for (const ToolbarImageItem& t : items) {
        // The entries of the initializer list end with the caller's statement, so the callback is
        // copied and the toolbar item holds its own.
        auto action = t.action;
        makeToolbarItem(toolbarItems(), QString::fromLatin1(t.id), loc(QString::fromUtf8(t.label)),
                        loc(QString::fromUtf8(t.tip)), this, toolbarImage(themeIcon(t.icon, t.fallback, noPicture)),
                        [action](QObject*) { action(); }, nullptr);
    }
}

void ClBase::buildToolbarItems()
{
    // The lambdas call virtual commands such as newEntry and print through this, so a click
    // reaches the module's override although the items are built in the base.
    makeImageItems({
        {"New", "New", "New Entry (also with Help/Insert key or Ctrl + N", "list-add", QStyle::SP_FileIcon,
         [this] { newEntry(); }},
        {"Edit", "Edit", "Edit marked Entry (also with Return key)", "document-properties", noPicture,
         [this] { editEntry(); }},
        {"Duplicate", "Duplicate", "Duplicate marked Entry", "edit-copy", noPicture, [this] { duplizieren(); }},
        {"Delete", "Delete", "Delete marked Entry (also with Delete key or ⌘⌫)", "edit-delete",
         QStyle::SP_TrashIcon, [this] { deleteEntry(); }},
        {"Color", "Farbe", "Farbe einstellen", "preferences-desktop-theme", noPicture, [this] { colorPanel(); }},
        {"Font", "Schrift", "Schrift einstellen", "preferences-desktop-font", noPicture, [this] { fontPanel(); }},
        {"Print", "Drucken", "Liste drucken", "document-print", noPicture, [this] { print(); }},
    });
    // This and the next two items wrap widgets the window owns already, so the pop-up, the
    // function button and the search field must have been created before. They carry no action of
    // their own.
    makeToolbarItem(toolbarItems(), QStringLiteral("FilterPopup"), loc(QStringLiteral("Filter")),
                    loc(QStringLiteral("Filter the list")), this, toolbarView(filterPopup_), UiAction(), nullptr);
    makeToolbarItem(toolbarItems(), QStringLiteral("ActionMenu"), loc(QStringLiteral("Action")),
                    loc(QStringLiteral("More Functions")), this, toolbarView(functionPopup_), UiAction(), nullptr);
    makeToolbarItem(toolbarItems(), QStringLiteral("Searchfield"), loc(QStringLiteral("Search")),
                    loc(QStringLiteral("Filter the list")), this, toolbarView(searchField_), UiAction(), nullptr);
}

QStringList ClBase::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),     QStringLiteral("Edit"),     QStringLiteral("Delete"),
            QStringLiteral("FilterPopup"), QStringLiteral("ActionMenu"), QStringLiteral("Searchfield"),
            QStringLiteral("Font"),    QStringLiteral("Color"),    QStringLiteral("Print")};
}

QStringList ClBase::toolbarAllowedItemIdentifiers()
{
    QStringList ids = toolbarDefaultItemIdentifiers();
    // Index 2 puts Duplicate between Edit and Delete of the base defaults. A module whose defaults
    // name it already keeps its own place for it.
    if (!ids.contains(QStringLiteral("Duplicate"))) ids.insert(2, QStringLiteral("Duplicate"));
    return ids;
}

void ClBase::setToolbarItems(const QStringList& identifiers)
{
    // Clearing takes the actions off the bar without deleting them, so the same items can be
    // placed again below.
    toolbar_->clear();
    shownItems_.clear();
    for (const QString& id : identifiers) {
        QWidgetAction* item = toolbarItem(id);
        // Unknown and repeated identifiers are dropped, so shownItems_ names exactly what stands
        // on the bar, in its order.
        if (!item || shownItems_.contains(id)) continue;
        addToolbarItem(toolbar_, item);
        shownItems_ << id;
    }
    validateToolbar();
}

bool ClBase::validateToolbarItem(const QString& identifier)
{
    if (identifier == QLatin1String("Edit") || identifier == QLatin1String("Delete")
        || identifier == QLatin1String("Duplicate"))
        return !selectedRows().empty();
    if (identifier == QLatin1String("Print")) return printsList();
    return true;
}

void ClBase::validateToolbar()
{
    if (!toolbarItems_) return;
    // Items that are not on the bar are validated too. The answer comes from the virtual hook, so
    // a module's own rules apply here.
    for (const QString& id : toolbarItems_->identifiers())
        if (QWidgetAction* item = toolbarItems_->item(id)) item->setEnabled(validateToolbarItem(id));
}

// ---- Header sort

void ClBase::sortRequested(int column, bool ascending)
{
    // A column number outside the list is ignored; the check must come before the cast to size_t,
    // which would turn -1 into a huge index.
    if (column < 0 || column >= int(columns_.size())) return;
    sortColumn(columns_[size_t(column)], ascending);
}

void ClBase::sortColumn(const ListColumn& column, bool ascending)
{
    if (store_->hasFixedRecords()) return;
    RecalcGuard guard(recalcGuard_);
    // The marks are saved before the sort, while the displayed rows still match the store's order;
    // calcDisp then turns them back into the selection.
    saveMarks();
    const SortSetting sort{column.ident, ascending};
    // When the store was not sorted, neither the setting nor the display changes.
    if (!sortByColumn(*store_, sort)) return;
    sortChanged(sort);
    calcDisp(1);
}

void ClBase::setColumnSort(const Dict& dic)
{
    if (!tableview_ || dic.isEmpty()) return;
    const SortSetting sort = sortSetting(dic);
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].ident == sort.key) {
            // Only the arrow in the header is moved here, no record is sorted. Setting it makes
            // the header send its sort signal, as a click does, so its signals are blocked
            // meanwhile.
            const QSignalBlocker block(tableview_->horizontalHeader());
            tableview_->horizontalHeader()->setSortIndicator(int(i), sort.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
}

// ---- Columns

Array ClBase::fillColumnArray()
{
    std::vector<ViewColumn> view;
    for (size_t i = 0; i < columns_.size(); ++i) {
        // The position in columns_ is also the table's column number, so i serves both. A list
        // without a table has only the column's own flag to go by.
        const bool shown = tableview_ ? !tableview_->isColumnHidden(int(i)) && columns_[i].visible : columns_[i].visible;
        view.push_back(ViewColumn{columns_[i].ident, columns_[i].title, shown});
    }
    // The leading :: is needed: inside this method the plain name would find the member function
    // and not the free one.
    return ::fillColumnArray(modulName(), view, g.debug != 0);
}

void ClBase::setColumn(const Array& columnArray)
{
    for (const ColumnLayout& c : columnLayout(columnArray)) {
        for (size_t i = 0; i < columns_.size(); ++i) {
            // Columns are matched by identifier, not by position. An entry for an unknown column
            // has no effect, and a column the array does not name keeps its title and its state.
            if (columns_[i].ident != c.ident) continue;
            if (!c.title.isEmpty()) columns_[i].title = c.title;
            if (tableview_) tableview_->setColumnHidden(int(i), !c.shown);
        }
    }
    refreshColumnColors(columnArray);
    // The last section is the count less one, so five columns give 0 to 4; the lower bound keeps
    // it from becoming -1 when there are none.
    if (model_) emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, int(columns_.size()) - 1));
    redrawTable();
}

void ClBase::refreshColumnColors(const Array& columnArray)
{
    for (ListColumn& c : columns_) {
        const auto color = columnColor(columnArray, c.ident);
        // A column without a stored colour gets an invalid QColor, which also removes a colour it
        // had before.
        c.background = color ? QColor::fromRgbF(color->red, color->green, color->blue, color->alpha) : QColor();
    }
}

void ClBase::manageColumns()
{
    Array columnArray = fillColumnArray();
    // The chooser works on this array, and its changes reach the list only when it answers true.
    if (columnChooser().chooseColumns(this, modulName(), columnArray)) setColumn(columnArray);
}

void ClBase::clearColumnColor()
{
    Array columnArray = prefArray(columnArrayKey(modulName()));
    // With the Option key held all column settings are reset after a question; otherwise only the
    // colours go, and titles and visibility stay.
    if (optionHeld()) {
        if (askBox(loc(QStringLiteral("Alle Spatlten-Einstellungen löschen?")), QStringLiteral("Abbrechen"), QString(),
                   QStringLiteral("Löschen"), BoxAnswer::First)
            != BoxAnswer::Last)
            return;
        columnArray.clear();
        // The table's columns go back to their built-in visibility first, because fillColumnArray
        // reads the hidden state from the table. The pointer difference gives the column number: 2
        // for the third column.
        for (ListColumn& c : columns_)
            if (tableview_) tableview_->setColumnHidden(int(&c - columns_.data()), !c.visible);
        setColumn(fillColumnArray());
        return;
    }
    clearColumnColors(columnArray);
    refreshColumnColors(columnArray);
    if (model_) model_->reload();
    // After the reload the selection is set again from the marks.
    restoreMarks();
}

// ---- Colours of records, font and rows

void ClBase::colorPanel()
{
    if (optionHeld()) {
        resetColor();
        return;
    }
    if (!colorDialog()) {
        colorDialog() = new QColorDialog;
        colorDialog()->setAttribute(Qt::WA_DeleteOnClose);
        colorDialog()->setWindowTitle(QStringLiteral("Farbe"));
    }
    QColorDialog* d = colorDialog();
    // All list windows share the one dialog. Dropping the earlier connections lets the colour
    // reach only the list that opened the panel last; without it, each list that had used the
    // panel would be coloured too.
    d->disconnect(SIGNAL(colorSelected(QColor)));
    connect(d, &QColorDialog::colorSelected, this, [this](const QColor& c) { changeColor(c); });
    d->show();
    d->raise();
}

void ClBase::resetColor()
{
    if (askBox(QStringLiteral("Farbe für alle markierten Datensätze löschen?"), QStringLiteral("Abbrechen"), QString(),
               QStringLiteral("Löschen"), BoxAnswer::First)
        == BoxAnswer::Last)
        changeColor(QColor());
}

void ClBase::changeColor(const QColor& color)
{
    for (int row : selectedRows()) {
        // The selection counts displayed rows while the store counts records, so the row is
        // translated before the store is used.
        const int index = disp().indexAt(row);
        Dict r = store_->dict(index);
        // The parts are stored as fractions from 0 to 1, so opaque red becomes 1, 0, 0, 1. Without
        // a valid colour the key is removed, not set to an empty value.
        if (color.isValid())
            r.set(KEY("Color"), Value(Color{float(color.redF()), float(color.greenF()), float(color.blueF()),
                                            float(color.alphaF())}));
        else
            r.remove(KEY("Color"));
        store_->setChanged(index);
    }
    redrawTable();
}

void ClBase::fontPanel()
{
    // The Option key leads to the record dump only when g.master is set as well; otherwise it
    // makes no difference and the font panel opens.
    if (optionHeld() && g.master) {
        xmlOut();
        return;
    }
    if (!tableview_) return;
    if (!fontDialog()) {
        fontDialog() = new QFontDialog;
        fontDialog()->setAttribute(Qt::WA_DeleteOnClose);
        fontDialog()->setWindowTitle(QStringLiteral("Schrift"));
    }
    QFontDialog* d = fontDialog();
    d->disconnect(SIGNAL(fontSelected(QFont)));
    d->setCurrentFont(tableview_->font());
    // The window is the connection's context, so the connection ends with it, even though the
    // shared dialog has no parent and may stay open longer.
    connect(d, &QFontDialog::fontSelected, this, [this](const QFont& f) {
        if (tableview_) tableview_->changeFont(f);
    });
    d->show();
    d->raise();
}

void ClBase::setRowLines(int64_t lines)
{
    if (!tableview_) return;
    // The line count is kept under the table's autosave name, and it is stored before the font is
    // set anew and the list displayed from row 0.
    storeListRowLines(tableview_->autosaveName, lines);
    tableview_->setListFont();
    calcDisp(1);
}

// ---- Drag reordering

bool ClBase::rowsMovable() const { return dragsRegistered_ && !noMove_; }

// A list can let rows out without letting them move: with dragsOut_ set and noMove_ on, rows are
// draggable but not movable.
bool ClBase::rowsDraggable() const { return rowsMovable() || dragsOut_; }

Link ClBase::linkOfRow(int row) { return store_->linkAt(disp().indexAt(row)); }

QString ClBase::dragType() const { return recordDragType(modulName()); }

bool ClBase::acceptDrop(const std::vector<Link>& links, int row)
{
    if (!dropAllowed()) return false;
    // Only a store of dictionaries is reordered here. For other stores the module's hook moves the
    // records, and its answer is the result; no display pass follows in this branch.
    auto* dicts = dynamic_cast<DictStore*>(store_);
    if (!dicts) {
        RecalcGuard guard(recalcGuard_);
        return dropFixedRecords(links, row);
    }
    RecalcGuard guard(recalcGuard_);
    // The target is taken as a Link before anything moves, since row numbers shift during the
    // move. A row of -1 gives 0, for a drop at the end.
    const Link before = row >= 0 ? linkOfRow(row) : 0;
    // The links that come back are those the store did not find. Each raises a message, but the
    // drop still counts as done and the list is shown again.
    for (Link missing : dicts->moveBlockBefore(links, before)) {
        Q_UNUSED(missing);
        errBox(QStringLiteral("Listbox acceptDrop: [data indexOfObjectIdenticalTo:dic] == NSNotFound"));
    }
    // Mode 0 scrolls neither to the first nor to the last row, so the user stays near the place of
    // the drop.
    calcDisp(0);
    return true;
}

// ---- Record dump

int ClBase::xmlOut()
{
    std::vector<Dict> records;
    const std::vector<int> rows = selectedRows();
    // The records are collected in ascending row order, that is as displayed and not as stored. An
    // empty selection is not stopped: the window then opens with a count of 0 in its title.
    for (int row : rows) records.push_back(store_->dict(disp().indexAt(row)));
    RecordDump dump;
    const QString text = dump.dump(records, modulName());
    // The title joins the row count and the module name, so three rows of a module named "Test"
    // give "3 Test.xml". The cast gives the count the 64-bit type passed for %ld.
    showRecordDump(fmt(QStringLiteral("%ld %@.xml"), int64_t(rows.size()), modulName()), text);
    return 1;
}
