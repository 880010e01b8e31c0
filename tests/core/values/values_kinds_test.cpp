/*
 * Pins down which C++ types can become a Value and which kind each one gives. The static
 * assertions stop the build when a constructor accepts too much or too little, and the test checks
 * the kinds at run time through a table.
 */
#include "core/values/Values.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <type_traits>

// Nothing becomes a value of another kind unseen: numbers other than a flag, a
// 32-bit integer and a double, and pointers other than UTF-8 text, name their
// kind through a factory.
static_assert(!std::is_constructible_v<Value, unsigned>);
// Which of these types are the same one differs by platform, so each spelling is listed.
static_assert(!std::is_constructible_v<Value, size_t>);
static_assert(!std::is_constructible_v<Value, long>);
static_assert(!std::is_constructible_v<Value, long long>);
static_assert(!std::is_constructible_v<Value, int64_t>);
static_assert(!std::is_constructible_v<Value, uint8_t>);
static_assert(!std::is_constructible_v<Value, char>);
// A pointer converts to bool in C++, so without a barrier it would silently become a flag.
static_assert(!std::is_constructible_v<Value, const Dict*>);
static_assert(!std::is_constructible_v<Value, Array*>);
static_assert(!std::is_constructible_v<Value, const QString*>);
static_assert(!std::is_constructible_v<Value, char*>);
static_assert(!std::is_constructible_v<Value, std::nullptr_t>);
// Asks about implicit conversion only, where the lines above rule out explicit construction too.
static_assert(!std::is_convertible_v<const Value*, Value>);
static_assert(std::is_constructible_v<Value, const char*>);
static_assert(std::is_constructible_v<Value, bool>);
static_assert(std::is_constructible_v<Value, int>);
static_assert(std::is_constructible_v<Value, double>);

TEST(ValueKinds, EachConstructorAndFactoryMakesItsKind)
{
    // The rows cover borders too: 1 << 40 does not fit 32 bits, 2.5f widens to a double, and
    // real(3) stays a double although it is whole.
    struct Case {
        Value v;
        ValueType kind;
    } cases[] = {
        {Value(true), ValueType::Bool},
        {Value::boolean(false), ValueType::Bool},
        {Value(7), ValueType::Int32},
        {Value::int32(-7), ValueType::Int32},
        {Value::int64(7), ValueType::Int64},
        {Value::int64(int64_t(size_t(1) << 40)), ValueType::Int64},
        {Value(2.5), ValueType::Double},
        {Value(2.5f), ValueType::Double},
        {Value::real(3), ValueType::Double},
        {Value("Text"), ValueType::Text},
        {Value(QByteArray("x")), ValueType::Data},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.type(), c.kind) << Value::typeName(c.kind);
    EXPECT_EQ(Value::int64(INT64_MIN).toInt64(), INT64_MIN);
    EXPECT_EQ(Value::real(3).toDouble(), 3.0);
}
