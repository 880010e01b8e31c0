// The old non-keyed archive: real-world byte layouts and hostile variants.
#include "core/archive/Archive.h"
#include "core/archive/TypedStreamReader.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <random>

namespace {

// Writes typedstream bytes the way the old archiver lays them out. Every type
// string and class is written as new, which readers accept like shared ones.
class TypedStreamBuilder {
public:
    // The signature takes 13 bytes: 4, the length 11 and eleven letters, whose spelling tells the
    // byte order. 1000 follows as an integer, 81 E8 03 in a little-endian stream. Tests that cut
    // or damage a stream count on those 13 bytes.
    explicit TypedStreamBuilder(bool little = true) : little_(little)
    {
        out_ += char(4);
        out_ += char(11);
        out_ += little ? "streamtyped" : "typedstream";
        integer(1000);
    }
    TypedStreamBuilder& byte(int b)
    {
        out_ += char(b);
        return *this;
    }
    // Writes v in the shortest of three forms. -110 to 127 go as the byte itself; -110 is 0x92, so
    // the bytes 0x80 to 0x91 stay free for markers such as 0x84 and 0x86. 1000 becomes 0x81 and
    // two bytes, 70000 becomes 0x82 and four. The last form keeps only the low 32 bits, so v must
    // fit in them.
    TypedStreamBuilder& integer(int64_t v)
    {
        if (v >= -110 && v <= 127) return byte(int(v));
        if (v >= -32768 && v <= 32767) return byte(0x81).fixed(uint64_t(v), 2);
        return byte(0x82).fixed(uint64_t(v), 4);
    }
    // Takes the low n bytes of v, least significant first, and turns them round for a big-endian
    // stream: fixed(1000, 2) gives E8 03 or 03 E8. The caller has to write the marker in front.
    TypedStreamBuilder& fixed(uint64_t v, int n)
    {
        QByteArray b;
        for (int i = 0; i < n; ++i) b += char((v >> (8 * i)) & 0xFF);
        if (!little_) std::reverse(b.begin(), b.end());
        out_ += b;
        return *this;
    }
    // The length goes through integer(), so 128 bytes or more get a longer length form. No zero
    // byte closes the text.
    TypedStreamBuilder& unshared(const QByteArray& s)
    {
        integer(s.size());
        out_ += s;
        return *this;
    }
    TypedStreamBuilder& type(const char* encoding) { return byte(0x84).unshared(encoding); }
    // "@" and a new object of a class whose superclass is NSObject.
    TypedStreamBuilder& object(const char* cls, int version = 0)
    {
        type("@").byte(0x84);
        // The 0x84 behind the type opened the object; here the first opens its class and the
        // second the class name.
        byte(0x84).byte(0x84).unshared(cls).integer(version);
        // 0x85 stands where a further superclass would come and ends the chain. The object itself
        // stays open: the caller adds its contents and then end().
        byte(0x84).byte(0x84).unshared("NSObject").integer(0).byte(0x85);
        return *this;
    }
    TypedStreamBuilder& end() { return byte(0x86); }
    TypedStreamBuilder& string(const QString& s) { return object("NSString", 1).type("+").unshared(s.toUtf8()).end(); }
    // Writes a complete NSNumber: the value's type as a text, then the value under that same type.
    // A 'c' or 'C' goes out as one raw byte, since integer() would turn a value such as -120 into
    // a marker and two bytes.
    TypedStreamBuilder& number(const char* objcType, int64_t v)
    {
        object("NSNumber").type("*").byte(0x84).byte(0x84).unshared(objcType).type(objcType);
        if (objcType[0] == 'c' || objcType[0] == 'C')
            byte(int(v));
        else
            integer(v);
        return end();
    }
    TypedStreamBuilder& real(double d)
    {
        uint64_t bits;
        // The bit pattern is copied unchanged, so that fixed() can put its eight bytes in the
        // stream's order behind the 0x83.
        memcpy(&bits, &d, 8);
        object("NSNumber").type("*").byte(0x84).byte(0x84).unshared("d").type("d").byte(0x83).fixed(bits, 8);
        return end();
    }
    QByteArray bytes() const { return out_; }

private:
    bool little_;
    QByteArray out_;
};

// Demands both signs of a refusal, a null value and an error text, and hands the text back so that
// a test can look for the word that names the cause. The checks do not stop the test, so a loop
// goes on to the next stream.
QString refusal(const QByteArray& data)
{
    QString error;
    EXPECT_TRUE(unarchiveObject(data, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    return error;
}

} // namespace

// TypedStreamBuilder().string("Hello") gives these same bytes, so the test also ties the builder's
// layout to a known archive.
TEST(TypedStream, ReadsAStringAsTheOldArchiverWroteIt)
{
    // NSArchiver's archive of the string "Hello".
    const QByteArray data = QByteArray::fromHex(
        "040b73747265616d747970656481e803840140848484084e53537472696e6701"
        "8484084e534f626a656374008584012b0548656c6c6f86");
    EXPECT_TRUE(isTypedStream(data));
    QString error;
    EXPECT_EQ(unarchiveObject(data, &error), Value(QStringLiteral("Hello")));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(TypedStream, ReadsEveryClassWeStore)
{
    for (bool little : {true, false}) {
        SCOPED_TRACE(little);
        TypedStreamBuilder b(little);
        // The count is of pairs, not of objects: eight keys, each followed by its value.
        b.object("NSMutableDictionary").type("i").integer(8);
        b.string("Name").string(QStringLiteral("Bäckerei"));
        b.string("Anzahl").number("i", 70000);
        b.string("Lang").number("q", -5);
        b.string("Aktiv").number("c", 1);
        b.string("Preis").real(2.5);
        b.string("Liste").object("NSArray").type("i").integer(2).number("s", -3).object("NSDate").type("d").byte(0x83);
        double when = 123456.5;
        uint64_t bits;
        memcpy(&bits, &when, 8);
        // The first end() closes the date, the second the array; the dictionary stays open for its
        // next key.
        b.fixed(bits, 8).end().end();
        // The type string carries the length a second time: [3c] is three chars, written raw
        // without markers.
        b.string("Bild").object("NSData").type("i").integer(3).type("[3c]").byte(1).byte(2).byte(0xFF).end();
        b.string("Farbe").object("NSColor").type("c").byte(1).type("ffff");
        for (float f : {1.0f, 0.5f, 0.0f, 1.0f}) {
            uint32_t fb;
            memcpy(&fb, &f, 4);
            b.byte(0x83).fixed(fb, 4);
        }
        b.end();
        b.end();
        QString error;
        Value v = unarchiveObject(b.bytes(), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        Dict d = v.toDict();
        EXPECT_EQ(d.size(), 8);
        EXPECT_EQ(d.value(KEY("Name")), Value(QStringLiteral("Bäckerei")));
        // The type string of a number decides the type that comes back, not its size: -5 would fit
        // in an Int32 but was written as q.
        EXPECT_EQ(d.value(KEY("Anzahl")).type(), ValueType::Int32);
        EXPECT_EQ(d.value(KEY("Anzahl")).toInt64(), 70000);
        EXPECT_EQ(d.value(KEY("Lang")).type(), ValueType::Int64);
        EXPECT_EQ(d.value(KEY("Lang")).toInt64(), -5);
        EXPECT_EQ(d.value(KEY("Aktiv")).type(), ValueType::Bool);
        EXPECT_EQ(d.value(KEY("Preis")), Value(2.5));
        Array list = d.value(KEY("Liste")).toArray();
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list.at(0), Value::int32(-3));
        EXPECT_EQ(list.at(1), Value(Date{123456.5}));
        EXPECT_EQ(d.value(KEY("Bild")), Value(QByteArray("\x01\x02\xff", 3)));
        EXPECT_EQ(d.value(KEY("Farbe")), Value(Color{1, 0.5f, 0, 1}));
    }
}

TEST(TypedStream, ReadsAttributedTextWithReusedAttributes)
{
    TypedStreamBuilder b;
    b.object("NSAttributedString").string("abcdef");
    // Each run is an attribute number and a length. A number met for the first time is followed by
    // its dictionary, a known one is not. The lengths 2, 3 and 1 add up to the six characters.
    b.type("iI").integer(1).integer(2);
    b.object("NSDictionary").type("i").integer(1).string("Fett").number("c", 1).end();
    b.type("iI").integer(2).integer(3);
    b.object("NSDictionary").type("i").integer(0).end();
    b.type("iI").integer(1).integer(1);  // the first attributes again
    b.end();
    QString error;
    RichText r = unarchiveObject(b.bytes(), &error).toRichText();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(r.text(), QStringLiteral("abcdef"));
    ASSERT_EQ(r.runs().size(), 3u);
    EXPECT_EQ(r.runs()[0].length, 2);
    EXPECT_EQ(r.runs()[1].length, 3);
    EXPECT_TRUE(r.runs()[2].attributes.sameAs(r.runs()[0].attributes));
    EXPECT_EQ(r.runs()[0].attributes.value(KEY("Fett")), Value(true));
}

TEST(TypedStream, SharedObjectsComeBackShared)
{
    // An array holding the same dictionary twice: the second is a reference (#1).
    TypedStreamBuilder b;
    b.object("NSArray").type("i").integer(2);
    b.object("NSMutableDictionary").type("i").integer(0).end();
    // A reference is 0x92 plus the number of the object, here 0x95; numbers are given as objects
    // and classes begin, so the dictionary has its own before its class is read.
    b.type("@").byte(0x92 + 3);  // objects: #0 array, #1 NSArray, #2 NSObject, #3 dictionary
    b.end();
    QString error;
    Array a = unarchiveObject(b.bytes(), &error).toArray();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(a.size(), 2);
    EXPECT_TRUE(a.at(0).toDict().sameAs(a.at(1).toDict()));
}

TEST(TypedStream, HostileStreamsAreRefused)
{
    TypedStreamBuilder good;
    good.object("NSArray").type("i").integer(2).string("eins").number("i", 2).end();
    const QByteArray data = good.bytes();
    ASSERT_FALSE(unarchiveObject(data).isNull());
    // Each cut, from the bare 13 signature bytes up to one byte short of the end, has to be
    // refused.
    for (qsizetype n = 13; n < data.size(); ++n) refusal(data.left(n));

    {
        TypedStreamBuilder b;
        b.object("NSFont").end();
        EXPECT_NE(refusal(b.bytes()).indexOf(QStringLiteral("NSFont")), -1);
    }
    {
        TypedStreamBuilder b;  // a count far beyond the data
        b.object("NSArray").type("i").integer(2000000000).end();
        refusal(b.bytes());
    }
    {
        TypedStreamBuilder b;
        b.object("NSArray").type("i").integer(-1).end();
        refusal(b.bytes());
    }
    {
        TypedStreamBuilder b;  // a data length that does not match its type string
        b.object("NSData").type("i").integer(5).type("[3c]").byte(1).byte(2).byte(3).end();
        refusal(b.bytes());
    }
    {
        TypedStreamBuilder b;  // a reference to an object never read
        // At this point only the numbers 0 to 2 are taken: the array, its class and NSObject.
        b.object("NSArray").type("i").integer(1).type("@").byte(0x92 + 40).end();
        refusal(b.bytes());
    }
    {
        TypedStreamBuilder b;  // an array holding itself (#0) before it is complete
        b.object("NSArray").type("i").integer(1).type("@").byte(0x92).end();
        EXPECT_NE(refusal(b.bytes()).indexOf(QStringLiteral("zyklisch")), -1);
    }
    {
        TypedStreamBuilder b;
        // The stream is well formed, 600 arrays of one element with as many ends, so the depth
        // alone is the reason to refuse it.
        for (int i = 0; i < 600; ++i) b.object("NSArray").type("i").integer(1);
        b.string("innen");
        for (int i = 0; i < 600; ++i) b.end();
        EXPECT_NE(refusal(b.bytes()).indexOf(QStringLiteral("tief")), -1);
    }
    {
        TypedStreamBuilder b;  // attribute runs longer than the text
        b.object("NSAttributedString").string("ab").type("iI").integer(1).integer(5);
        b.object("NSDictionary").type("i").integer(0).end().end();
        refusal(b.bytes());
    }
    {
        TypedStreamBuilder b;  // the old archive never held index sets for us
        b.object("NSIndexSet").end();
        refusal(b.bytes());
    }
}

TEST(TypedStream, RandomDamageNeverCrashes)
{
    TypedStreamBuilder b;
    b.object("NSMutableDictionary").type("i").integer(3);
    b.string("Text").object("NSAttributedString").string("abc").type("iI").integer(1).integer(3);
    b.object("NSDictionary").type("i").integer(0).end().end();
    b.string("Zahl").number("q", 123456);
    b.string("Daten").object("NSData").type("i").integer(2).type("[2c]").byte(7).byte(8).end();
    b.end();
    const QByteArray data = b.bytes();
    ASSERT_FALSE(unarchiveObject(data).isNull());
    // With a fixed seed mt19937 gives the same numbers on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(77);
    for (int round = 0; round < 4000; ++round) {
        QByteArray bad = data;
        int changes = 1 + int(rng() % 3);
        for (int i = 0; i < changes; ++i) {
            // Keep the signature so the damage reaches the typedstream reader.
            qsizetype at = 13 + qsizetype(rng() % uint32_t(bad.size() - 13));
            bad[at] = char(rng() & 0xFF);
        }
        QString error;
        Value v = unarchiveObject(bad, &error);
        // Damage may go unnoticed, for instance inside a text, and then any value will do; but no
        // partly read value may come with an error.
        if (!error.isEmpty()) {
            EXPECT_TRUE(v.isNull());
        }
    }
}

TEST(TypedStream, MoreNewKeysThanOutsideDataMayAddAreRefused)
{
    const Key::OutsideShare saved = Key::outsideLimits(), used = Key::outsideUsed();
    // Room for two more keys, while five new ones follow. Their texts have 35 characters each, 175
    // together, so the limit of keys is met and not that of characters.
    Key::setOutsideLimits({used.keys + 2, used.chars + 10000});
    TypedStreamBuilder b;
    b.object("NSDictionary").type("i").integer(5);
    // Random texts, because a key interned earlier in this process would not count as new.
    for (int i = 0; i < 5; ++i) b.string(QStringLiteral("Alt") + QUuid::createUuid().toString(QUuid::Id128)).number("i", i);
    b.end();
    EXPECT_NE(refusal(b.bytes()).indexOf(QStringLiteral("Schlüssel")), -1);
    // The limits hold for the whole process, so later tests need the old ones back.
    Key::setOutsideLimits(saved);
}
