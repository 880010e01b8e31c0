/*
 * Opens a binary property list and decodes its values. open() must succeed first: it takes the
 * field widths, counts and table position from the 32-byte trailer, and later reads rely on them.
 * The value methods take an Object that object() has filled, and trust its count and payload
 * without checking them again.
 */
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

bool BinaryPlistReader::open(const QByteArray& data, QString* error)
{
    data_ = data;
    bytes_ = reinterpret_cast<const uint8_t*>(data_.constData());
    const uint64_t size = uint64_t(data_.size());
    // The least size is 41: 8 bytes of header, one object byte and the trailer.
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
    // Dividing the room for the table by the entry width avoids a product that could overflow with
    // a huge count.
    if (numObjects_ == 0 || numObjects_ > (size - 32 - tableOffset_) / uint64_t(offsetSize_))
        return fail(error, "Archiv: ungültige Objektzahl");
    if (topObject_ >= numObjects_) return fail(error, "Archiv: ungültiges Wurzelobjekt");
    // A width of 1 reaches indexes 0 to 255, so at most 256 objects. Width 8 is left out, as
    // shifting by 64 bits is undefined.
    if (refSize_ < 8 && numObjects_ - 1 > (uint64_t(1) << (8 * refSize_)) - 1)
        return fail(error, "Archiv: Verweisbreite zu klein");
    return true;
}

bool BinaryPlistReader::real(const Object& o, double& v) const
{
    if (o.kind == Real || o.kind == DateKind) {
        // A 4-byte real is widened from float. Dates take the other branch, since object() accepts
        // them with 8 bytes only.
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

QString BinaryPlistReader::string(const Object& o) const
{
    const char* p = data_.constData() + o.payload;
    if (o.kind == Ascii) return QString::fromLatin1(p, qsizetype(o.count));
    if (o.kind != Utf16) return QString();
    QString s(qsizetype(o.count), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(s.data());
    const uint8_t* b = bytes_ + o.payload;
    // Units are stored high byte first and joined by hand, so the host's byte order does not
    // matter.
    for (uint64_t i = 0; i < o.count; ++i) d[i] = char16_t(b[2 * i] << 8 | b[2 * i + 1]);
    return s;
}

bool BinaryPlistReader::stringEquals(const Object& o, const char* ascii, size_t length) const
{
    if (o.count != length) return false;
    if (o.kind == Ascii) return memcmp(bytes_ + o.payload, ascii, length) == 0;
    if (o.kind != Utf16) return false;
    const uint8_t* b = bytes_ + o.payload;
    // A UTF-16 unit equals an ASCII character when its high byte is 0 and its low byte matches.
    for (size_t i = 0; i < length; ++i)
        if (b[2 * i] != 0 || b[2 * i + 1] != uint8_t(ascii[i])) return false;
    return true;
}

QByteArray BinaryPlistReader::bytes(const Object& o) const
{
    return data_.mid(o.payload, qsizetype(o.count));
}
