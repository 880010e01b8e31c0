/*
 * Turns the network model into menu items and connects the sync services, the two diagnostic
 * windows and the update command with each other. installNetworkMenu registers the callbacks; from
 * then on the services call showNetworkMenu with a model, and a chosen partner goes back to them
 * by its number. The windows read their rows from the shared sync state, so that state has to be
 * updated before they are redrawn. uninstallNetworkMenu destroys the windows but leaves the
 * callbacks registered, which is why these test the pointers first.
 */
#include "sync/widgets/NetworkMenu.h"

#include "core/shell/AppCommands.h"
#include "core/state/Globals.h"
#include "core/state/SyncState.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/update/UpdateCheck.h"
#include "core/update/FeedDownload.h"
#include "core/widgets/UiState.h"
#include "sync/discovery/ClBonjour.h"
#include "sync/services/NetworkMenuModel.h"
#include "sync/services/RealSyncServices.h"
#include "sync/widgets/NetworkListbox.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <memory>

namespace {
const char* const partnerItem = "networkPartner";
const char* const hiddenAlone = "hiddenWhileAlone";
const char* const aloneName = "networkAlone";

QIcon stateIcon(bool connected)
{
    // The circle of 12 pixels leaves a transparent margin of 4 on every side (4 + 12 + 4 = 20).
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(connected ? QColor::fromRgbF(0, 0.7f, 0) : QColor(Qt::red));
    painter.drawEllipse(4, 4, 12, 12);
    return QIcon(p);
}

// Time of the last menu bar repaint, -1 before the first. It is shared by all calls, whichever
// menu they pass.
int64_t lastPaint_ms = -1;

// Both are empty before installNetworkMenu and after uninstallNetworkMenu.
std::unique_ptr<NetworkListbox> connections, found;
} // namespace

void showNetworkMenu(QMenu* menu, const NetworkMenuModel& model, bool build, bool now,
                     const std::function<void(int64_t)>& choose)
{
    if (!menu) return;
    menu->setTitle(model.title);
    // An open menu keeps its items: they name their partners by number, not by place.
    // The items stay the same objects while their partners stay, so that every
    // window's menu bar shows the very same items.
    if (build && !menu->isVisible()) {
        QAction* aloneItem = nullptr;
        QHash<qlonglong, QAction*> kept;
        // Sorts the present items and undoes the hiding of an earlier build. Only items carrying
        // the mark are shown again, so one that was hidden for another reason stays hidden.
        for (QAction* a : menu->actions()) {
            if (a->objectName() == QLatin1String(aloneName)) aloneItem = a;
            else if (a->objectName() == QLatin1String(partnerItem)) kept.insert(a->data().toLongLong(), a);
            else if (a->property(hiddenAlone).toBool()) {
                a->setProperty(hiddenAlone, false);
                a->setVisible(true);
            }
        }
        // The first item that belongs to neither the partners nor the alone notice is the anchor
        // for insertion. If there is none it stays null, and insertAction then appends.
        QAction* first = nullptr;
        for (QAction* a : menu->actions())
            if (a->objectName() != QLatin1String(partnerItem) && a->objectName() != QLatin1String(aloneName)) {
                first = a;
                break;
            }
        if (model.alone) {
            // QAction::isVisible is the item's own setting and does not depend on the menu being
            // open. Items already invisible get no mark, or the next build would show them by
            // mistake.
            for (QAction* a : menu->actions())
                if (a->isVisible() && a->objectName() != QLatin1String(aloneName)
                    && a->objectName() != QLatin1String(partnerItem)) {
                    a->setProperty(hiddenAlone, true);
                    a->setVisible(false);
                }
            if (!aloneItem) {
                aloneItem = new QAction(QStringLiteral("Kein Netzwerk aktiv"), menu);
                aloneItem->setObjectName(QLatin1String(aloneName));
                aloneItem->setEnabled(false);
                menu->insertAction(first, aloneItem);
            }
        }
        // Once made, the notice stays in the menu and is just shown or hidden.
        if (aloneItem) aloneItem->setVisible(model.alone);
        for (const NetworkMenuItem& p : model.partners) {
            // take removes the partner from kept, so what remains after the loop are the items
            // whose partners are gone.
            QAction* item = kept.take(qlonglong(p.clientNo));
            if (!item) {
                item = new QAction(menu);
                item->setObjectName(QLatin1String(partnerItem));
                item->setData(qlonglong(p.clientNo));
                // The closure gets its own copies of the number and of choose, since it outlives
                // this call. A reused item keeps the choose it was created with.
                const int64_t no = p.clientNo;
                // The action itself is the context: a menu drops what ties an action to it when the action moves.
                QObject::connect(item, &QAction::triggered, item, [choose, no] {
                    if (choose) choose(no);
                });
            }
            if (item->text() != p.title) item->setText(p.title);
            // A new item has no such property yet and therefore gets its first icon here; later
            // the icon is painted again only when the connection state changes.
            if (!item->property("connected").isValid() || item->property("connected").toBool() != p.connected) {
                item->setIcon(stateIcon(p.connected));
                item->setProperty("connected", p.connected);
            }
            // In the model's order, above every other item.
            menu->removeAction(item);
            // Inserting each partner directly before the same anchor yields the model's order: A,
            // then B, gives A, B, anchor.
            menu->insertAction(first, item);
        }
        for (QAction* gone : kept) {
            menu->removeAction(gone);
            // Deletion waits for the event loop, so an item is not destroyed in the middle of its
            // own triggered signal.
            gone->deleteLater();
        }
    }
    if (!now) return;
    const int64_t t = msClock();
    // At most one repaint in 500 ms: after one at 1000, a call at 1500 is skipped and one at 1501
    // paints. A skipped repaint is not made up for later.
    if (lastPaint_ms >= 0 && t - lastPaint_ms <= 500) return;
    lastPaint_ms = t;
    syncState().lastMenuRedraw_ms = t;
    // repaint draws at once, where update would wait for the event loop. The menu's action knows
    // the menu bars that show it.
    for (QObject* o : menu->menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(o)) bar->repaint();
}

NetworkListbox* connectionBox() { return connections.get(); }
NetworkListbox* bonjourBox() { return found.get(); }

void openNetworkListboxes()
{
    for (NetworkListbox* box : {connectionBox(), bonjourBox()}) {
        if (!box) continue;
        // Must come before redraw, which does nothing for an invisible window.
        box->show();
        box->raise();
        box->redraw();
    }
}

void installNetworkMenu(QMenu* menu, RealSyncServices& services)
{
    // Becomes null when the menu is destroyed, and showNetworkMenu then returns at once. The
    // services are held by plain pointer and must outlive the menu's partner items.
    QPointer<QMenu> target(menu);
    RealSyncServices* s = &services;
    services.setMenuShow([target, s](const NetworkMenuModel& model, bool build, bool now) {
        showNetworkMenu(target, model, build, now, [s](int64_t no) { s->changeClientActive(no); });
        if (connections) connections->redraw();
    });
    connections = std::make_unique<NetworkListbox>(QStringLiteral("Connection"),
                                                   QStringList{"ClientName", "ClientNo", "Id", "StatusOk"},
                                                   [] { return syncState().connections; });
    connections->setWindowTitle(fmt(QStringLiteral("%@ / Netzwerk-Verbindungen"), g.progName));
    found = std::make_unique<NetworkListbox>(QStringLiteral("Bonjour"), QStringList{"ClientName", "ClientNo", "Id", "IPv4"},
                                             [] { return syncState().bonjourServers; });
    found->setWindowTitle(fmt(QStringLiteral("%@ / Bonjour-Verbindungen"), g.progName));
    // Without a Bonjour object its window still exists and shows whatever the sync state holds.
    if (ClBonjour* bonjour = services.bonjour())
        bonjour->setPeersChanged([](const Array& peers) {
            syncState().bonjourServers = peers;
            if (found) found->redraw();
        });
    // Evaluated at each call, so the command follows the key as it is held at that moment. While
    // it is held the command is also enabled without a feed download, so that the windows can be
    // opened.
    auto altHeld = [] { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); };
    appCommands().provide(
        QStringLiteral("checkUpdate"),
        [altHeld] {
            if (altHeld()) openNetworkListboxes();
            else checkUpdateCommand();
        },
        [altHeld] { return feedDownload() != nullptr || altHeld(); });
}

// To be called while the QApplication still exists: the static pointers would otherwise keep the
// widgets until the program's static destruction, which is too late for them.
void uninstallNetworkMenu()
{
    connections.reset();
    found.reset();
}
