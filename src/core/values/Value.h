#pragma once
#include "core/values/Color.h"
#include "core/values/Date.h"
#include "core/values/Key.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class Array;
class Dict;
class IndexSet;
class RichText;
struct ArrayNode;
struct DictNode;
struct IndexSetNode;
struct RichTextNode;

enum class ValueType : uint8_t {
    Null,
    Bool,
    Int32,
    Int64,
    Double,
    Text,
    Data,
    Date,
    Array,
    Dict,
    IndexSet,
    RichText,
    Color,
};

// One value of a record, a setting, an archive or a sync payload. Numbers keep
// their kind; containers are shared by reference (deepCopy() detaches).
class Value {
public:
    Value() : t_(ValueType::Null) {}
    // A flag, a 32-bit integer and a double make their own kind. Every other
    // number (long, unsigned, size_t, char, ...) and every pointer must name
    // its kind through a factory, so that nothing turns into another kind unseen.
    template <class B>
        requires std::is_same_v<B, bool>
    Value(B b) : t_(ValueType::Bool)
    {
        u_.b = b;
    }
    Value(int v) : t_(ValueType::Int32) { u_.i32 = v; }
    Value(double d) : t_(ValueType::Double) { u_.d = d; }
    Value(float f) : Value(double(f)) {}
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, int>
                 && !std::is_same_v<N, double> && !std::is_same_v<N, float>)
    Value(N) = delete;
    template <class P>
    Value(P*) = delete;  // text is const char* (UTF-8); other pointers are no values
    Value(std::nullptr_t) = delete;
    Value(const QString& s);
    Value(QString&& s);
    Value(const char* utf8);
    Value(const QByteArray& data);
    Value(const ::Date& d) : t_(ValueType::Date) { u_.date = d; }
    Value(const ::Color& c);
    Value(const Array& a);
    Value(const Dict& d);
    Value(const IndexSet& s);
    Value(const RichText& r);

    static Value boolean(bool b) { return Value(b); }
    static Value int32(int32_t v) { return Value(int(v)); }
    static Value int64(int64_t v)
    {
        Value x;
        x.t_ = ValueType::Int64;
        x.u_.i64 = v;
        return x;
    }
    static Value real(double d) { return Value(d); }

    Value(const Value& o);
    // Moving relocates: every kind is its bytes, and the source is left null.
    Value(Value&& o) noexcept : t_(o.t_), form_(o.form_), length_(o.length_)
    {
        std::memcpy(static_cast<void*>(&u_), static_cast<const void*>(&o.u_), sizeof(u_));
        o.t_ = ValueType::Null;
    }
    Value& operator=(const Value& o);
    Value& operator=(Value&& o) noexcept
    {
        if (this != &o) {
            release();
            t_ = o.t_;
            form_ = o.form_;
            length_ = o.length_;
            std::memcpy(static_cast<void*>(&u_), static_cast<const void*>(&o.u_), sizeof(u_));
            o.t_ = ValueType::Null;
        }
        return *this;
    }
    ~Value() { release(); }

    ValueType type() const { return t_; }
    bool isNull() const { return t_ == ValueType::Null; }
    bool isNumber() const
    {
        return t_ == ValueType::Bool || t_ == ValueType::Int32 || t_ == ValueType::Int64
            || t_ == ValueType::Double;
    }
    bool isInteger() const
    {
        return t_ == ValueType::Bool || t_ == ValueType::Int32 || t_ == ValueType::Int64;
    }
    bool isText() const { return t_ == ValueType::Text; }
    bool isData() const { return t_ == ValueType::Data; }
    bool isDate() const { return t_ == ValueType::Date; }
    bool isArray() const { return t_ == ValueType::Array; }
    bool isDict() const { return t_ == ValueType::Dict; }
    bool isIndexSet() const { return t_ == ValueType::IndexSet; }
    bool isRichText() const { return t_ == ValueType::RichText; }
    bool isColor() const { return t_ == ValueType::Color; }

    // Conversions: numbers convert among themselves (doubles are cut toward
    // zero); everything else yields the kind's empty value.
    bool toBool() const;
    int64_t toInt64() const;
    double toDouble() const;
    QString toText() const;  // the text, or empty for another kind
    QByteArray toData() const;
    ::Date toDate() const;
    ::Color toColor() const;
    // Containers: the shared container, or a new empty one for another kind.
    Array toArray() const;
    Dict toDict() const;
    IndexSet toIndexSet() const;
    RichText toRichText() const;
    // The dictionary or index set itself without a new reference to it (null
    // for another kind): for reading on a thread that must not change any count.
    const DictNode* dictNode() const { return t_ == ValueType::Dict ? u_.dict : nullptr; }
    const ArrayNode* arrayNode() const { return t_ == ValueType::Array ? u_.array : nullptr; }
    const IndexSetNode* indexSetNode() const { return t_ == ValueType::IndexSet ? u_.indexSet : nullptr; }
    const RichTextNode* richTextNode() const { return t_ == ValueType::RichText ? u_.richText : nullptr; }

    // Deep equality (containers compared by content; numbers by kind group and value).
    friend bool operator==(const Value& a, const Value& b);
    friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }
    // Same container object (reference identity); plain values compare by value.
    bool sameAs(const Value& o) const;

    Value deepCopy() const;

    static const char* typeName(ValueType t);

private:
    // Only texts, data, colours and containers hold anything to give back.
    void release()
    {
        if (t_ == ValueType::Text || t_ == ValueType::Data || t_ == ValueType::Array || t_ == ValueType::Dict
            || t_ == ValueType::IndexSet || t_ == ValueType::RichText || t_ == ValueType::Color)
            destroy();
    }
    void destroy();
    void copyFrom(const Value& o);

    // A text or data keeps Qt's shared block and its length, so that a value
    // takes 16 bytes (a large company holds tens of millions of them) and its
    // copies share the block as QString's do.
    enum class Form : uint8_t {
        Shared,  // block: Qt's shared block, its characters from the block's start
        Raw,     // raw: characters Qt does not own (a literal, fromRawData, the null text)
        Boxed,   // boxedText/boxedData: longer than length_ can hold, or a block Qt did not start at its start
    };
    struct Bytes;  // the texts' and data's side, in Value.cpp

    ValueType t_;
    Form form_ = Form::Shared;
    uint32_t length_ = 0;
    union U {
        U() : i64(0) {}  // all eight bytes, as moving copies them
        ~U() {}
        bool b;
        int32_t i32;
        int64_t i64;
        double d;
        QArrayData* block;
        const void* raw;
        QString* boxedText;
        QByteArray* boxedData;
        ::Date date;
        ::Color* color;
        ArrayNode* array;
        DictNode* dict;
        IndexSetNode* indexSet;
        RichTextNode* richText;
    } u_;
};

static_assert(sizeof(Value) == 16);
