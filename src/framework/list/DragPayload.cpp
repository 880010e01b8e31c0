/*
 * Turns Links into a byte block for a drag and back: four magic bytes, a little-endian 32-bit
 * count, then eight little-endian bytes per Link, so three Links make 32 bytes.
 */
#include "framework/list/DragPayload.h"

#include <QUrl>
#include <QtEndian>
#include <cstring>
#include <QtEndian>

namespace {
constexpr char magic[4] = {'T', 'V', 'L', '1'};
constexpr quint32 maxLinks = 10'000'000;
} // namespace

QString recordDragType(const QString& moduleName)
{
    return QStringLiteral("application/x-tavolin-records-") + QString::fromLatin1(QUrl::toPercentEncoding(moduleName));
}

QByteArray encodeRecordDrag(const std::vector<Link>& links)
{
    QByteArray out;
    out.reserve(int(8 + links.size() * 8));
    out.append(magic, 4);
    char n[4];
    qToLittleEndian<quint32>(quint32(links.size()), n);
    out.append(n, 4);
    for (Link l : links) {
        char b[8];
        qToLittleEndian<qint64>(l, b);
        out.append(b, 8);
    }
    return out;
}

std::optional<std::vector<Link>> decodeRecordDrag(const QByteArray& data)
{
    if (data.size() < 8 || std::memcmp(data.constData(), magic, 4) != 0) return std::nullopt;
    const quint32 n = qFromLittleEndian<quint32>(data.constData() + 4);
    // The count is bounded and the length must match it exactly before any memory is reserved, so
    // a truncated or padded block is refused; the 64-bit arithmetic keeps the product from
    // overflowing.
    if (n > maxLinks || qint64(data.size()) != 8 + qint64(n) * 8) return std::nullopt;
    std::vector<Link> links;
    links.reserve(n);
    for (quint32 i = 0; i < n; ++i) links.push_back(qFromLittleEndian<qint64>(data.constData() + 8 + i * 8));
    return links;
}
