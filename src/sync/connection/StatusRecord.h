#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The status record two machines exchange when a connection opens (the
// payload of commands 48, 64 and 65): the keyed archive of a dictionary with
// "DatVersion", "ProgVers", "ClientNo", "Id" and "ClientName".
struct StatusRecord {
    int64_t dataVersion = 0;
    int64_t progVersion = 0;
    int64_t clientNo = 0;
    int64_t id = 0;
    QString clientName;
};

QByteArray encodeStatusRecord(const StatusRecord& status);
// The partner's record, or nullopt (and the reason) when the bytes are no
// status record. A name is kept to 200 characters without control characters.
std::optional<StatusRecord> decodeStatusRecord(const QByteArray& data, QString* why = nullptr);

// Whether the partner's station fits this machine's: a server takes clients
// (2 to 255), a client takes the server (1).
bool stationFits(int64_t ownStation, int64_t partnerStation);
