/*
 * Rebuilds a combo box from the calendar list and selects one by title; without access the
 * existing items stay as they are.
 */
#include "contacts/widgets/CalendarPopup.h"

#include "contacts/neighbours/CalendarBridge.h"
#include "core/text/Localizable.h"

#include <QComboBox>

bool fillCalendarPopup(QComboBox* popup, const QString& selected, bool keepFirst)
{
    const std::optional<std::vector<CalendarInfo>> list = calendarBridge().calendars(loc(QStringLiteral("Kalender für Auswahl abfragen")));
    if (!list) {
        popup->setEnabled(false);
        popup->setToolTip(QStringLiteral("Kein Zugriff auf den Kalenderordner"));
        return true;
    }
    popup->setEnabled(true);
    popup->setToolTip(QString());
    const int kept = keepFirst && popup->count() > 0 ? 1 : 0;
    while (popup->count() > kept) popup->removeItem(popup->count() - 1);
    if (kept) popup->setItemData(0, 0);
    int select = 0;
    for (const CalendarInfo& c : *list) {
        // Taken before the item is added, the count equals its index: with a kept first item the
        // calendars get 1, 2, 3, otherwise 0, 1, 2.
        const int tag = popup->count();
        popup->addItem(c.title, tag);
        if (c.color.isValid()) popup->setItemData(tag, c.color, Qt::ForegroundRole);
        if (c.title == selected && select == 0) select = tag;
    }
    // With no calendars and no kept item findData gives -1, which leaves nothing selected.
    popup->setCurrentIndex(popup->findData(select));
    return false;
}
