#pragma once
#include <cstdint>

class QComboBox;

// Selecting an item also shows its title in the popup. A tag or index that
// matches no item leaves the popup without a selection.
void selectPopupTag(QComboBox* popup, int64_t tag);
// Tag of the selected item; -1 when nothing is selected.
int64_t popupTag(const QComboBox* popup);
void selectPopupIndex(QComboBox* popup, int index);
// Index of the selected item; -1 when nothing is selected.
int popupIndex(const QComboBox* popup);
