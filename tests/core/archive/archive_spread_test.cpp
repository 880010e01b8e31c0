// Large lists are read by several threads at once: what they give must be
// what one reader gives, with shared containers, refusals and key budgets alike.
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"

#include <gtest/gtest.h>

namespace {

// Long enough to be spread over four threads at the sizes of the fixture.
constexpr int listLength = 2500;

class KeyedArchiveSpread : public testing::Test {
protected:
    Sizes<KeyedArchiveReadSizes>::Scope small{{.spreadItems = 2048, .itemsPerWorker = 512, .itemsPerRun = 64}};
};

Dict record(int i)
{
    return Dict{{KEY("Name"), QStringLiteral("Marke%1").arg(i, 5, 10, QLatin1Char('0'))},
                {KEY("Land"), QStringLiteral("Deutschland")},
                {KEY("Nr"), Value::int64(int64_t(i) * 1000)},
                {KEY("Menge"), i % 7},
                {KEY("Preis"), i * 0.5},
                {KEY("Aktiv"), i % 2 == 0},
                {KEY("Datum"), Value(Date{double(i)})},
                {KEY("Bild"), QByteArray(4, char(i))},
                {KEY("Gruppen"), Value(IndexSet{1, uint64_t(i % 40 + 2)})},
                {KEY("Adressen"), Array{Dict{{KEY("Ort"), QStringLiteral("Köln %1").arg(i)}}}}};
}

Array recordList()
{
    Array list;
    list.reserve(listLength);
    for (int i = 0; i < listLength; ++i) list.append(Value(record(i)));
    return list;
}

QString refusalOf(const QByteArray& data)
{
    QString error;
    EXPECT_TRUE(readKeyedArchive(data, &error).isNull());
    return error;
}

} // namespace

TEST_F(KeyedArchiveSpread, ALargeListReadsBackAsItWasWritten)
{
    const Array list = recordList();
    QString error;
    Value back = readKeyedArchive(writeKeyedArchive(Value(Dict{{KEY("Liste"), list}, {KEY("FileId"), 7}})), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(back.toDict().value(KEY("Liste")), Value(list));
    EXPECT_EQ(back.toDict().value(KEY("FileId")).type(), ValueType::Int32);
}

TEST_F(KeyedArchiveSpread, AContainerSharedAcrossTheListStaysOneContainer)
{
    struct Case {
        const char* name;
        int first, second;  // the records that share it; -1: the root beside the list
    };
    for (const Case& c : {Case{"first and last record", 0, listLength - 1}, Case{"root and a record", -1, 1875},
                          Case{"neighbours", 1250, 1251}}) {
        SCOPED_TRACE(c.name);
        Array list = recordList();
        Array shared{1, 2, 3};
        Dict root{{KEY("Liste"), list}};
        for (int at : {c.first, c.second}) {
            if (at < 0) root.set(KEY("Anfang"), shared);
            else list.at(at).toDict().set(KEY("Geteilt"), shared);
        }
        QString error;
        Dict back = readKeyedArchive(writeKeyedArchive(Value(root)), &error).toDict();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        Array backList = back.value(KEY("Liste")).toArray();
        auto sharedAt = [&](int at) {
            return (at < 0 ? back.value(KEY("Anfang")) : backList.at(at).toDict().value(KEY("Geteilt"))).toArray();
        };
        EXPECT_EQ(sharedAt(c.first), shared);
        EXPECT_TRUE(sharedAt(c.first).sameAs(sharedAt(c.second)));
        EXPECT_EQ(Value(backList), Value(list));
    }
}

TEST_F(KeyedArchiveSpread, WhatTheThreadsReadStaysOneContainerForWhatIsReadAfter)
{
    // Two lists, each spread over threads; after them (keys come in text
    // order) the root refers again to containers read inside each list.
    const Array first = recordList(), second = recordList();
    auto addresses = [](const Array& list, int at) { return list.at(at).toDict().value(KEY("Adressen")); };
    const Dict root{{KEY("A1"), first},
                    {KEY("A2"), second},
                    {KEY("Z1"), addresses(first, 6)},
                    {KEY("Z2"), addresses(second, listLength - 1)},
                    {KEY("Z3"), second.at(1250)}};
    QString error;
    const Dict back = readKeyedArchive(writeKeyedArchive(Value(root)), &error).toDict();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const Array backFirst = back.value(KEY("A1")).toArray(), backSecond = back.value(KEY("A2")).toArray();
    EXPECT_TRUE(back.value(KEY("Z1")).sameAs(addresses(backFirst, 6)));
    EXPECT_TRUE(back.value(KEY("Z2")).sameAs(addresses(backSecond, listLength - 1)));
    EXPECT_TRUE(back.value(KEY("Z3")).sameAs(backSecond.at(1250)));
    EXPECT_FALSE(addresses(backFirst, 6).sameAs(addresses(backSecond, 6)));
    EXPECT_EQ(Value(back), Value(root));
}

TEST_F(KeyedArchiveSpread, OfTwoDamagedRecordsTheFirstIsReported)
{
    QByteArray data = writeKeyedArchive(Value(recordList()));
    // The names are ASCII texts of ten characters (marker 0x5A): one made an
    // object of no kind, a later one a reference where a value belongs.
    auto markerOf = [&](int i) { return data.indexOf(QStringLiteral("Marke%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1()) - 1; };
    ASSERT_EQ(uint8_t(data[markerOf(6)]), 0x5A);
    data[markerOf(2437)] = char(0x80);
    EXPECT_EQ(refusalOf(data), QStringLiteral("Archiv beschädigt: unerwartete Objektart"));
    data[markerOf(6)] = char(0x7A);
    EXPECT_EQ(refusalOf(data), QStringLiteral("Archiv beschädigt: ungültiges Objekt"));
}

TEST_F(KeyedArchiveSpread, TheBudgetOfOutsideKeysHoldsForALargeList)
{
    // Every record its own key, under a text no program key has ("Qf..." after writing).
    Array list;
    for (int i = 0; i < listLength; ++i)
        list.append(Value(Dict{{Key(QStringLiteral("Xfeld%1").arg(i)), i}}));
    QByteArray data = writeKeyedArchive(Value(list));
    data.replace("Xfeld", "Qfeld");
    const Key::OutsideShare limits = Key::outsideLimits();
    const Key::OutsideShare used = Key::outsideUsed();
    Key::setOutsideLimits({used.keys + 1000, limits.chars});
    const QString error = refusalOf(data);
    const Key::OutsideShare after = Key::outsideUsed();
    Key::setOutsideLimits(limits);
    EXPECT_EQ(error, QStringLiteral("Archiv: zu viele verschiedene Schlüssel"));
    EXPECT_LE(after.keys, used.keys + 1000);
}
