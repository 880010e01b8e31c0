#pragma once
#include "sync/discovery/Discovery.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// What this machine announces of itself and what it takes of another's
// announcement. The TXT record carries "Version" ("%08lX" of the program
// version) and "Data", the keyed archive of {"ClientNo", "Id", "IPv4"}. An
// entry of a TXT record holds at most 255 bytes and the archive is larger:
// it travels in pieces of 240 bytes, "Data", "Data1", "Data2", ..., read
// back joined in that order.

inline const QString noIpAvailable = QStringLiteral("No IP available");

// The service name: the user and host cut to 63 characters, and to what fits
// a DNS label (63 bytes of UTF-8) without splitting a character.
QString bonjourServiceName(const QString& userAtHost);

// The server's address for its clients: the first IPv4 address of the list in
// 192.168.0.0/16, else the first in 10.0.0.0/8, else the first in
// 172.16.0.0/12, else the previous choice, else "No IP available".
QString chooseServerIPv4(const QList<QHostAddress>& addresses, const QString& previous);

TxtRecord makeBonjourTxt(int64_t progVersion, int64_t clientNo, int64_t syncId, const QString& ipv4);

// A peer's announcement as read from its TXT record.
struct BonjourPeerData {
    int64_t clientNo = 0;
    int64_t id = 0;
    QString ipv4;
    QString version;
};
constexpr int bonjourDataPiece = 240;
// The largest "Data" taken, all pieces together.
constexpr int maxBonjourDataBytes = 1024;
// The record read through the strict archive reader, or nothing with the
// reason: no "Data", too large, no archive, not a dictionary, or "ClientNo"
// (0..255), "Id" (an integer) and "IPv4" (a text) of other kinds.
std::optional<BonjourPeerData> readBonjourTxt(const TxtRecord& txt, QString* why = nullptr);

// Whether a client may connect to an announced address: a dotted IPv4 address
// of a private network (10/8, 172.16/12, 192.168/16), a link-local one or this
// machine's loopback, never a public, multicast or broadcast one.
bool isUsableServerAddress(const QString& ipv4);
