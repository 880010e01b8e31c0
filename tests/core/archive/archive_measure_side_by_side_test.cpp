// A long list is measured by several threads, each counting what its items
// add. The archive holds constants, classes, keys and small numbers once, and
// a shared container once: the counts must come out as one walk's, or the
// writing walk no longer fits what was measured.
#include "core/archive/ArchiveClasses.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/richtext/TextAttributes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every list of four items or more is measured side by side, one item per run.
const KeyedArchivePlanSizes spread{.itemsPerThread = 2, .itemsPerRun = 1, .maxThreads = 4};
const KeyedArchivePlanSizes oneWalk{.maxThreads = 1};

struct Written {
    int64_t measured = 0;
    QString measureError;
    QByteArray bytes;
    QString writeError;
};

Written written(const Value& root, const KeyedArchivePlanSizes& sizes)
{
    Sizes<KeyedArchivePlanSizes>::Scope scope(sizes);
    Written w;
    KeyedArchivePlan plan;
    w.measured = plan.measure(root, &w.measureError);
    w.bytes = writeKeyedArchive(root, &w.writeError);
    return w;
}

RichText styled(int i)
{
    ParagraphFormat paragraph;
    paragraph.tabs.push_back({10, AlignRight, QStringLiteral(",")});
    paragraph.headIndent = i % 3;
    RichText text;
    text.append(QStringLiteral("Posten %1 ").arg(i),
                Dict{{textattr::font(), fontValue({QStringLiteral("Helvetica"), 12, {}})},
                     {textattr::paragraph(), paragraphValue(paragraph)}});
    text.append(QStringLiteral("mehr"), Dict{{textattr::link(), Value(QStringLiteral("https://a/%1").arg(i))}});
    return text;
}

// Records whose keys, classes and small numbers first appear inside the list,
// some only in one item, so that several threads meet them first.
Value record(int i)
{
    Dict d{{KEY("Name"), QStringLiteral("Satz %1 äöü").arg(i)},
           {KEY("Menge"), i % 300 - 1},
           {KEY("Gross"), Value::int64(int64_t(i) << 33)},
           {KEY("Klein"), Value::int64(i % 5)},
           {KEY("Preis"), i * 0.25},
           {KEY("Aktiv"), i % 2 == 0},
           {KEY("Datum"), Value(Date{double(i)})},
           {KEY("Bild"), QByteArray(i % 4, char(i))},
           {KEY("Gruppen"), Value(i % 3 == 0 ? IndexSet{} : IndexSet{1, uint64_t(i % 40 + 2)})},
           {KEY("Liste"), Value(Array{Value(), i, QStringLiteral("x")})}};
    if (i % 7 == 0) d.set(KEY("Farbe"), Value(Color{0.5f, 0.25f, 1.0f, i % 2 ? 1.0f : 0.5f}));
    if (i % 5 == 0) d.set(KEY("Text"), Value(styled(i)));
    if (i == 17) d.set(Key(QStringLiteral("NurEinmal")), Value(Array{true, false, -7}));
    return Value(d);
}

Array records(int n)
{
    Array list;
    for (int i = 0; i < n; ++i) list.append(record(i));
    return list;
}

} // namespace

TEST(KeyedArchiveMeasure, SideBySideCountsAsOneWalk)
{
    // held: what holds containers besides the archived value, as a store's rows hold its records.
    struct Case {
        const char* name;
        std::function<Value(std::vector<Value>& held)> make;
    };
    const std::vector<Case> cases = {
        {"records", [](std::vector<Value>&) { return Value(Dict{{KEY("Liste"), Value(records(60))}}); }},
        {"a list as the root", [](std::vector<Value>&) { return Value(records(9)); }},
        {"every record held also elsewhere",
         [](std::vector<Value>& held) {
             const Array list = records(50);
             for (const Value& r : list) held.push_back(r);
             for (int i : {4, 30}) held.push_back(list.at(i).toDict().value(KEY("Liste")));
             return Value(Dict{{KEY("Liste"), Value(list)}});
         }},
        {"more shared containers than the threads keep apart",
         [](std::vector<Value>& held) {
             Array list = records(8);
             for (int i = 0; i < 8; ++i) {
                 Array many;
                 for (int j = 0; j < 200; ++j) {
                     held.push_back(Value(Dict{{KEY("Nr"), i * 1000 + j}}));
                     many.append(held.back());
                 }
                 list.at(i).toDict().set(KEY("Viele"), Value(many));
             }
             return Value(list);
         }},
        {"containers shared between items and with the rest of the root",
         [](std::vector<Value>&) {
             Array list = records(40);
             const Value common(Dict{{KEY("Ort"), QStringLiteral("Köln")}, {KEY("Liste"), Value(records(5))}});
             for (int i : {3, 4, 21, 39}) list.at(i).toDict().set(KEY("Gemeinsam"), common);
             list.append(list.at(10));  // one record twice
             return Value(Dict{{KEY("AAA"), common}, {KEY("Liste"), Value(list)}, {KEY("ZZZ"), common}});
         }},
        {"long lists inside items, one of them in a shared item",
         [](std::vector<Value>&) {
             Array list = records(12);
             const Value inner(records(8));
             list.at(2).toDict().set(KEY("Unter"), inner);
             list.at(5).toDict().set(KEY("Unter"), Value(records(6)));
             list.append(list.at(2));
             return Value(list);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Value> held;
        const Value root = c.make(held);
        const Written one = written(root, oneWalk), side = written(root, spread);
        ASSERT_TRUE(one.measureError.isEmpty()) << one.measureError.toStdString();
        ASSERT_TRUE(side.measureError.isEmpty()) << side.measureError.toStdString();
        ASSERT_TRUE(side.writeError.isEmpty()) << side.writeError.toStdString();
        EXPECT_EQ(side.measured, one.measured);
        EXPECT_EQ(side.measured, side.bytes.size());
        EXPECT_EQ(side.bytes, one.bytes);
        QString error;
        EXPECT_FALSE(readKeyedArchive(side.bytes, &error).isNull());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST(KeyedArchiveMeasure, SideBySideRefusesWhatOneWalkRefuses)
{
    // A record that holds the list it is in.
    Array loop = records(10);
    loop.at(6).toDict().set(KEY("Selbst"), Value(loop));
    // One record nested deeper than any archive may be.
    Array deep = records(10);
    Value nested = 1;
    for (int i = 0; i < maxArchiveDepth; ++i) nested = Value(Array{nested});
    deep.at(8).toDict().set(KEY("Tief"), nested);

    for (const auto& [root, says] : {std::pair{Value(loop), "zyklisch"}, std::pair{Value(deep), "tief"}}) {
        SCOPED_TRACE(says);
        const Written one = written(root, oneWalk), side = written(root, spread);
        EXPECT_EQ(side.measured, -1);
        EXPECT_EQ(side.measureError, one.measureError);
        EXPECT_NE(side.measureError.indexOf(QLatin1String(says)), -1) << side.measureError.toStdString();
        EXPECT_TRUE(side.bytes.isEmpty());
        EXPECT_EQ(side.writeError, one.writeError);
    }
    loop.at(6).toDict().remove(KEY("Selbst"));  // the cycle broken, so that the list can be freed
}

TEST(KeyedArchiveMeasure, ACycleThroughTwoItemsIsRefused)
{
    // Two records hold each other: threads measuring them apart may each stop
    // at the other's, but the archive is never written.
    Array list = records(12);
    Dict a = list.at(2).toDict(), b = list.at(9).toDict();
    a.set(KEY("Partner"), Value(b));
    b.set(KEY("Partner"), Value(a));
    for (const KeyedArchivePlanSizes& sizes : {oneWalk, spread}) {
        const Written w = written(Value(list), sizes);
        EXPECT_TRUE(w.bytes.isEmpty());
        EXPECT_NE(w.writeError.indexOf(QStringLiteral("zyklisch")), -1) << w.writeError.toStdString();
    }
    a.remove(KEY("Partner"));
}
