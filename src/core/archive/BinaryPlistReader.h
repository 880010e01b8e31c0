#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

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

    bool object(uint64_t index, Object& out) const;
    // The object index of entry i of an array, or of key i / value i of a dictionary.
    bool arrayRef(const Object& array, uint64_t i, uint64_t& index) const;
    bool dictKeyRef(const Object& dict, uint64_t i, uint64_t& index) const;
    bool dictValueRef(const Object& dict, uint64_t i, uint64_t& index) const;

    // Integers of 1, 2, 4 or 8 bytes; 16-byte ones when they fit 64 bits signed.
    bool integer(const Object& o, int64_t& v) const;
    bool real(const Object& o, double& v) const;  // reals, and integers as doubles
    bool uid(const Object& o, uint64_t& v) const;
    bool isString(const Object& o) const { return o.kind == Ascii || o.kind == Utf16; }
    QString string(const Object& o) const;
    // Whether a string object equals an ASCII text, without building a QString.
    bool stringEquals(const Object& o, const char* ascii, size_t length) const;
    QByteArray bytes(const Object& o) const;

    const QByteArray& data() const { return data_; }

private:
    uint64_t readBig(qsizetype at, int n) const;
    bool ref(qsizetype at, uint64_t& index) const;

    QByteArray data_;
    const uint8_t* bytes_ = nullptr;
    int offsetSize_ = 0;
    int refSize_ = 0;
    uint64_t numObjects_ = 0;
    uint64_t topObject_ = 0;
    uint64_t tableOffset_ = 0;
};
