#pragma once
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>
#include <cstring>

// Bounds-checked access to the objects of a binary property list ("bplist00").
// Nothing is read or allocated before its offset and size are checked against
// the data, so damaged or hostile bytes only ever give a false result.
class BinaryPlistReader {
public:
    enum Kind : uint8_t { Simple = 0x0, Int = 0x1, Real = 0x2, DateKind = 0x3, DataKind = 0x4,
                          Ascii = 0x5, Utf16 = 0x6, Uid = 0x8, ArrayKind = 0xA, DictKind = 0xD };

    struct Object {
        uint8_t kind = 0;
        uint8_t info = 0;     // low nibble of the marker
        uint64_t count = 0;   // bytes, characters or entries
        qsizetype payload = 0;
    };

    // Checks header, trailer and offset table; false with a reason when broken.
    bool open(const QByteArray& data, QString* error);

    uint64_t objectCount() const { return numObjects_; }
    uint64_t topObject() const { return topObject_; }

    inline bool object(uint64_t index, Object& out) const;
    // The value of an object that is a well-formed UID; false for anything
    // else, which object() and uid() then tell apart.
    inline bool uidObject(uint64_t index, uint64_t& v) const;
    // The object index of entry i of an array, or of key i / value i of a dictionary.
    bool arrayRef(const Object& a, uint64_t i, uint64_t& index) const
    {
        if (a.kind != ArrayKind || i >= a.count) return false;
        return ref(a.payload + qsizetype(i * uint64_t(refSize_)), index);
    }
    bool dictKeyRef(const Object& d, uint64_t i, uint64_t& index) const
    {
        if (d.kind != DictKind || i >= d.count) return false;
        return ref(d.payload + qsizetype(i * uint64_t(refSize_)), index);
    }
    bool dictValueRef(const Object& d, uint64_t i, uint64_t& index) const
    {
        if (d.kind != DictKind || i >= d.count) return false;
        return ref(d.payload + qsizetype((d.count + i) * uint64_t(refSize_)), index);
    }

    // Integers of 1, 2, 4 or 8 bytes; 16-byte ones when they fit 64 bits signed.
    inline bool integer(const Object& o, int64_t& v) const;
    bool real(const Object& o, double& v) const;  // reals, and integers as doubles
    bool uid(const Object& o, uint64_t& v) const
    {
        if (o.kind != Uid) return false;
        v = readBig(o.payload, int(o.count));
        return true;
    }
    bool isString(const Object& o) const { return o.kind == Ascii || o.kind == Utf16; }
    QString string(const Object& o) const;
    // Whether a string object equals an ASCII text, without building a QString.
    bool stringEquals(const Object& o, const char* ascii, size_t length) const;
    QByteArray bytes(const Object& o) const;

    const QByteArray& data() const { return data_; }

private:
    // Called once or more per object read: inline, so that a width's branch stays predictable.
    Q_ALWAYS_INLINE uint64_t readBig(qsizetype at, int n) const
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
    bool ref(qsizetype at, uint64_t& index) const
    {
        index = readBig(at, refSize_);
        return index < numObjects_;
    }

    QByteArray data_;
    const uint8_t* bytes_ = nullptr;
    int offsetSize_ = 0;
    int refSize_ = 0;
    uint64_t numObjects_ = 0;
    uint64_t topObject_ = 0;
    uint64_t tableOffset_ = 0;
};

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

bool BinaryPlistReader::uidObject(uint64_t index, uint64_t& v) const
{
    if (index >= numObjects_) return false;
    const uint64_t at = readBig(qsizetype(tableOffset_ + index * uint64_t(offsetSize_)), offsetSize_);
    if (at < 8 || at >= tableOffset_) return false;
    const uint8_t marker = bytes_[at];
    const uint64_t n = uint64_t(marker & 0x0F) + 1;
    if (marker >> 4 != Uid || n > 8 || n > tableOffset_ - (at + 1)) return false;
    v = readBig(qsizetype(at + 1), int(n));
    return true;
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
