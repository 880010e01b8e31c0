#pragma once
#include "framework/list/ListColumn.h"
#include "framework/list/ListSort.h"
#include "framework/list/ListState.h"
#include "framework/widgets/ClMyWindow.h"
#include "framework/widgets/ListController.h"
#include "core/values/Values.h"

#include <QList>
#include <QPointer>
#include <QStyle>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

class ClOutlineView;
class QAbstractItemView;
class QAction;
class ClTableView;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QToolBar;
class QToolButton;
class RecordCells;
class RecordListCells;
class RecordStore;
class RecordTableModel;
class ToolbarItemSet;
class QWidgetAction;

// The list window every record list of the program stands on: it shows a
// store's records through its display list (ListState) in a table, keeps the
// selection in the records' marks, and owns the filter pop-up, the search
// field, the info line, the toolbar, the column settings, header sorting and
// drag reordering. A module list subclasses it: it adds its columns and
// filter items in its constructor, hands over the cells of its own columns
// (setCells), and overrides the protected hooks it needs: fillDisp (the
// display pass of calcDisp), prepareFilter, infoLine, didAwake, the toolbar's
// items, the cells' editing, ... The commands a view, a menu or another
// window sends (newEntry, editEntry, takeEntry, deleteEntry, duplizieren, ...)
// are public. Its widgets are its own: tests find them by object name
// ("searchField", "filterPopup", "markInfo", "functionPopup", "contextMenu",
// "progressIndicator", "tableview").
class ClBase : public ClMyWindow, public ListController {
    Q_OBJECT
public:
    explicit ClBase(RecordStore& store, QWidget* parent = nullptr);
    ~ClBase() override;

    // ---- Views
    // The table (none for a list shown as an outline), the view shown, its model.
    ClTableView* tableView() const { return tableview_; }
    // The cell of that row and column (by identifier) goes back into editing
    // once the current event is done (after a refused value).
    void editCellAgain(int row, const QString& ident);
    QAbstractItemView* view() const;
    RecordTableModel* model() const { return model_; }
    // A toolbar item by its identifier ("New", "Edit", "Searchfield", ...), or none.
    QWidgetAction* toolbarItem(const QString& identifier) const;

    // ---- Data
    RecordStore& store() const { return *store_; }
    ListState& state() { return *state_; }
    const ListState& state() const { return *state_; }
    const DisplayList& disp() const { return state_->disp(); }
    const QString& modulName() const;
    const QString& searchstring() const { return state_->searchString(); }
    int64_t aktFilter() const { return state_->aktFilter(); }
    void setAktFilter(int64_t n) { state_->setAktFilter(n); }
    int64_t filter() const { return aktFilter(); }
    const Dict& baseDic() const { return state_->baseDic(); }
    void setBaseDic(const Dict& d) { state_->setBaseDic(d); }
    const Array& groupArray() const { return state_->groupArray(); }
    void setGroupArray(const Array& a) { state_->setGroupArray(a); }
    int64_t groupMenuPos() const { return state_->groupMenuPos(); }
    void setGroupMenuPos(int64_t p) { state_->setGroupMenuPos(p); }
    bool listChanged() const;
    void setListChanged(bool changed);
    bool listboxIsOpen() const;
    // The pick list's own non-modal flag: an open non-modal list does not hold back sync.
    bool noModal() const;
    void setNoModal(bool on);
    bool setDeleteFlag() const;
    bool syncOrder() const;
    int64_t sortTimer() const;
    void setSortTimer(int64_t ms);

    // ---- Set-up
    // A module's tables of its columns and filter items (texts in UTF-8).
    struct ColumnEntry {
        const char* ident;
        const char* title;
        bool visible;
        int width;
    };
    struct FilterEntry {
        const char* title;
        int64_t tag;
    };
    // The columns of the list; before awakeFromNib.
    void addColumn(const QString& ident, const QString& title, bool visible = true, int width = 0);
    // The column of that identifier shows its flag as a check box.
    void setColumnCheckBox(const QString& ident);
    void addColumns(std::span<const ColumnEntry> entries);
    const std::vector<ListColumn>& columns() const { return columns_; }
    // A filter item of the pop-up with its filter number; before awakeFromNib.
    void addFilterItem(const QString& title, int64_t tag);
    void addFilterItems(std::span<const FilterEntry> entries);
    // The rows can be dragged to another place (lists with a manual order),
    // unless the list keeps its rows where they are (noMove).
    void registerForDrags();
    void setNoMove(bool on) { noMove_ = on; }
    // The rows can be dragged out to other windows (as their Links), while the
    // list keeps its own order; before awakeFromNib.
    void registerForDragsOut() { dragsOut_ = true; }
    // Builds the window once: table, toolbar, the columns as the settings have them; then didAwake.
    void awakeFromNib();

    // ---- Toolbar
    // Which items the toolbar shows (the user's choice, kept by module name).
    void setToolbarItems(const QStringList& identifiers);
    QStringList shownToolbarItems() const { return shownItems_; }

    // ---- Display
    int numberOfRows() const;
    // A display pass: the module fills the display list (fillDisp), then the
    // marks go back into the selection, the table is reloaded, the info line
    // shown and the table scrolled (1: row 0, 2: the last row).
    void calcDisp(int mode);
    void redrawTable();
    void scrollToButtom();
    void scrollToTop(int row);
    Q_INVOKABLE void showInfoline();
    void showProgressIndicator(bool on);
    // The selected rows, ascending.
    std::vector<int> selectedRows() const;

    // ---- Filters and search
    void filter_all() override;
    void searchFilter();
    void setFilter(int64_t tag);
    void setFilterMenu(bool apply);
    // Applies a filter number: the module prepares it (prepareFilter; a
    // cancelled chooser keeps the filter in force), then the list shows it.
    void changeFilter(int64_t filterNumber);
    bool characterKey(char16_t character, bool command) override;
    static bool compareConditionDouble(int64_t op, double comp, double val);

    // ---- Marks
    void markRow(int row, bool extend);
    void unmarkRow(int row);
    void markRowMark(int row, bool mark);
    void unmarkAllRows();
    void markOneEntry(int index);

    // ---- Records
    void setChanged(const Dict& record);
    Value addListEntry(const Dict* templ, bool reset);
    Value dic4sortLink(Link link, int* index = nullptr) const;

    // ---- Commands (nothing in the base)
    void singleClick() override {}
    void doubleClick(int row) override;
    void newEntry() override {}
    void editEntry() override {}
    void takeEntry() override {}
    void deleteEntry() override {}
    virtual void duplizieren() {}
    void print() override {}

    // ---- Sorting, columns, colours, fonts
    // A header click: the module's sort (sortColumn), then the list shows it.
    void sortRequested(int column, bool ascending) final;
    void setColumnSort(const Dict& dic);
    Array fillColumnArray();
    void setColumn(const Array& columnArray);
    void manageColumns();
    void clearColumnColor();
    void colorPanel();
    void resetColor();
    // The colour panel chose a colour (invalid: none) for the selected rows; a list may colour otherwise.
    virtual void changeColor(const QColor& color);
    void fontPanel();
    void setRowLines(int64_t lines);
    // The tagged text of the selected records in a text window; answers 1.
    int xmlOut();

    // ---- Drag reordering
    bool rowsMovable() const final;
    bool rowsDraggable() const final;
    Link linkOfRow(int row) final;
    bool acceptDrop(const std::vector<Link>& links, int row) final;
    QString dragType() const final;

protected:
    // ---- The module's part of the window
    QLineEdit* searchField() const { return searchField_; }
    QComboBox* filterPopup() const { return filterPopup_; }
    QLabel* markInfo() const { return markInfo_; }
    QMenu* contextMenu() const { return contextMenu_; }
    QToolBar* toolbar() const { return toolbar_; }
    ToolbarItemSet& toolbarItems();
    // An outline instead of the table; before awakeFromNib.
    void useOutlineView(ClOutlineView* view) { outlineView_ = view; }
    // The key that names a record in messages; empty: "Name".
    const QString& showNameKey() const { return showNameKey_; }
    void setShowNameKey(const QString& key) { showNameKey_ = key; }
    // The header offers no column menu while the pick list is open; a pick list that keeps its order.
    void setNoHeaderMenu(bool on) { noHeaderMenu_ = on; }
    bool noSort() const { return noSort_; }
    void setNoSort(bool on) { noSort_ = on; }
    // The fewest records a pick list keeps.
    int64_t minEntrys() const { return minEntrys_; }
    void setMinEntrys(int64_t n) { minEntrys_ = n; }
    // A filter is applied without asking its chooser (the choice is set already).
    bool noFilterBox() const { return noFilterBox_; }
    void setNoFilterBox(bool on) { noFilterBox_ = on; }

    // ---- Hooks
    // The window was built (awakeFromNib): the module's menus and controls.
    virtual void didAwake() {}
    // The module's display pass: fills the display list (state()).
    virtual void fillDisp() {}
    // Before a filter number is applied; false when its chooser was cancelled.
    virtual bool prepareFilter(int64_t filterNumber);
    // The text of the info line and the window's title (empty: as it is).
    struct InfoLine {
        QString text;
        QString title;
    };
    virtual InfoLine infoLine();
    virtual void iniToolbar();
    virtual QStringList toolbarDefaultItemIdentifiers();
    virtual QStringList toolbarAllowedItemIdentifiers();
    // Whether an item can be chosen now: "Edit", "Delete" and "Duplicate" need a
    // selection, "Print" a list that prints (printsList).
    virtual bool validateToolbarItem(const QString& identifier);
    void validateToolbar();
    // A list that prints through the list output says so; until then "Print" is disabled.
    virtual bool printsList() const { return false; }
    // The header sort of a column: the store sorts by it and keeps the setting (sortChanged).
    virtual void sortColumn(const ListColumn& column, bool ascending);
    // A header sort took place: keeping it in baseDic is the module's part.
    virtual void sortChanged(const SortSetting&) {}
    // Whether dragged rows may be dropped now.
    virtual bool dropAllowed() { return true; }
    // A list of fixed-size records moves its dragged records itself (before `row`, -1: at the end).
    virtual bool dropFixedRecords(const std::vector<Link>& links, int row)
    {
        (void)links;
        (void)row;
        return false;
    }
    // The condition check of a condition group.
    virtual bool checkCondition(const Dict& record, const Dict& group);

    // ---- Cells
    // The cells of the module's own columns; the slots of the columns are resolved here and as they are added.
    void setCells(RecordCells& cells);
    // Whether a cell can be edited (a check box clicked); none in the base.
    virtual bool shouldEdit(const ListColumn& column, int row);
    // A cell was edited or a check box clicked (1, 0, -1).
    virtual void setCellValue(const ListColumn& column, int row, const QVariant& value);
    // Whether a click may give an "Activ" box its mixed state.
    virtual bool cellCheckTristate(const ListColumn& column, int row);

    // ---- For the module's display pass
    // The search test of a record (by store index).
    bool compareAllStrings(int index) const;
    // The group filter of a filter dictionary and the search; a record that
    // passes is appended to the display list.
    bool calcCondition(int index, const Dict& filter);
    void saveMarks();
    void restoreMarks();

    // ---- What the module lists share
    // A company start gives the module new arrays: the list follows its root
    // dictionary and, when the groups changed, rebuilds the filter pop-up.
    void followStore(const Dict& baseDic, const Array& groups);
    // At a company start: the window opens on the due reminders when there are any.
    void openOnDueReminders(int64_t reminderFilter, const QString& windowName);
    // The row that shows the record at a store index, or -1.
    int rowOfIndex(int index) const;
    // A filter item that only a machine in a network shows ("Nicht synchronisierte").
    void showFilterItemInNetworkOnly(int64_t tag);
    // A command of the context menu; one that needs a selection is enabled only with one.
    QAction* addContextAction(const QString& title, std::function<void()> action, bool needsSelection = true);
    void addSelectionAction(QAction* action);
    void enableSelectionActions();

    // Toolbar items with an image of the desktop's theme (the style's where it has
    // none, or no picture where the style has none that fits: the label then says
    // it); label and tip are keys of the "Localizable" table.
    static constexpr QStyle::StandardPixmap noPicture = QStyle::SP_CustomBase;
    struct ToolbarImageItem {
        const char* id;
        const char* label;
        const char* tip;
        const char* icon;
        QStyle::StandardPixmap fallback;
        std::function<void()> action;
    };
    void makeImageItems(std::initializer_list<ToolbarImageItem> items);

    void keyPressEvent(QKeyEvent* event) override;
    // The Help (Insert) key creates a record at key-up wherever the focus is in the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class RecordListCells;
    void buildToolbarItems();
    void refreshColumnColors(const Array& columnArray);
    void stale();
    bool optionHeld() const;
    void cancelOperation();
    void tableViewSelectionDidChange();

    RecordStore* store_;
    std::unique_ptr<ListState> state_;
    std::unique_ptr<RecordListCells> cells_;
    RecordTableModel* model_ = nullptr;
    ClTableView* tableview_ = nullptr;
    ClOutlineView* outlineView_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    QComboBox* filterPopup_ = nullptr;
    QProgressBar* progressIndicator_ = nullptr;
    QLabel* markInfo_ = nullptr;
    QToolButton* functionPopup_ = nullptr;
    QMenu* contextMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    ToolbarItemSet* toolbarItems_ = nullptr;
    std::vector<ListColumn> columns_;
    QStringList shownItems_;
    Array shownGroups_;  // the group array the filter pop-up was built from
    QList<QAction*> needsSelection_;
    QString showNameKey_;
    int64_t minEntrys_ = 0;
    bool noSaveMarks_ = false;
    bool noMove_ = false;
    bool noHeaderMenu_ = false;
    bool noSort_ = false;
    bool noFilterBox_ = false;
    bool dragsRegistered_ = false;
    bool dragsOut_ = false;
    bool awake_ = false;
    int recalcGuard_ = 0;  // while an operation recalculates itself, a stale list waits for it
    bool inCalcDisp_ = false;
};
