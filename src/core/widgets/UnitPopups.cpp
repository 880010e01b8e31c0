/*
 * Fills the VAT and currency combo boxes; a null box is ignored.
 */
#include "core/widgets/UnitPopups.h"

#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Currency.h"
#include "core/units/DecimalText.h"

#include <QComboBox>

namespace {
const char* actionHolderName = "vatPopupAction";
}

void fillVatPopup(QComboBox* popup, std::function<void(int slot)> action)
{
    if (!popup) return;
    // The earlier action goes with its holder, so that an action never fires twice.
    delete popup->findChild<QObject*>(QLatin1String(actionHolderName), Qt::FindDirectChildrenOnly);
    popup->clear();
    // Rates are hundredths of a percent: 700 / 100.0 is 7, padded to two places by %2g.
    for (int i = 0; i < 7; ++i)
        popup->addItem(localizeDecimal(fmt(QStringLiteral("%2g%% Mwst"), tavo.mwst[i] / 100.0)), i);
    if (!action) return;
    auto* holder = new QObject(popup);
    holder->setObjectName(QLatin1String(actionHolderName));
    // The holder is the connection's context, so deleting it on the next fill disconnects this
    // action. The signal activated comes from a user's choice, not from setCurrentIndex.
    QObject::connect(popup, &QComboBox::activated, holder, [popup, action](int index) {
        action(popup->itemData(index).toInt());
    });
}

void fillCurrencyPopup(QComboBox* popup, int flag)
{
    if (!popup) return;
    while (popup->count() < 2) popup->addItem(QString());
    // Index and flag run opposite ways: flag 1 is item 0, flag 0 is item 1.
    popup->setItemText(0, currencySymbol(1));
    popup->setItemText(1, currencySymbol(0));
    popup->setCurrentIndex(flag ? 0 : 1);
}
