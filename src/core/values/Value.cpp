/*
 * Implements a tagged value: t_ tells which member of the union u_ is in use. Constructors take
 * content in, copyFrom() and destroy() handle its ownership, and the readers hand it out or give a
 * default when the type does not match. Texts and data go through Bytes, which holds a Qt block, a
 * pointer to characters it does not own, or a boxed object. Containers are shared by raising the
 * count in their node, so changes show through every copy until deepCopy() separates them.
 */
#include "core/values/Value.h"

#include "core/values/Array.h"
#include "core/values/Dict.h"
#include "core/values/IndexSet.h"
#include "core/values/RichText.h"

#include <QStringView>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

// A text (QString) or data (QByteArray) held as a block, raw characters or a box.
struct Value::Bytes {
    // The element type is read off Qt's own data pointer, so one set of templates serves both
    // QString and QByteArray.
    template <class S>
    using Char = std::remove_pointer_t<decltype(std::declval<S&>().data_ptr().data())>;
    template <class S>
    using Block = QTypedArrayData<Char<S>>;

    // Takes s's block over, or its raw characters; what does not fit the two is
    // copied (characters after free space at the block's start) or boxed.
    template <class S>
    static void adopt(Value& v, S s)
    {
        auto& p = s.data_ptr();
        // length_ has 32 bits; a longer text keeps its size inside the box instead.
        if (p.size > qsizetype(std::numeric_limits<uint32_t>::max())) {
            box(v, std::move(s));
            return;
        }
        v.length_ = uint32_t(p.size);
        // Without a block header the characters belong to someone else, as with a string literal,
        // so only the pointer is kept and they must outlive the value. A null string also comes
        // this way and stays null when read back.
        if (!p.d) {
            v.form_ = Form::Raw;
            v.u_.raw = p.ptr;
            return;
        }
        // A shared value stores no start pointer: chars() works it out from the block alone.
        // Characters that begin after free space would be read from the wrong place, so they are
        // copied into a fresh block.
        if (p.freeSpaceAtBegin() != 0) {
            S copy(s.constData(), s.size());
            if (copy.data_ptr().d && copy.data_ptr().freeSpaceAtBegin() != 0) {
                box(v, std::move(copy));
                return;
            }
            // Goes no deeper than this one call, since the copy has either no block or one without
            // free space at its start.
            adopt(v, std::move(copy));
            return;
        }
        v.form_ = Form::Shared;
        v.u_.block = p.d;
        // The reference counted for s passes to the value. Clearing the pointer keeps the
        // destructor of s from giving it back.
        p.d = nullptr;  // the block is the value's now
        p.ptr = nullptr;
        p.size = 0;
    }

    template <class S>
    static void box(Value& v, S s)
    {
        v.form_ = Form::Boxed;
        // length() asks the boxed object for its size, so length_ has no meaning in this form.
        v.length_ = 0;
        if constexpr (std::is_same_v<S, QString>)
            v.u_.boxedText = new QString(std::move(s));
        else
            v.u_.boxedData = new QByteArray(std::move(s));
    }

    template <class S>
    static const S& boxed(const Value& v)
    {
        if constexpr (std::is_same_v<S, QString>)
            return *v.u_.boxedText;
        else
            return *v.u_.boxedData;
    }

    template <class S>
    static Char<S>* chars(const Value& v)
    {
        switch (v.form_) {
        case Form::Shared: return Block<S>::dataStart(v.u_.block, alignof(typename Block<S>::AlignmentDummy));
        case Form::Raw: return const_cast<Char<S>*>(static_cast<const Char<S>*>(v.u_.raw));
        case Form::Boxed: return const_cast<Char<S>*>(reinterpret_cast<const Char<S>*>(boxed<S>(v).constData()));
        }
        return nullptr;
    }

    template <class S>
    static qsizetype length(const Value& v)
    {
        return v.form_ == Form::Boxed ? boxed<S>(v).size() : qsizetype(v.length_);
    }

    // A QString or QByteArray that shares the value's block.
    template <class S>
    static S get(const Value& v)
    {
        switch (v.form_) {
        case Form::Shared:
            // Qt's data pointer takes over a reference without raising the count, so it has to be
            // raised first; the returned object gives it back when it goes.
            v.u_.block->ref();
            return S(typename S::DataPointer(static_cast<Block<S>*>(v.u_.block), chars<S>(v), v.length_));
        // A null block tells Qt that the characters are not owned, so a caller who changes the
        // result gets a copy of its own first.
        case Form::Raw: return S(typename S::DataPointer(nullptr, chars<S>(v), v.length_));
        case Form::Boxed: return boxed<S>(v);
        }
        return S();
    }

    template <class S>
    static void copy(Value& to, const Value& from)
    {
        to.form_ = from.form_;
        to.length_ = from.length_;
        switch (from.form_) {
        case Form::Shared:
            from.u_.block->ref();
            to.u_.block = from.u_.block;
            break;
        case Form::Raw: to.u_.raw = from.u_.raw; break;
        // Each value deletes its own box, so the copy needs a new one; the characters inside stay
        // shared by Qt's copy-on-write.
        case Form::Boxed: box(to, boxed<S>(from)); break;
        }
    }

    template <class S>
    static void destroy(Value& v)
    {
        switch (v.form_) {
        case Form::Shared: {
            // Qt gives the block back when this last holder of it goes.
            const S last(typename S::DataPointer(static_cast<Block<S>*>(v.u_.block), chars<S>(v), v.length_));
            break;
        }
        case Form::Raw: break;
        case Form::Boxed:
            if constexpr (std::is_same_v<S, QString>)
                delete v.u_.boxedText;
            else
                delete v.u_.boxedData;
            break;
        }
    }
};

Value::Value(const QString& s) : t_(ValueType::Text) { Bytes::adopt(*this, s); }
Value::Value(QString&& s) : t_(ValueType::Text) { Bytes::adopt(*this, std::move(s)); }
Value::Value(const char* utf8) : t_(ValueType::Text) { Bytes::adopt(*this, QString::fromUtf8(utf8)); }
Value::Value(const QByteArray& data) : t_(ValueType::Data) { Bytes::adopt(*this, data); }
Value::Value(const ::Color& c) : t_(ValueType::Color) { u_.color = new ::Color(c); }

Value::Value(const Array& a) : t_(ValueType::Array)
{
    // node() gives a moved-from handle a new empty node, so the pointer is never null. The value
    // counts as one more holder, and destroy() takes that count back.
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

// Starts as Null because copyFrom() overwrites the type and the union without releasing anything.
Value::Value(const Value& o) : t_(ValueType::Null) { copyFrom(o); }

Value& Value::operator=(const Value& o)
{
    if (this != &o) {
        // The copy is made before the old content is given up, since o may lie inside it:
        // assigning an array's own element to the value that holds the array must not lose the
        // element halfway.
        Value tmp(o);
        *this = std::move(tmp);
    }
    return *this;
}

// Expects a value that owns nothing. What the value held before would leak, or its count would
// stay too high.
void Value::copyFrom(const Value& o)
{
    t_ = o.t_;
    switch (t_) {
    case ValueType::Text: Bytes::copy<QString>(*this, o); break;
    case ValueType::Data: Bytes::copy<QByteArray>(*this, o); break;
    case ValueType::Color: u_.color = new ::Color(*o.u_.color); break;
    case ValueType::Array: u_.array = o.u_.array; ++u_.array->refs; break;
    case ValueType::Dict: u_.dict = o.u_.dict; ++u_.dict->refs; break;
    case ValueType::IndexSet: u_.indexSet = o.u_.indexSet; ++u_.indexSet->refs; break;
    case ValueType::RichText: u_.richText = o.u_.richText; ++u_.richText->refs; break;
    default:
        // Null, numbers and dates own nothing, so the raw bytes of the union are the whole copy,
        // whichever member is in use.
        std::memcpy(static_cast<void*>(&u_), static_cast<const void*>(&o.u_), sizeof(u_));
        break;
    }
}

void Value::destroy()
{
    switch (t_) {
    case ValueType::Text: Bytes::destroy<QString>(*this); break;
    case ValueType::Data: Bytes::destroy<QByteArray>(*this); break;
    case ValueType::Color: delete u_.color; break;
    case ValueType::Array:
        // Deleting the node destroys its items in turn, so nested containers lose a reference too
        // and may go with it.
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
    // Leaves a value that can be destroyed again or filled anew without releasing the same content
    // twice.
    t_ = ValueType::Null;
}

bool Value::toBool() const
{
    switch (t_) {
    case ValueType::Bool: return u_.b;
    case ValueType::Int32: return u_.i32 != 0;
    case ValueType::Int64: return u_.i64 != 0;
    case ValueType::Double: return u_.d != 0.0;
    // Texts and containers count as false whatever they hold, even the text "true".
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
        // Converting a double that does not fit an int64_t is undefined in C++, so such numbers
        // are caught first: NaN and the infinities give 0, 1e19 gives INT64_MAX. The rest is cut
        // towards zero, 2.9 to 2 and -2.9 to -2.
        if (!std::isfinite(d)) return 0;
        // The constant rounds to 2^63, one above INT64_MAX, which a double cannot hold exactly;
        // hence >= and not >.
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

QString Value::toText() const { return t_ == ValueType::Text ? Bytes::get<QString>(*this) : QString(); }
QByteArray Value::toData() const { return t_ == ValueType::Data ? Bytes::get<QByteArray>(*this) : QByteArray(); }
::Date Value::toDate() const { return t_ == ValueType::Date ? u_.date : ::Date{}; }
::Color Value::toColor() const { return t_ == ValueType::Color ? *u_.color : ::Color{}; }

Array Value::toArray() const
{
    // A mismatch yields a new empty array that is not tied to this value, so items added to it do
    // not show up here.
    if (t_ != ValueType::Array) return Array();
    // The adopting constructor does not count, so the reference is added here. The result shares
    // the node: changing it changes this value.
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
        // Integers are compared as integers because a double blurs large ones: 9007199254740993
        // and 9007199254740992 turn into the same double.
        if (a.isInteger() && b.isInteger()) return a.toInt64() == b.toInt64();
        return a.toDouble() == b.toDouble();
    }
    if (a.t_ != b.t_) return false;
    switch (a.t_) {
    case ValueType::Null: return true;
    case ValueType::Text:
        // Compares the characters in place, without building strings or touching counts. How each
        // side is stored plays no part, and a null text equals an empty one.
        return QStringView(Value::Bytes::chars<QString>(a), Value::Bytes::length<QString>(a))
            == QStringView(Value::Bytes::chars<QString>(b), Value::Bytes::length<QString>(b));
    case ValueType::Data:
        return QByteArrayView(Value::Bytes::chars<QByteArray>(a), Value::Bytes::length<QByteArray>(a))
            == QByteArrayView(Value::Bytes::chars<QByteArray>(b), Value::Bytes::length<QByteArray>(b));
    case ValueType::Date: return a.u_.date == b.u_.date;
    case ValueType::Color: return *a.u_.color == *b.u_.color;
    // Two values on one node are equal without a walk; otherwise the contents are compared, going
    // down into nested values.
    case ValueType::Array: return a.u_.array == b.u_.array || a.toArray() == b.toArray();
    case ValueType::Dict: return a.u_.dict == b.u_.dict || a.toDict() == b.toDict();
    case ValueType::IndexSet: return a.u_.indexSet == b.u_.indexSet || a.toIndexSet() == b.toIndexSet();
    case ValueType::RichText: return a.u_.richText == b.u_.richText || a.toRichText() == b.toRichText();
    default: return false;
    }
}

// Asks whether two values share one container, so separate arrays with equal items are not the
// same. Other types fall back to equality, but after the type check: an Int32 and an Int64 of 5
// are equal under == and still not the same here.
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
    // The container's deepCopy() calls this method again for the values it holds, so the whole
    // tree is separated. The new node ends with one reference, the result's, once the temporary
    // handle is gone.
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
    // Reached only by a number outside the enumerators listed above.
    return "?";
}

