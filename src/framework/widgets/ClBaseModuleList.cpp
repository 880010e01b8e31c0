// What the module lists (persons, articles) share on top of the list window:
// their tables of columns and filters, following the module's arrays at a
// company start, opening on due reminders, and the context menu's commands
// that need a selection.
#include "framework/widgets/ClBase.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/ClApp.h"
#include "framework/list/DueReminders.h"
#include "framework/store/Link.h"
#include "framework/store/RecordStore.h"

#include <QComboBox>
#include <QListView>
#include <QMenu>

// Identifiers are decoded as Latin-1 and titles as UTF-8, so a title may hold umlauts while an
// identifier should stay plain ASCII. Each entry goes through addColumn, so its rule of running
// before awakeFromNib holds here too.
void ClBase::addColumns(std::span<const ColumnEntry> entries)
{
    for (const ColumnEntry& c : entries)
        addColumn(QString::fromLatin1(c.ident), QString::fromUtf8(c.title), c.visible, c.width);
}

void ClBase::addFilterItems(std::span<const FilterEntry> entries)
{
    for (const FilterEntry& f : entries) addFilterItem(QString::fromUtf8(f.title), f.tag);
}

void ClBase::followStore(const Dict& baseDic, const Array& groups)
{
    setBaseDic(baseDic);
    // The root dictionary is followed on every call, but the pop-up is rebuilt only when the
    // groups differ from those it was last built from.
    if (!shownGroups_.sameAs(groups)) {
        shownGroups_ = groups;
        setGroupArray(shownGroups_);
        setFilterMenu(false);
        setColumnSort(baseDic);
    }
}

void ClBase::openOnDueReminders(int64_t reminderFilter, const QString& windowName)
{
    // Without a due reminder neither the filter nor the window is touched. Otherwise the filter is
    // set first, so the window opens on the reminders.
    if (!hasDueReminder(*store_, dateOfDateTime(programClock().now()))) return;
    setFilter(reminderFilter);
    if (clApp) clApp->openWindow(this, windowName);
}

int ClBase::rowOfIndex(int index) const
{
    // Rows and store indices differ: with indices {4, 0, 7}, index 7 gives row 2 and index 5 gives
    // -1, as that record is not displayed.
    const auto& rows = disp().indices();
    for (size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == index) return int(r);
    return -1;
}

void ClBase::showFilterItemInNetworkOnly(int64_t tag)
{
    if (auto* list = qobject_cast<QListView*>(filterPopup_->view())) {
        // The item is looked up by its filter number, and -1 means the pop-up has none. The row is
        // hidden and not removed, so the positions of the other items stay as they are.
        const int item = filterPopup_->findData(QVariant::fromValue(qlonglong(tag)));
        if (item >= 0) list->setRowHidden(item, ownStation() == 0);
    }
}

QAction* ClBase::addContextAction(const QString& title, std::function<void()> action, bool needsSelection)
{
    QAction* a = contextMenu_->addAction(title, this, std::move(action));
    if (needsSelection) addSelectionAction(a);
    return a;
}

void ClBase::addSelectionAction(QAction* action) { needsSelection_ << action; }

void ClBase::enableSelectionActions()
{
    // One selected row is enough to enable all registered actions; the list keeps plain pointers,
    // so an action must outlive its entry there.
    const bool any = !selectedRows().empty();
    for (QAction* a : needsSelection_) a->setEnabled(any);
}
