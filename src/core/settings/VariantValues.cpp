/*
 * Converts between the program's values and Qt variants, recursing through arrays and
 * dictionaries. Types without a counterpart become null, and nulls inside a container are dropped
 * in both directions. A separate conversion reads a whole number from a variant and reports
 * whether that worked.
 */
#include "core/settings/VariantValues.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace {
// In UTC, so stored seconds do not shift with the computer's time zone.
QDateTime referenceDate() { return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC); }
} // namespace

QVariant valueToVariant(const Value& v)
{
    switch (v.type()) {
    case ValueType::Null: return QVariant();
    case ValueType::Bool: return QVariant(v.toBool());
    // Int and qlonglong are kept apart so that variantToValue can restore the same width.
    case ValueType::Int32: return QVariant(int(v.toInt64()));
    case ValueType::Int64: return QVariant(qlonglong(v.toInt64()));
    case ValueType::Double: return QVariant(v.toDouble());
    case ValueType::Text: return QVariant(v.toText());
    case ValueType::Data: return QVariant(v.toData());
    case ValueType::Date:
        // QDateTime counts whole milliseconds, so finer parts are rounded: 1.2346 seconds become
        // 1235 ms.
        return QVariant(referenceDate().addMSecs(qint64(std::llround(v.toDate().secondsSince2001 * 1000.0))));
    case ValueType::Array: {
        QVariantList list;
        for (const Value& item : v.toArray()) {
            QVariant x = valueToVariant(item);
            // Later items move up when one is dropped: 1, null, 3 becomes a list of two.
            if (x.isValid()) list.append(x);
        }
        return list;
    }
    case ValueType::Dict: {
        // QVariantMap sorts by key, so the order of the dictionary's entries is not carried over.
        QVariantMap map;
        for (const DictEntry& e : v.toDict()) {
            QVariant x = valueToVariant(e.value);
            if (x.isValid()) map.insert(e.key.text(), x);
        }
        return map;
    }
    default: return QVariant();
    }
}

Value variantToValue(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool: return Value(v.toBool());
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::UShort: return Value::int32(v.toInt());
    // An unsigned value such as 3000000000 does not fit a signed 32-bit number, so these types
    // widen to 64 bits.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return Value::int64(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return Value(v.toDouble());
    case QMetaType::QString: return Value(v.toString());
    case QMetaType::QByteArray: return Value(v.toByteArray());
    case QMetaType::QDateTime: {
        QDateTime t = v.toDateTime();
        // An invalid date becomes null, and so disappears from a surrounding array or dictionary.
        if (!t.isValid()) return Value();
        return Value(Date{double(referenceDate().msecsTo(t)) / 1000.0});
    }
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        Array a;
        for (const QVariant& item : v.toList()) {
            Value x = variantToValue(item);
            if (!x.isNull()) a.append(std::move(x));
        }
        return a;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        Dict d;
        QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            Value x = variantToValue(it.value());
            std::optional<Key> key = Key::fromOutside(it.key());  // the settings file is outside data
            // An entry whose key is not accepted is left out, and the rest of the dictionary is
            // still read.
            if (key && !x.isNull()) d.set(*key, std::move(x));
        }
        return d;
    }
    default: return Value();
    }
}

int64_t variantToInt64(const QVariant& v, bool* ok)
{
    bool good = false;
    int64_t n = 0;
    switch (v.typeId()) {
    case QMetaType::QString:
    // Base 0 lets the prefix choose: "42" is 42, "0x1F" is 31 and "010" is octal 8. Empty text or
    // trailing letters fail.
    case QMetaType::QByteArray: n = v.toString().trimmed().toLongLong(&good, 0); break;
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        // The limit lies just under 2^63 (about 9.22e18), as converting a double beyond the range
        // is undefined. Fractions are cut towards zero: -2.7 gives -2.
        good = std::isfinite(d) && std::fabs(d) < 9.2e18;
        n = good ? int64_t(d) : 0;
        break;
    }
    default:
        if (v.isValid() && v.canConvert<qlonglong>()) n = v.toLongLong(&good);
        break;
    }
    if (ok) *ok = good;
    // A failure also gives 0, so a caller that must tell it from a stored 0 has to pass ok.
    return good ? n : 0;
}
