#pragma once
#include <functional>

class QComboBox;

// The VAT pop-up: one item per slot of the company's VAT table (" 7% Mwst"),
// with the slot 0 to 6 as item data. The action is called with the slot the
// user picks; filling again replaces the earlier action.
void fillVatPopup(QComboBox* popup, std::function<void(int slot)> action);
// Item 0 the first currency's symbol, item 1 the second's; selects item 0 for flag 1, item 1 for 0.
void fillCurrencyPopup(QComboBox* popup, int flag);
