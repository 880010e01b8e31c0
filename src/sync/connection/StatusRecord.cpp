/*
 * Converts a status record to and from a keyed archive and decides whether two station numbers may
 * pair. Decoding insists on the data version, client number and id as integers, while a missing
 * program version becomes 0 and a missing name stays empty.
 */
#include "sync/connection/StatusRecord.h"

#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/values/Values.h"

namespace {
constexpr int maxNameLength = 200;

// A missing entry and one of another type both give nullopt, so neither can be mistaken for a real
// 0.
std::optional<int64_t> integer(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    if (!v || !v->isInteger()) return std::nullopt;
    return v->toInt64();
}
} // namespace

QByteArray encodeStatusRecord(const StatusRecord& s)
{
    Dict d;
    d.set(KEY("DatVersion"), Value::int64(s.dataVersion));
    d.set(KEY("ProgVers"), Value::int64(s.progVersion));
    d.set(KEY("ClientNo"), Value::int64(s.clientNo));
    d.set(KEY("Id"), Value::int64(s.id));
    d.set(KEY("ClientName"), Value(s.clientName));
    return writeKeyedArchive(Value(d));
}

std::optional<StatusRecord> decodeStatusRecord(const QByteArray& data, QString* why)
{
    const Value v = readKeyedArchive(data, why);
    if (!v.isDict()) {
        // A reason the archive reader already gave is kept.
        if (why && why->isEmpty()) *why = QStringLiteral("kein Statusdatensatz");
        return std::nullopt;
    }
    const Dict d = v.toDict();
    const auto version = integer(d, KEY("DatVersion"));
    const auto no = integer(d, KEY("ClientNo"));
    const auto id = integer(d, KEY("Id"));
    if (!version || !no || !id) {
        if (why) *why = QStringLiteral("Statusdatensatz unvollständig");
        return std::nullopt;
    }
    StatusRecord s;
    s.dataVersion = *version;
    s.progVersion = integer(d, KEY("ProgVers")).value_or(0);
    s.clientNo = *no;
    s.id = *id;
    const Value* name = d.find(KEY("ClientName"));
    QString text = name && name->isText() ? name->toText() : QString();
    QString clean;
    for (QChar c : text) {
        if (clean.size() >= maxNameLength) break;
        // Characters dropped here do not count towards the 200.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) continue;
        clean += c;
    }
    s.clientName = clean;
    return s;
}

// An own station of 0 or below fits no partner, and neither two servers nor two clients fit each
// other.
bool stationFits(int64_t ownStation, int64_t partnerStation)
{
    if (ownStation == 1) return partnerStation >= 2 && partnerStation <= 255;
    if (ownStation >= 2) return partnerStation == 1;
    return false;
}
