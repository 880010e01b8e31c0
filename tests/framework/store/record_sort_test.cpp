/*
 * Checks that sorting a DictStore by a header key gives the same order as a slow, plain comparison
 * of the same values. The helpers feed each other: mixedValues supplies awkward values,
 * expectSortedPlainly puts them into records numbered by Link, sorts the indexes with
 * referenceCompare and a stable sort, then lets the store sort and compares both results. The
 * remaining tests cover RecordSortPath on its own and two DictStore subclasses that sort by a
 * nested or a computed value. Random data comes from fixed seeds, and the expected order is worked
 * out from the data produced.
 */
#include "core/access/RecordAccess.h"
#include "core/values/RichText.h"
#include "framework/StoreFixture.h"
#include "framework/store/StoreLinks.h"
#include "framework/store/DictStore.h"
#include "framework/store/RecordSortPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using RecordSortTest = StoreFixture;

namespace {
// The record deliberately mixes kinds: a text under Name, a number under Zahl and an array of
// dictionaries under PersAdrArray. The path test can thus step wrongly into each kind. With {"A",
// "B"}, place 1 of the array holds the "B" address.
Dict personWithAddresses(const QString& name, std::initializer_list<const char*> names1)
{
    Dict d;
    d.set(KEY("Name"), Value(name));
    d.set(KEY("Zahl"), Value(5));
    Array addresses;
    for (const char* n : names1) addresses.append(Value(Dict{{KEY("Name1"), Value(n)}}));
    d.set(KEY("PersAdrArray"), Value(addresses));
    return d;
}

// The order a header sort must give, told plainly: missing values (NaN too),
// numbers (by their exact values), moments, texts (by UTF-16 code units), the
// rest; equal values in their order before.
// What a failure shows of a value.
std::string describe(const Value& v)
{
    QString t = QString::fromLatin1(Value::typeName(v.type())) + QLatin1Char(' ');
    // Both readings are shown because one may hide a difference: 2^53 and 2^53 + 1 give the same
    // double but different integers. The size printed after a text likewise separates "a" from "a"
    // followed by a zero character.
    if (v.isNumber()) t += QString::number(v.toDouble(), 'g', 19) + QLatin1Char('/') + QString::number(v.toInt64());
    else if (v.isDate()) t += QString::number(v.toDate().secondsSince2001);
    else if (v.isText()) t += v.toText().toHtmlEscaped() + QStringLiteral(" (%1)").arg(v.toText().size());
    else if (v.isRichText()) t += v.toRichText().text();
    return t.toStdString();
}

// The rank decides between values of different kinds before their contents are looked at. A NaN,
// as a number or inside a date, shares rank 0 with null, because NaN compares false with
// everything and would leave the sort without a consistent order.
int rankOf(const Value& v)
{
    if (v.isNull()) return 0;
    if (v.isNumber()) return v.type() == ValueType::Double && std::isnan(v.toDouble()) ? 0 : 1;
    if (v.isDate()) return std::isnan(v.toDate().secondsSince2001) ? 0 : 2;
    if (v.isText() || v.isRichText()) return 3;
    return 4;
}

// Values of different rank are settled by rank alone, so in ascending order a date follows even an
// infinite number. The toDate, toText and number readings below are reached only when both sides
// have the same rank.
int referenceCompare(const Value& a, const Value& b)
{
    const int ra = rankOf(a), rb = rankOf(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    auto sign = [](auto x, auto y) { return x < y ? -1 : x > y ? 1 : 0; };
    switch (ra) {
    case 1: {
        // A long double holds every 64-bit integer and every double exactly.
        auto exact = [](const Value& v) { return v.isInteger() ? (long double)(v.toInt64()) : (long double)(v.toDouble()); };
        // An integer 2^53 + 1 must come after the double 2^53. Compared as doubles the two would
        // tie, and the reference would then accept a wrong order.
        return sign(exact(a), exact(b));
    }
    case 2: return sign(a.toDate().secondsSince2001, b.toDate().secondsSince2001);
    case 3: {
        auto text = [](const Value& v) { return v.isText() ? v.toText() : v.toRichText().text(); };
        // A plain and a rich text with the same characters tie here, since only the bare text
        // counts. QString::compare promises just the sign of its result, so it is reduced to -1, 0
        // or 1.
        return sign(QString::compare(text(a), text(b), Qt::CaseSensitive), 0);
    }
    // Ranks 0 and 4 have no order within themselves. A null and a NaN, or an empty array and an
    // empty dictionary, count as equal and keep their places.
    default: return 0;
    }
}
} // namespace

TEST_F(RecordSortTest, PathFindsTheValueAtEveryDepthAndNothingWhereItEnds)
{
    const Dict record = personWithAddresses(QStringLiteral("n"), {"A", "B"});
    struct Case {
        const char* what;
        RecordSortPath path;
        const char* expected;  // nullptr: nothing found
    };
    const Case cases[] = {
        {"top level", RecordSortPath(KEY("Name")), "n"},
        {"first address", RecordSortPath(KEY("PersAdrArray")).then(0).then(KEY("Name1")), "A"},
        {"second address", RecordSortPath(KEY("PersAdrArray")).then(1).then(KEY("Name1")), "B"},
        {"place beyond the array", RecordSortPath(KEY("PersAdrArray")).then(2).then(KEY("Name1")), nullptr},
        {"place before the array", RecordSortPath(KEY("PersAdrArray")).then(-1).then(KEY("Name1")), nullptr},
        {"missing key inside", RecordSortPath(KEY("PersAdrArray")).then(0).then(KEY("Fehlt")), nullptr},
        {"missing key outside", RecordSortPath(KEY("Fehlt")).then(0).then(KEY("Name1")), nullptr},
        {"place in a text", RecordSortPath(KEY("Name")).then(0), nullptr},
        {"key in a number", RecordSortPath(KEY("Zahl")).then(KEY("Name1")), nullptr},
        {"key in an array", RecordSortPath(KEY("PersAdrArray")).then(KEY("Name1")), nullptr},
        {"a place first", RecordSortPath().then(0).then(KEY("Name")), nullptr},
        {"empty", RecordSortPath(), nullptr},
    };
    // The array in the third place holds the very record that the paths fit. The path of the "a
    // place first" case would reach "n" there if a search could start in an array, so the nullptr
    // expected below shows that it must start in a dictionary.
    const std::vector<Value> records = {Value(record), Value(5), Value(Array{Value(record)})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value* one = c.path.find(record);
        const std::vector<const Value*> all = c.path.findAll(records);
        ASSERT_EQ(all.size(), records.size());
        if (c.expected) {
            ASSERT_NE(one, nullptr);
            EXPECT_EQ(one->toText(), QString::fromUtf8(c.expected));
        } else {
            EXPECT_EQ(one, nullptr);
        }
        // Read in place: both point at the record's own value.
        EXPECT_EQ(all[0], one);
        // Elements that are no dictionary find nothing.
        EXPECT_EQ(all[1], nullptr);
        EXPECT_EQ(all[2], nullptr);
    }
}

namespace {
// Stores the values in records, under a key that stands at other places in
// different records (a null value: the key is missing), and checks that a
// header sort puts them in the plain order in both directions.
void expectSortedPlainly(const std::vector<Value>& values, std::mt19937& rng)
{
    Array a;
    for (size_t i = 0; i < values.size(); ++i) {
        // Links run from 1 in the original order, so a record's Link minus one is its index in
        // values. That makes the order of equal values visible after the sort.
        Dict d = linkedRecord(int64_t(i + 1));
        if (!values[i].isNull()) d.set(KEY("Wert"), values[i]);
        // Between none and three filler keys out of X0 to X5 are added. A repeated key overwrites
        // the earlier one, so the record may gain fewer than were drawn.
        for (int extra = int(rng() % 4); extra > 0; --extra) d.set(Key(QStringLiteral("X%1").arg(rng() % 6)), Value(1));
        a.append(Value(d));
    }
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        std::vector<int> expected(values.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
        // Descending tests c > 0 instead of reversing the ascending result. Two equal values with
        // Links 1 and 2 stay 1, 2 in both directions; a reversal would turn them into 2, 1.
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            const int c = referenceCompare(values[size_t(x)], values[size_t(y)]);
            return ascending ? c < 0 : c > 0;
        });
        std::vector<int64_t> expectedLinks;
        std::vector<std::string> expectedValues, sortedValues;
        for (int i : expected) {
            expectedLinks.push_back(i + 1);
            expectedValues.push_back(describe(values[size_t(i)]));
        }

        // Sorting a deep copy leaves the array untouched, so both directions start from the same
        // unsorted records.
        DictStore s(QStringLiteral("Test"), a.deepCopy());
        s.sortByKey(KEY("Wert"), ascending);
        for (int i = 0; i < s.count(); ++i) sortedValues.push_back(describe(s.dict(i).value(KEY("Wert"))));
        // The values are compared as well as the Links because a wrong value says more in a
        // failure than a wrong number. The Links then catch what the values cannot: equal ones
        // that changed places.
        EXPECT_EQ(sortedValues, expectedValues);
        EXPECT_EQ(linksOf(s), expectedLinks);
        // The lookup from Link to place has to follow the sort. The assertion leaves the helper at
        // the first mismatch, which spares a long list thousands of messages.
        for (int i = 0; i < s.count(); ++i) ASSERT_EQ(s.indexOfLink(s.linkAt(i)), i);
    }
}

std::vector<Value> mixedValues()
{
    // From 2^53 upwards neighbouring doubles are 2 apart, so 2^53 + 1 exists only as an integer.
    // Code that converts integers to double before comparing loses it.
    const int64_t exact = int64_t(1) << 53;
    const double inf = std::numeric_limits<double>::infinity();
    const QChar nul(u'\0');
    // Several entries are equal but of different type or sign, such as 0 with -0.0, the integer
    // with the double 2^53, and "ab" as plain and rich text; only their original order may
    // separate them. The emoji is stored as a surrogate pair starting with 0xD83D and so sorts
    // before 0xFFFF, although its code point is higher.
    return {
        Value(), Value(std::nan("")), Value(Date{std::nan("")}), Value(Date{-5}), Value(Date{100}), Value(Date{100.5}),
        Value(true), Value(1), Value(0), Value(-0.0), Value(0.0), Value(2.5), Value::int64(10), Value(-inf), Value(inf),
        Value::int64(exact), Value::int64(exact + 1), Value::int64(exact + 2), Value(double(exact)),
        Value::int64(std::numeric_limits<int64_t>::min()), Value::int64(std::numeric_limits<int64_t>::max()),
        Value(QString()), Value(QStringLiteral("a")), Value(QStringLiteral("a") + nul), Value(QStringLiteral("ab")),
        Value(QStringLiteral("B")), Value(QStringLiteral("b")), Value(QString::fromUtf8("Ä")),
        Value(QString::fromUtf8("ä")), Value(QString(QChar(0xFFFF))), Value(QString::fromUtf8("😀")),
        // Equal up to and beyond the packed sixteen characters.
        Value(QStringLiteral("abcdefghijklmnop")), Value(QStringLiteral("abcdefghijklmno")),
        Value(QStringLiteral("abcdefghijklmnopq")), Value(QStringLiteral("abcdefghijklmnopr")),
        Value(QStringLiteral("abcdefghijklmnop") + nul), Value(QStringLiteral("abcdefghijklmnopqrstu1")),
        Value(QStringLiteral("abcdefghijklmnopqrstu0")), Value(QStringLiteral("Müller<Anna")),
        Value(QStringLiteral("Müller<Annabell")), Value(RichText(QStringLiteral("ab"))),
        Value(RichText(QStringLiteral("abcdefghijklmnopq"))), Value(Array()), Value(Dict()),
    };
}
} // namespace

TEST_F(RecordSortTest, HeaderSortOrdersLikeThePlainComparisonInBothDirections)
{
    // Each value three times, shuffled.
    std::mt19937 rng(11);
    const std::vector<Value> mixed = mixedValues();
    std::vector<Value> values;
    // The copies guarantee ties for every value, and the shuffle spreads them, so an unstable sort
    // shows up in the Links.
    for (int k = 0; k < 3; ++k) values.insert(values.end(), mixed.begin(), mixed.end());
    std::shuffle(values.begin(), values.end(), rng);
    expectSortedPlainly(values, rng);
}

TEST_F(RecordSortTest, ALongListSortsLikeAShortOne)
{
    // Long enough to be read and sorted on several threads: the mixed values,
    // and many names that share long starts.
    std::mt19937 rng(5);
    const std::vector<Value> mixed = mixedValues();
    std::vector<Value> values;
    for (int i = 0; i < 30'000; ++i) {
        if (rng() % 4 == 0) {
            values.push_back(mixed[rng() % mixed.size()]);
            continue;
        }
        QString name = QStringLiteral("Müller-Lüdenscheid<");
        // The full start has 19 characters and is cut to between 8 and 19. With up to nine letters
        // from a to c added, names end on both sides of sixteen characters, and many differ only
        // late or not at all.
        name.truncate(int(8 + rng() % 12));
        for (int k = int(rng() % 10); k > 0; --k) name += QChar(u'a' + char16_t(rng() % 3));
        values.push_back(rng() % 50 == 0 ? Value(RichText(name)) : Value(name));
    }
    expectSortedPlainly(values, rng);
}

TEST_F(RecordSortTest, StoresSortByANestedOrAComputedValue)
{
    // The first address's name, read along a path.
    class Nested : public DictStore {
    public:
        using DictStore::DictStore;
        RecordSortPath sortPath(Key key) const override
        {
            if (key == KEY("Name1")) return RecordSortPath(KEY("PersAdrArray")).then(0).then(key);
            return DictStore::sortPath(key);
        }
    };
    // A value no record holds: the length of the name.
    class Computed : public DictStore {
    public:
        using DictStore::DictStore;
        // An empty path finds nothing in a record, so the order can come only from sortValue
        // below. The key is ignored, which is why sorting by "Egal", a key in no record, works.
        RecordSortPath sortPath(Key) const override { return RecordSortPath(); }
        Value sortValue(const Dict& record, Key) const override { return Value(int(dicString(record, KEY("Name")).size())); }
    };
    auto records = [] {
        Array a;
        int64_t link = 0;
        for (auto [name, first] : {std::pair{"xxx", "Meier"}, {"x", "Zander"}, {"xx", "Abel"}, {"xxxx", ""}}) {
            // The second address is "Aaa" throughout. A sort that read it instead of the first
            // would see only ties among Links 1 to 3 and give 4, 1, 2, 3.
            Dict d = personWithAddresses(QString::fromUtf8(name), {first, "Aaa"});
            d.set(KEY("Link"), Value::int64(++link));
            if (!*first) d.set(KEY("PersAdrArray"), Value(Array()));  // no address: missing, first
            a.append(Value(d));
        }
        return a;
    };
    Nested nested(QStringLiteral("Test"), records());
    // Nested overrides only sortPath, so the inherited sortValue must follow that path to get from
    // the record to "Meier".
    EXPECT_EQ(nested.sortValue(nested.dict(0), KEY("Name1")).toText(), QStringLiteral("Meier"));
    nested.sortByKey(KEY("Name1"), true);
    // Link 4 has no address and comes first, then Abel (3), Meier (1) and Zander (2).
    EXPECT_EQ(linksOf(nested), (std::vector<int64_t>{4, 3, 1, 2}));
    nested.sortByKey(KEY("Name"), false);
    // Name still goes through the base class's path. Descending gives xxxx (4), xxx (1), xx (3), x
    // (2).
    EXPECT_EQ(linksOf(nested), (std::vector<int64_t>{4, 1, 3, 2}));

    Computed computed(QStringLiteral("Test"), records());
    computed.sortByKey(KEY("Egal"), true);
    // The name lengths for Links 1 to 4 are 3, 1, 2 and 4.
    EXPECT_EQ(linksOf(computed), (std::vector<int64_t>{2, 3, 1, 4}));
}
