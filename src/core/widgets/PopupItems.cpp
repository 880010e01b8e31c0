/*
 * Gives single items of a combo box actions of their own. Each action is stored in its item's
 * data, and one relay per popup looks up the chosen item and runs what it finds.
 */
#include "core/widgets/PopupItems.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

namespace {
struct PopupItemAction {
    UiAction action;
    QPointer<QObject> target;
    // Tells an action that never had a target from one whose target has been destroyed; the
    // QPointer is null in both cases.
    bool hasTarget = false;
};
} // namespace

Q_DECLARE_METATYPE(PopupItemAction)

namespace {
const char* const relayProperty = "tavolinPopupRelay";

// One connection per popup runs the chosen item's own action.
void installRelay(QComboBox* popup)
{
    // A second connection would run the action twice per choice.
    if (popup->property(relayProperty).toBool()) return;
    popup->setProperty(relayProperty, true);
    // activated comes only from a choice by the user, so setting the index from code runs no
    // action.
    QObject::connect(popup, &QComboBox::activated, popup, [popup](int index) {
        const QVariant v = popup->itemData(index, PopupRole::Action);
        if (!v.canConvert<PopupItemAction>()) return;
        // A copy, so the action survives if it changes or clears the popup's items.
        const PopupItemAction a = v.value<PopupItemAction>();
        if (!a.action || (a.hasTarget && a.target.isNull())) return;
        a.action(popup);
    });
}
} // namespace

void setPopupItemAction(QComboBox* popup, int index, const UiAction& action, QObject* target)
{
    if (!popup || index < 0 || index >= popup->count()) return;
    installRelay(popup);
    PopupItemAction a{action, QPointer<QObject>(target), target != nullptr};
    popup->setItemData(index, QVariant::fromValue(a), PopupRole::Action);
}

int64_t popupItemTag(const QComboBox* popup, int index)
{
    if (!popup || index < 0 || index >= popup->count()) return 0;
    return popup->itemData(index, PopupRole::Tag).toLongLong();
}
