/*
 * Builds and reads the TXT record by which machines find each other, and picks and judges the IPv4
 * addresses in it. makeBonjourTxt packs number, id and address into a keyed archive and cuts it
 * into pieces; readBonjourTxt joins them and checks size, format and field types before it returns
 * anything. The functions keep no state between calls.
 */
#include "sync/discovery/BonjourRecord.h"

#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/text/Format.h"
#include "core/values/Values.h"

#include <QRegularExpression>

QString bonjourServiceName(const QString& userAtHost)
{
    QString name = userAtHost.left(63);
    // The cut counts UTF-16 units and can fall inside a surrogate pair; the half left over is
    // removed.
    if (name.size() < userAtHost.size() && name.size() > 0 && name.back().isHighSurrogate()) name.chop(1);
    // Characters outside ASCII take more bytes: 63 times "ä" is 126 bytes and is cut to 31 of
    // them, 62 bytes.
    while (name.toUtf8().size() > 63) {
        name.chop(1);
        if (!name.isEmpty() && name.back().isHighSurrogate()) name.chop(1);
    }
    return name;
}

namespace {
bool inNet(quint32 a, quint32 net, int bits) { return (a >> (32 - bits)) == (net >> (32 - bits)); }

// 0 stands for no IPv4 address; it lies in none of the networks tested here.
quint32 ipv4Of(const QHostAddress& a)
{
    bool ok = false;
    const quint32 v = a.toIPv4Address(&ok);
    return ok ? v : 0;
}
} // namespace

QString chooseServerIPv4(const QList<QHostAddress>& addresses, const QString& previous)
{
    const struct {
        quint32 net;
        int bits;
    } rules[] = {{0xC0A80000u, 16}, {0x0A000000u, 8}, {0xAC100000u, 12}};
    for (const auto& rule : rules)
        for (const QHostAddress& a : addresses)
            if (a.protocol() == QAbstractSocket::IPv4Protocol && inNet(ipv4Of(a), rule.net, rule.bits))
                return QHostAddress(ipv4Of(a)).toString();
    return previous.isEmpty() ? noIpAvailable : previous;
}

TxtRecord makeBonjourTxt(int64_t progVersion, int64_t clientNo, int64_t syncId, const QString& ipv4)
{
    Dict data;
    data.set(KEY("ClientNo"), Value::int32(int32_t(clientNo)));
    data.set(KEY("Id"), Value::int64(syncId));
    data.set(KEY("IPv4"), Value(ipv4));
    TxtRecord txt;
    // The low 32 bits as eight digits, so 0x1A2B becomes "00001A2B".
    txt.insert("Version", QStringLiteral("%1").arg(quint64(progVersion) & 0xFFFFFFFFu, 8, 16, QLatin1Char('0'))
                              .toUpper()
                              .toLatin1());
    const QByteArray archive = writeKeyedArchive(Value(data));
    // An entry of a TXT record holds at most 255 bytes, the archive more: it
    // goes in pieces, "Data" first, then "Data1", "Data2", ...
    for (qsizetype at = 0, n = 0; at < archive.size(); at += bonjourDataPiece, ++n)
        txt.insert(n == 0 ? QByteArray("Data") : "Data" + QByteArray::number(n), archive.mid(at, bonjourDataPiece));
    return txt;
}

std::optional<BonjourPeerData> readBonjourTxt(const TxtRecord& txt, QString* why)
{
    auto refuse = [&](const QString& reason) -> std::optional<BonjourPeerData> {
        if (why) *why = reason;
        return std::nullopt;
    };
    const auto first = txt.constFind("Data");
    if (first == txt.constEnd() || first->isEmpty()) return refuse(QStringLiteral("dat == 0"));
    QByteArray data = *first;
    // The first missing number ends the data; pieces after a gap are ignored.
    for (int n = 1;; ++n) {
        const auto piece = txt.constFind("Data" + QByteArray::number(n));
        if (piece == txt.constEnd()) break;
        if (data.size() + piece->size() > maxBonjourDataBytes) {
            // One byte over the limit is enough for the check below to refuse, which also catches
            // a first piece that is too large by itself. With 960 bytes joined, another 240 would
            // pass 1024.
            data.resize(maxBonjourDataBytes + 1);
            break;
        }
        data += *piece;
    }
    if (data.size() > maxBonjourDataBytes)
        return refuse(fmt(QStringLiteral("Data zu groß (mehr als %ld Bytes)"), int64_t(maxBonjourDataBytes)));
    if (!isKeyedArchive(data)) return refuse(QStringLiteral("Data ist kein Archiv"));
    QString error;
    const Value root = readKeyedArchive(data, &error);
    if (!root.isDict()) return refuse(error.isEmpty() ? QStringLiteral("Data ist kein Verzeichnis") : error);
    const Dict d = root.toDict();
    // Takes both integer widths, as the writer stores ClientNo in 32 bits and Id in 64. The
    // pointers lead into d and hold only while it lives.
    auto integer = [&](Key k) -> const Value* {
        const Value* v = d.find(k);
        return v && (v->type() == ValueType::Int32 || v->type() == ValueType::Int64) ? v : nullptr;
    };
    const Value* clientNo = integer(KEY("ClientNo"));
    const Value* id = integer(KEY("Id"));
    const Value* ipv4 = d.find(KEY("IPv4"));
    if (!clientNo || clientNo->toInt64() < 0 || clientNo->toInt64() > 255)
        return refuse(QStringLiteral("ClientNo fehlt oder ist ungültig"));
    if (!id) return refuse(QStringLiteral("Id fehlt oder ist ungültig"));
    // Only kind and length are checked here; whether the text is an address to connect to is for
    // isUsableServerAddress to tell.
    if (!ipv4 || !ipv4->isText() || ipv4->toText().size() > 64) return refuse(QStringLiteral("IPv4 fehlt oder ist ungültig"));
    BonjourPeerData peer;
    peer.clientNo = clientNo->toInt64();
    peer.id = id->toInt64();
    peer.ipv4 = ipv4->toText();
    // Version is optional: without it the text is empty and the record still counts.
    peer.version = QString::fromUtf8(txt.value("Version").left(16));
    return peer;
}

bool isUsableServerAddress(const QString& ipv4)
{
    static const QRegularExpression dotted(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch m = dotted.match(ipv4);
    // The text "No IP available" ends here too.
    if (!m.hasMatch()) return false;
    quint32 a = 0;
    for (int i = 1; i <= 4; ++i) {
        const int part = m.captured(i).toInt();
        if (part > 255) return false;
        a = (a << 8) | quint32(part);
    }
    const bool isPrivate = inNet(a, 0x0A000000u, 8) || inNet(a, 0xAC100000u, 12) || inNet(a, 0xC0A80000u, 16);
    const bool linkLocal = inNet(a, 0xA9FE0000u, 16);
    const bool loopback = inNet(a, 0x7F000000u, 8);
    return isPrivate || linkLocal || loopback;
}
