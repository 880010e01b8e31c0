#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Keys of one width, so that none is found inside another in the bytes.
QString fieldName(int i) { return QStringLiteral("OrdFeld%1").arg(i, 3, 10, QLatin1Char('0')); }

// The keys interned in a shuffled order, so that their identity order is not their text order.
std::vector<Key> shuffledKeys(int n)
{
    std::vector<int> idx(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) idx[size_t(i)] = i;
    std::shuffle(idx.begin(), idx.end(), *QRandomGenerator::global());
    std::vector<Key> keys(static_cast<size_t>(n));
    for (int i : idx) keys[size_t(i)] = Key(fieldName(i));
    return keys;
}

QByteArray archive(const Value& v)
{
    QString error;
    QByteArray data = writeKeyedArchive(v, &error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    return data;
}

Dict built(const std::vector<Key>& keys, bool backwards)
{
    Dict d;
    const int n = int(keys.size());
    for (int j = 0; j < n; ++j) {
        int i = backwards ? n - 1 - j : j;
        Value v = i % 3 == 0 ? Value(QStringLiteral("Wert %1").arg(i)) : i % 3 == 1 ? Value::int64(i) : Value(i * 0.5);
        d.set(keys[size_t(i)], v);
    }
    Dict inner;
    for (int j = 0; j < 2; ++j) {
        int i = backwards ? 1 - j : j;
        inner.set(keys[size_t(i)], Value::int32(i));
    }
    d.set(KEY("OrdInnen"), Value(Array{Value(inner), Value(inner.deepCopy())}));
    return d;
}

} // namespace

TEST(KeyedArchiveOrder, KeysAreWrittenInTextOrder)
{
    const int n = 300;
    std::vector<Key> keys = shuffledKeys(n);
    const QByteArray data = archive(Value(built(keys, false)));
    // Each key text is written once, where it is first used: in text order.
    qsizetype last = -1;
    for (int i = 0; i < n; ++i) {
        qsizetype at = data.indexOf(fieldName(i).toLatin1());
        ASSERT_GE(at, 0) << i;
        EXPECT_GT(at, last) << fieldName(i).toStdString() << " is written before the key before it";
        last = at;
    }
}

TEST(KeyedArchiveOrder, SameDataGiveSameBytesWhateverTheOrderTheyWereBuiltIn)
{
    std::vector<Key> keys = shuffledKeys(60);
    const Dict forwards = built(keys, false), backwards = built(keys, true);
    const QByteArray a = archive(Value(forwards)), b = archive(Value(backwards));
    EXPECT_EQ(a, b);
    EXPECT_EQ(archive(readKeyedArchive(a)), a) << "a round trip gives the same bytes again";
    EXPECT_EQ(int64_t(a.size()), measureKeyedArchive(Value(forwards)));
}

TEST(KeyedArchiveOrder, ReadDictionariesFindEveryKey)
{
    // Records with the keys of the one before, with other keys, and one beyond the remembered size.
    std::vector<Key> keys = shuffledKeys(1500);
    Array records;
    for (int r = 0; r < 6; ++r) {
        Dict d;
        const int n = r == 5 ? 1500 : 40 + (r / 2) * 7;  // pairs of records with the same keys
        for (int i = 0; i < n; ++i) d.set(keys[size_t(i)], Value::int32(r * 10000 + i));
        records.append(Value(d));
    }
    QString error;
    const Array back = readKeyedArchive(archive(Value(records)), &error).toArray();
    ASSERT_EQ(back.size(), 6) << error.toStdString();
    for (int r = 0; r < 6; ++r) {
        const Dict d = back.at(r).toDict();
        ASSERT_EQ(d.size(), records.at(r).toDict().size()) << r;
        for (int i = 0; i < d.size(); ++i)
            ASSERT_EQ(d.value(keys[size_t(i)]).toInt64(), r * 10000 + i) << "record " << r << ", key " << i;
    }
}

TEST(KeyedArchiveOrder, AKeyGivenTwiceKeepsItsLastValue)
{
    Dict d{{KEY("OrdDopA"), Value::int32(1)}, {KEY("OrdDopB"), Value::int32(2)}};
    QByteArray data = archive(Value(d));
    ASSERT_EQ(data.count("OrdDopB"), 1);
    data.replace("OrdDopB", "OrdDopA");  // two key objects of one text
    QString error;
    const Dict back = readKeyedArchive(data, &error).toDict();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(back.size(), 1);
    EXPECT_EQ(back.value(KEY("OrdDopA")).toInt64(), 2);
}
