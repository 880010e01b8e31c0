#include "core/archive/BinaryPlistReader.h"

#include <QtEndian>
#include <cstring>

namespace {
bool fail(QString* error, const char* why)
{
    if (error) *error = QString::fromUtf8(why);
    return false;
}
} // namespace

uint64_t BinaryPlistReader::readBig(qsizetype at, int n) const
{
    const uint8_t* p = bytes_ + at;
    switch (n) {
    case 1: return p[0];
    case 2: return uint64_t(p[0]) << 8 | p[1];
    case 4: {
        uint32_t v;
        memcpy(&v, p, 4);
        return qFromBigEndian(v);
    }
    case 8: {
        uint64_t v;
        memcpy(&v, p, 8);
        return qFromBigEndian(v);
    }
    default: {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | p[i];
        return v;
    }
    }
}

bool BinaryPlistReader::open(const QByteArray& data, QString* error)
{
    data_ = data;
    bytes_ = reinterpret_cast<const uint8_t*>(data_.constData());
    const uint64_t size = uint64_t(data_.size());
    if (size < 8 + 1 + 32 || memcmp(bytes_, "bplist00", 8) != 0)
        return fail(error, "Archiv: keine binäre Eigenschaftsliste");
    const qsizetype t = qsizetype(size - 32);
    offsetSize_ = bytes_[t + 6];
    refSize_ = bytes_[t + 7];
    numObjects_ = readBig(t + 8, 8);
    topObject_ = readBig(t + 16, 8);
    tableOffset_ = readBig(t + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
        return fail(error, "Archiv: ungültige Feldbreiten");
    if (tableOffset_ < 9 || tableOffset_ > size - 32)
        return fail(error, "Archiv: Offset-Tabelle außerhalb der Daten");
    if (numObjects_ == 0 || numObjects_ > (size - 32 - tableOffset_) / uint64_t(offsetSize_))
        return fail(error, "Archiv: ungültige Objektzahl");
    if (topObject_ >= numObjects_) return fail(error, "Archiv: ungültiges Wurzelobjekt");
    if (refSize_ < 8 && numObjects_ - 1 > (uint64_t(1) << (8 * refSize_)) - 1)
        return fail(error, "Archiv: Verweisbreite zu klein");
    return true;
}

bool BinaryPlistReader::object(uint64_t index, Object& o) const
{
    if (index >= numObjects_) return false;
    uint64_t at = readBig(qsizetype(tableOffset_ + index * uint64_t(offsetSize_)), offsetSize_);
    if (at < 8 || at >= tableOffset_) return false;
    const uint64_t end = tableOffset_;
    uint8_t marker = bytes_[at];
    o.kind = marker >> 4;
    o.info = marker & 0x0F;
    uint64_t p = at + 1;
    uint64_t count = o.info;
    auto extendedCount = [&]() {
        if (o.info != 0x0F) return true;
        if (p >= end) return false;
        uint8_t m = bytes_[p];
        if (m >> 4 != 0x1 || (m & 0x0F) > 3) return false;
        int n = 1 << (m & 0x0F);
        if (p + 1 + uint64_t(n) > end) return false;
        count = readBig(qsizetype(p + 1), n);
        p += 1 + uint64_t(n);
        return true;
    };
    uint64_t unit = 1;  // bytes per counted element
    switch (o.kind) {
    case Simple:
        if (o.info != 0x0 && o.info != 0x8 && o.info != 0x9) return false;
        count = 0;
        break;
    case Int:
        if (o.info > 4) return false;
        count = uint64_t(1) << o.info;
        break;
    case Real:
        if (o.info != 2 && o.info != 3) return false;
        count = uint64_t(1) << o.info;
        break;
    case DateKind:
        if (o.info != 3) return false;
        count = 8;
        break;
    case Uid:
        count = uint64_t(o.info) + 1;
        if (count > 8) return false;
        break;
    case DataKind:
    case Ascii:
        if (!extendedCount()) return false;
        break;
    case Utf16:
        if (!extendedCount()) return false;
        unit = 2;
        break;
    case ArrayKind:
        if (!extendedCount()) return false;
        unit = uint64_t(refSize_);
        break;
    case DictKind:
        if (!extendedCount()) return false;
        unit = 2 * uint64_t(refSize_);
        break;
    default: return false;
    }
    if (p > end || count > (end - p) / unit) return false;
    o.count = count;
    o.payload = qsizetype(p);
    return true;
}

bool BinaryPlistReader::ref(qsizetype at, uint64_t& index) const
{
    index = readBig(at, refSize_);
    return index < numObjects_;
}

bool BinaryPlistReader::arrayRef(const Object& a, uint64_t i, uint64_t& index) const
{
    if (a.kind != ArrayKind || i >= a.count) return false;
    return ref(a.payload + qsizetype(i * uint64_t(refSize_)), index);
}

bool BinaryPlistReader::dictKeyRef(const Object& d, uint64_t i, uint64_t& index) const
{
    if (d.kind != DictKind || i >= d.count) return false;
    return ref(d.payload + qsizetype(i * uint64_t(refSize_)), index);
}

bool BinaryPlistReader::dictValueRef(const Object& d, uint64_t i, uint64_t& index) const
{
    if (d.kind != DictKind || i >= d.count) return false;
    return ref(d.payload + qsizetype((d.count + i) * uint64_t(refSize_)), index);
}

bool BinaryPlistReader::integer(const Object& o, int64_t& v) const
{
    if (o.kind != Int) return false;
    if (o.info <= 3) {
        v = int64_t(readBig(o.payload, int(o.count)));
        return true;
    }
    uint64_t hi = readBig(o.payload, 8), lo = readBig(o.payload + 8, 8);
    if ((hi == 0 && int64_t(lo) >= 0) || (hi == ~0ull && int64_t(lo) < 0)) {
        v = int64_t(lo);
        return true;
    }
    return false;
}

bool BinaryPlistReader::real(const Object& o, double& v) const
{
    if (o.kind == Real || o.kind == DateKind) {
        if (o.count == 4) {
            uint32_t bits = uint32_t(readBig(o.payload, 4));
            float f;
            memcpy(&f, &bits, 4);
            v = f;
        } else {
            uint64_t bits = readBig(o.payload, 8);
            memcpy(&v, &bits, 8);
        }
        return true;
    }
    int64_t i;
    if (!integer(o, i)) return false;
    v = double(i);
    return true;
}

bool BinaryPlistReader::uid(const Object& o, uint64_t& v) const
{
    if (o.kind != Uid) return false;
    v = readBig(o.payload, int(o.count));
    return true;
}

QString BinaryPlistReader::string(const Object& o) const
{
    const char* p = data_.constData() + o.payload;
    if (o.kind == Ascii) return QString::fromLatin1(p, qsizetype(o.count));
    if (o.kind != Utf16) return QString();
    QString s(qsizetype(o.count), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    const uint8_t* b = bytes_ + o.payload;
    for (uint64_t i = 0; i < o.count; ++i) d[i] = char16_t(b[2 * i] << 8 | b[2 * i + 1]);
    return s;
}

bool BinaryPlistReader::stringEquals(const Object& o, const char* ascii, size_t length) const
{
    if (o.count != length) return false;
    if (o.kind == Ascii) return memcmp(bytes_ + o.payload, ascii, length) == 0;
    if (o.kind != Utf16) return false;
    const uint8_t* b = bytes_ + o.payload;
    for (size_t i = 0; i < length; ++i)
        if (b[2 * i] != 0 || b[2 * i + 1] != uint8_t(ascii[i])) return false;
    return true;
}

QByteArray BinaryPlistReader::bytes(const Object& o) const
{
    return data_.mid(o.payload, qsizetype(o.count));
}
