#pragma once
#include "core/widgets/UiAction.h"

#include <Qt>
#include <cstdint>

class QComboBox;
class QObject;

// Item roles of the program's pop-ups (QComboBox). The tag is the item's data,
// so items added with addItem(text, tag) carry one too.
namespace PopupRole {
constexpr int Tag = Qt::UserRole;
constexpr int Action = Qt::UserRole + 1;
} // namespace PopupRole

// Gives one item its own action. With a target the action runs only while the
// target lives. The popup passes itself as sender, after its selection changed.
void setPopupItemAction(QComboBox* popup, int index, const UiAction& action, QObject* target);

// The item's tag; 0 when it has none or the index is outside.
int64_t popupItemTag(const QComboBox* popup, int index);
