#pragma once
#include <QHostAddress>
#include <QString>
#include <functional>

class RealSyncServices;

// Puts the synchronisation of the running program in place of the inert
// services: its host over the global state, the company's lists, the endpoint
// made at every company start. menuNote shows the network menu's note (the
// built-in sync key in use). The machine announces itself and finds the
// others through the Avahi daemon; without one it runs on with the server's
// address from the settings. A server listens on every IPv4 address unless
// listenOn names one.
RealSyncServices& installSync(std::function<void(const QString&)> menuNote = {},
                              QHostAddress listenOn = QHostAddress(QHostAddress::AnyIPv4));
