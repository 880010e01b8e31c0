/*
 * Rebuilds the middle of a combo box from records and keeps the items at its start and end.
 * fillPopupFromRecords clears the old middle, then has recordMenuItem work out title, tag, colour
 * and state for each record. Records for which it returns nothing are skipped without leaving a
 * gap.
 */
#include "core/widgets/FillPopup.h"

#include "core/widgets/PopupItems.h"
#include "core/ui/RecordMenuItem.h"

#include <QApplication>
#include <QBrush>
#include <QComboBox>
#include <QStandardItemModel>
#include <algorithm>

void removeMiddlePopupItems(QComboBox* popup, int firstIndex, int keptTail)
{
    if (!popup) return;
    const int first = std::clamp(firstIndex, 0, popup->count());
    // With 10 items, firstIndex 2 and keptTail 3, end is 7 and five items go, each at index 2, as
    // the rest move up. If head and tail overlap, end equals first and nothing is removed.
    const int end = std::max(first, popup->count() - std::max(keptTail, 0));
    for (int i = first; i < end; ++i) popup->removeItem(first);
}

int fillPopupFromRecords(QComboBox* popup, int firstIndex, int keptTail, const Array& records, Key titleKey,
                         const UiAction& action, bool tagByPosition, int64_t linkToMark, QObject* target,
                         int limit, int64_t tagBase)
{
    if (!popup) return -1;
    removeMiddlePopupItems(popup, firstIndex, keptTail);
    const int first = std::clamp(firstIndex, 0, popup->count());
    int used = records.size();
    if (limit > 0) used = std::min(used, limit);
    // Takes the caller's firstIndex, not the clamped one, so tags do not depend on how many items
    // the popup has.
    const RecordMenuRules rules{firstIndex, titleKey, tagByPosition, linkToMark, limit, tagBase};
    auto* model = qobject_cast<QStandardItemModel*>(popup->model());
    int pos = first, marked = -1;
    for (int i = 0; i < used; ++i) {
        const auto item = recordMenuItem(records.at(i), i, rules);
        if (!item) continue;
        popup->insertItem(pos, item->title, QVariant::fromValue<qlonglong>(item->tag));
        if (item->color) {
            popup->setItemData(pos, QBrush(*item->color), Qt::ForegroundRole);
            popup->setItemData(pos, QApplication::font(), Qt::FontRole);
        }
        if (action) setPopupItemAction(popup, pos, action, target);
        if (!item->enabled && model)
            if (QStandardItem* si = model->item(pos)) si->setEnabled(false);
        if (item->marked) {
            popup->setItemData(pos, Qt::Checked, Qt::CheckStateRole);
            // If several records are marked, the last position is returned.
            marked = pos;
        }
        ++pos;
    }
    return marked;
}
