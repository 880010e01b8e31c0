#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class QMenu;
class RealSyncServices;
class NetworkListbox;
struct NetworkMenuModel;

// The network menu as the model says: its title, and its partners above
// every other item, each in its state's colour (green connected, red not);
// choosing one calls choose with its "ClientNo". A machine alone shows only
// "Kein Netzwerk aktiv". With now the menu bar is painted at once (at most
// every 500 ms), without running the event loop.
void showNetworkMenu(QMenu* menu, const NetworkMenuModel& model, bool build, bool now,
                     const std::function<void(int64_t clientNo)>& choose);

// Puts the network menu, the list of the connections and the list of the
// machines found in place for the program. The update check's command opens
// the two lists instead while Alt is held.
void installNetworkMenu(QMenu* menu, RealSyncServices& services);
// The two lists go (before the application object does).
void uninstallNetworkMenu();
// The two lists (null before installNetworkMenu), and opening them.
NetworkListbox* connectionBox();
NetworkListbox* bonjourBox();
void openNetworkListboxes();
