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
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <memory>

namespace {
const char* const partnerItem = "networkPartner";
const char* const hiddenAlone = "hiddenWhileAlone";

QIcon stateIcon(bool connected)
{
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(connected ? QColor::fromRgbF(0, 0.7f, 0) : QColor(Qt::red));
    painter.drawEllipse(4, 4, 12, 12);
    return QIcon(p);
}

int64_t lastPaint_ms = -1;

std::unique_ptr<NetworkListbox> connections, found;
} // namespace

void showNetworkMenu(QMenu* menu, const NetworkMenuModel& model, bool build, bool now,
                     const std::function<void(int64_t)>& choose)
{
    if (!menu) return;
    menu->setTitle(model.title);
    // An open menu keeps its items: they name their partners by number, not by place.
    if (build && !menu->isVisible()) {
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(partnerItem)) {
                menu->removeAction(a);
                a->deleteLater();
            }
        for (QAction* a : menu->actions()) {
            if (!a->property(hiddenAlone).toBool()) continue;
            a->setProperty(hiddenAlone, false);
            a->setVisible(true);
        }
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().first();
        if (model.alone) {
            for (QAction* a : menu->actions())
                if (a->isVisible()) {
                    a->setProperty(hiddenAlone, true);
                    a->setVisible(false);
                }
            auto* item = new QAction(QStringLiteral("Kein Netzwerk aktiv"), menu);
            item->setObjectName(QLatin1String(partnerItem));
            item->setEnabled(false);
            menu->insertAction(first, item);
        }
        for (const NetworkMenuItem& p : model.partners) {
            auto* item = new QAction(stateIcon(p.connected), p.title, menu);
            item->setObjectName(QLatin1String(partnerItem));
            item->setData(qlonglong(p.clientNo));
            item->setProperty("connected", p.connected);
            const int64_t no = p.clientNo;
            QObject::connect(item, &QAction::triggered, menu, [choose, no] {
                if (choose) choose(no);
            });
            menu->insertAction(first, item);
        }
    }
    if (!now) return;
    const int64_t t = msClock();
    if (lastPaint_ms >= 0 && t - lastPaint_ms <= 500) return;
    lastPaint_ms = t;
    syncState().lastMenuRedraw_ms = t;
    for (QObject* o : menu->menuAction()->associatedObjects())
        if (auto* bar = qobject_cast<QMenuBar*>(o)) bar->repaint();
}

NetworkListbox* connectionBox() { return connections.get(); }
NetworkListbox* bonjourBox() { return found.get(); }

void openNetworkListboxes()
{
    for (NetworkListbox* box : {connectionBox(), bonjourBox()}) {
        if (!box) continue;
        box->show();
        box->raise();
        box->redraw();
    }
}

void installNetworkMenu(QMenu* menu, RealSyncServices& services)
{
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
    if (ClBonjour* bonjour = services.bonjour())
        bonjour->setPeersChanged([](const Array& peers) {
            syncState().bonjourServers = peers;
            if (found) found->redraw();
        });
    auto altHeld = [] { return uiState().optionKey || (QApplication::keyboardModifiers() & Qt::AltModifier); };
    appCommands().provide(
        QStringLiteral("checkUpdate"),
        [altHeld] {
            if (altHeld()) openNetworkListboxes();
            else checkUpdateCommand();
        },
        [altHeld] { return feedDownload() != nullptr || altHeld(); });
}

void uninstallNetworkMenu()
{
    connections.reset();
    found.reset();
}
