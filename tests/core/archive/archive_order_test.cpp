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
