/*
 * Reads and sets a combo box's selection by tag or by index, with -1 for no selection.
 */
#include "core/widgets/PopupSelection.h"

#include "core/widgets/PopupItems.h"

#include <QComboBox>

void selectPopupTag(QComboBox* popup, int64_t tag)
{
    if (!popup) return;
    // The first match wins if a tag occurs twice. Tag 0 also matches items without a tag, because
    // popupItemTag gives 0 for them.
    for (int i = 0; i < popup->count(); ++i)
        if (popupItemTag(popup, i) == tag) {
            popup->setCurrentIndex(i);
            return;
        }
    popup->setCurrentIndex(-1);
}

int64_t popupTag(const QComboBox* popup)
{
    if (!popup || popup->currentIndex() < 0) return -1;
    return popupItemTag(popup, popup->currentIndex());
}

void selectPopupIndex(QComboBox* popup, int index)
{
    if (!popup) return;
    popup->setCurrentIndex(index >= 0 && index < popup->count() ? index : -1);
}

int popupIndex(const QComboBox* popup) { return popup ? popup->currentIndex() : -1; }
