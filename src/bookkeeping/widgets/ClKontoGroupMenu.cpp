/*
 * Offers the account groups as menu items and assigns the marked accounts to the one picked. The
 * accounts are fetched through a callback only at the pick, and a second callback tells the owner
 * to redraw.
 */
#include "bookkeeping/widgets/ClKontoGroupMenu.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/accountlist/KontoCommands.h"
#include "bookkeeping/accountlist/KontoList.h"
#include "core/messages/MessageBoxes.h"

#include <QAction>

ClKontoGroupMenu::ClKontoGroupMenu(Books& books, std::function<std::vector<int>()> marked, std::function<void()> done,
                                   QWidget* parent)
    : QMenu(QStringLiteral("Kontengruppe zuordnen"), parent), books_(books), marked_(std::move(marked)),
      done_(std::move(done))
{
    setObjectName(QStringLiteral("kontoGroupMenu"));
    connect(this, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(); });
}

void ClKontoGroupMenu::menuNeedsUpdate()
{
    // Deletes the menu's old actions and their connections with them, so refilling does not pile
    // up handlers.
    clear();
    for (const KontoGroupItem& item : kontoGroupItems(books_, KontoList::moneyView())) {
        QAction* a = addAction(item.title);
        a->setData(item.groupIndex);
        if (item.color.isValid()) {
            // A menu item has no colour of its own: the group's colour marks it.
            QPixmap swatch(12, 12);
            swatch.fill(item.color);
            a->setIcon(QIcon(swatch));
        }
        const int group = item.groupIndex;
        connect(a, &QAction::triggered, this, [this, group] { setKontengruppe(group); });
    }
}

void ClKontoGroupMenu::setKontengruppe(int groupIndex)
{
    // The leading :: reaches the free function of the same name. A true result brings up the
    // message, and done_ runs either way.
    if (::setKontengruppe(books_, marked_(), groupIndex)) errBox(QStringLiteral("MwstSolo-Konto kann keiner Gruppe zugeordnet werden"));
    if (done_) done_();
}
