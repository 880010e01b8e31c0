#include "core/values/Value.h"

#include "core/values/Array.h"
#include "core/values/Dict.h"
#include "core/values/IndexSet.h"
#include "core/values/RichText.h"

#include <cmath>
#include <cstring>
#include <new>

Value::Value(const QString& s) : t_(ValueType::Text) { new (&u_.text) QString(s); }
Value::Value(QString&& s) : t_(ValueType::Text) { new (&u_.text) QString(std::move(s)); }
Value::Value(const char* utf8) : t_(ValueType::Text) { new (&u_.text) QString(QString::fromUtf8(utf8)); }
Value::Value(const QByteArray& data) : t_(ValueType::Data) { new (&u_.data) QByteArray(data); }

Value::Value(const Array& a) : t_(ValueType::Array)
{
    u_.array = a.node();
    ++u_.array->refs;
}
Value::Value(const Dict& d) : t_(ValueType::Dict)
{
    u_.dict = d.node();
    ++u_.dict->refs;
}
Value::Value(const IndexSet& s) : t_(ValueType::IndexSet)
{
    u_.indexSet = s.node();
    ++u_.indexSet->refs;
}
Value::Value(const RichText& r) : t_(ValueType::RichText)
{
    u_.richText = r.node();
    ++u_.richText->refs;
}

Value::Value(const Value& o) : t_(ValueType::Null) { copyFrom(o); }

Value& Value::operator=(const Value& o)
{
    if (this != &o) {
        Value tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

void Value::copyFrom(const Value& o)
{
    t_ = o.t_;
    switch (t_) {
    case ValueType::Text: new (&u_.text) QString(o.u_.text); break;
    case ValueType::Data: new (&u_.data) QByteArray(o.u_.data); break;
    case ValueType::Array: u_.array = o.u_.array; ++u_.array->refs; break;
    case ValueType::Dict: u_.dict = o.u_.dict; ++u_.dict->refs; break;
    case ValueType::IndexSet: u_.indexSet = o.u_.indexSet; ++u_.indexSet->refs; break;
    case ValueType::RichText: u_.richText = o.u_.richText; ++u_.richText->refs; break;
    default:
        std::memcpy(static_cast<void*>(&u_), static_cast<const void*>(&o.u_), sizeof(u_));
        break;
    }
}

void Value::destroy()
{
    switch (t_) {
    case ValueType::Text: u_.text.~QString(); break;
    case ValueType::Data: u_.data.~QByteArray(); break;
    case ValueType::Array:
        if (--u_.array->refs == 0) delete u_.array;
        break;
    case ValueType::Dict:
        if (--u_.dict->refs == 0) delete u_.dict;
        break;
    case ValueType::IndexSet:
        if (--u_.indexSet->refs == 0) delete u_.indexSet;
        break;
    case ValueType::RichText:
        if (--u_.richText->refs == 0) delete u_.richText;
        break;
    default: break;
    }
    t_ = ValueType::Null;
}

bool Value::toBool() const
{
    switch (t_) {
    case ValueType::Bool: return u_.b;
    case ValueType::Int32: return u_.i32 != 0;
    case ValueType::Int64: return u_.i64 != 0;
    case ValueType::Double: return u_.d != 0.0;
    default: return false;
    }
}

int64_t Value::toInt64() const
{
    switch (t_) {
    case ValueType::Bool: return u_.b ? 1 : 0;
    case ValueType::Int32: return u_.i32;
    case ValueType::Int64: return u_.i64;
    case ValueType::Double: {
        double d = u_.d;
        if (!std::isfinite(d)) return 0;
        if (d >= 9.2233720368547758e18) return INT64_MAX;
        if (d <= -9.2233720368547758e18) return INT64_MIN;
        return int64_t(d);
    }
    default: return 0;
    }
}

double Value::toDouble() const
{
    switch (t_) {
    case ValueType::Bool: return u_.b ? 1.0 : 0.0;
    case ValueType::Int32: return u_.i32;
    case ValueType::Int64: return double(u_.i64);
    case ValueType::Double: return u_.d;
    default: return 0.0;
    }
}

QString Value::toText() const { return t_ == ValueType::Text ? u_.text : QString(); }
QByteArray Value::toData() const { return t_ == ValueType::Data ? u_.data : QByteArray(); }
::Date Value::toDate() const { return t_ == ValueType::Date ? u_.date : ::Date{}; }
::Color Value::toColor() const { return t_ == ValueType::Color ? u_.color : ::Color{}; }

Array Value::toArray() const
{
    if (t_ != ValueType::Array) return Array();
    ++u_.array->refs;
    return Array(u_.array);
}
Dict Value::toDict() const
{
    if (t_ != ValueType::Dict) return Dict();
    ++u_.dict->refs;
    return Dict(u_.dict);
}
IndexSet Value::toIndexSet() const
{
    if (t_ != ValueType::IndexSet) return IndexSet();
    ++u_.indexSet->refs;
    return IndexSet(u_.indexSet);
}
RichText Value::toRichText() const
{
    if (t_ != ValueType::RichText) return RichText();
    ++u_.richText->refs;
    return RichText(u_.richText);
}

bool operator==(const Value& a, const Value& b)
{
    if (a.isNumber() && b.isNumber()) {
        if (a.isInteger() && b.isInteger()) return a.toInt64() == b.toInt64();
        return a.toDouble() == b.toDouble();
    }
    if (a.t_ != b.t_) return false;
    switch (a.t_) {
    case ValueType::Null: return true;
    case ValueType::Text: return a.u_.text == b.u_.text;
    case ValueType::Data: return a.u_.data == b.u_.data;
    case ValueType::Date: return a.u_.date == b.u_.date;
    case ValueType::Color: return a.u_.color == b.u_.color;
    case ValueType::Array: return a.u_.array == b.u_.array || a.toArray() == b.toArray();
    case ValueType::Dict: return a.u_.dict == b.u_.dict || a.toDict() == b.toDict();
    case ValueType::IndexSet: return a.u_.indexSet == b.u_.indexSet || a.toIndexSet() == b.toIndexSet();
    case ValueType::RichText: return a.u_.richText == b.u_.richText || a.toRichText() == b.toRichText();
    default: return false;
    }
}

bool Value::sameAs(const Value& o) const
{
    if (t_ != o.t_) return false;
    switch (t_) {
    case ValueType::Array: return u_.array == o.u_.array;
    case ValueType::Dict: return u_.dict == o.u_.dict;
    case ValueType::IndexSet: return u_.indexSet == o.u_.indexSet;
    case ValueType::RichText: return u_.richText == o.u_.richText;
    default: return *this == o;
    }
}

Value Value::deepCopy() const
{
    switch (t_) {
    case ValueType::Array: return Value(toArray().deepCopy());
    case ValueType::Dict: return Value(toDict().deepCopy());
    case ValueType::IndexSet: return Value(toIndexSet().deepCopy());
    case ValueType::RichText: return Value(toRichText().deepCopy());
    default: return *this;  // texts and data are copy-on-write already
    }
}

const char* Value::typeName(ValueType t)
{
    switch (t) {
    case ValueType::Null: return "null";
    case ValueType::Bool: return "bool";
    case ValueType::Int32: return "int32";
    case ValueType::Int64: return "int64";
    case ValueType::Double: return "double";
    case ValueType::Text: return "text";
    case ValueType::Data: return "data";
    case ValueType::Date: return "date";
    case ValueType::Array: return "array";
    case ValueType::Dict: return "dict";
    case ValueType::IndexSet: return "indexset";
    case ValueType::RichText: return "richtext";
    case ValueType::Color: return "color";
    }
    return "?";
}

