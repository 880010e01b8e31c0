// Damaged and hostile keyed archives: every one must be refused cleanly.
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchiveWriter.h"

#include <gtest/gtest.h>
#include <functional>
#include <random>
#include <set>

namespace {

// A minimal binary property list writer with free control over every byte,
// for building archives our own writer never would.
class PlistBuilder {
public:
    // Takes an object number before the content exists, so that an object can refer to itself.
    // Pass the number as "at" to array() or dict() to fill the slot; until then it is empty and
    // would write no bytes at all.
    int reserve()
    {
        objs_.emplace_back();
        return int(objs_.size()) - 1;
    }
    // Appends the bytes unchecked and returns their object number, which is what arrays,
    // dictionaries and the top entry use as a reference.
    int raw(const QByteArray& body)
    {
        objs_.push_back(body);
        return int(objs_.size()) - 1;
    }
    // Type 0x5 is an ASCII string. The length comes from strlen, so the text ends at its first NUL
    // and should hold ASCII only.
    int str(const char* s) { return raw(marker(0x50, qsizetype(strlen(s))) + QByteArray(s)); }
    int integer(int64_t v)
    {
        // 0x13 marks an integer of 2^3 = 8 bytes, written here with the highest byte first
        // whatever the value.
        QByteArray b(1, char(0x13));
        for (int i = 7; i >= 0; --i) b.append(char((uint64_t(v) >> (8 * i)) & 0xFF));
        return raw(b);
    }
    // The low half of the marker is the byte count less one, so 0x81 announces two bytes. UIDs
    // above 65535 would lose their upper part.
    int uid(uint32_t u) { return raw(QByteArray(1, char(0x81)) + be(u, 2)); }
    int data(const QByteArray& d) { return raw(marker(0x40, d.size()) + d); }
    int array(const std::vector<int>& refs, int at = -1)
    {
        QByteArray b = marker(0xA0, qsizetype(refs.size()));
        for (int r : refs) b += be(uint64_t(r), 2);
        return put(at, b);
    }
    int dict(const std::vector<std::pair<int, int>>& kv, int at = -1)
    {
        QByteArray b = marker(0xD0, qsizetype(kv.size()));
        // The format wants all key references first and then all value references, not pairs;
        // hence two loops over the same list.
        for (auto& p : kv) b += be(uint64_t(p.first), 2);
        for (auto& p : kv) b += be(uint64_t(p.second), 2);
        return put(at, b);
    }
    // Writes the 8-byte header, the objects, the offset table and the trailer. The trailer takes
    // 32 bytes: six zeros, the offset width 4, the reference width 2, then object count, top
    // object and table position in 8 bytes each. The widths must agree with the be() calls here
    // and in array() and dict().
    QByteArray build(int top) const
    {
        QByteArray out("bplist00");
        std::vector<uint32_t> offsets;
        for (const QByteArray& o : objs_) {
            offsets.push_back(uint32_t(out.size()));
            out += o;
        }
        uint64_t table = uint64_t(out.size());
        for (uint32_t o : offsets) out += be(o, 4);
        out += QByteArray(6, '\0');
        out += char(4);
        out += char(2);
        out += be(objs_.size(), 8) + be(uint64_t(top), 8) + be(table, 8);
        return out;
    }

    // Writes the low n bytes of v, highest first, and drops anything above them: be(999, 2) gives
    // 03 E7. It is public because tests also use it to patch finished archives.
    static QByteArray be(uint64_t v, int n)
    {
        QByteArray b;
        for (int i = n - 1; i >= 0; --i) b.append(char((v >> (8 * i)) & 0xFF));
        return b;
    }

private:
    // Counts below 15 fit into the low half of the marker. Larger ones put 0x0F there and add a
    // two-byte integer, so a string of 20000 characters starts with 5F 11 4E 20. Counts above
    // 65535 do not fit; a test that claims more writes its marker through raw().
    static QByteArray marker(int type, qsizetype n)
    {
        if (n < 15) return QByteArray(1, char(type | int(n)));
        return QByteArray(1, char(type | 0x0F)) + QByteArray(1, char(0x11)) + be(uint64_t(n), 2);
    }
    int put(int at, const QByteArray& b)
    {
        if (at < 0) return raw(b);
        // "at" must come from reserve() or an earlier call, as the index is not checked. The
        // object keeps its number, so references already made to it stay valid.
        objs_[size_t(at)] = b;
        return at;
    }
    std::vector<QByteArray> objs_;
};

// A keyed archive frame around archive objects given as plist indices.
struct ArchiveBuilder {
    PlistBuilder p;
    std::vector<int> objects;  // archive UID -> plist index
    // UID 0 has to be "$null", so the first object added by a test gets UID 1.
    ArchiveBuilder() { objects.push_back(p.str("$null")); }
    int add(int plistIndex)
    {
        objects.push_back(plistIndex);
        return int(objects.size()) - 1;
    }
    // Adds a class description with its name and superclass chain, and returns its UID for use
    // under "$class".
    int cls(const char* name)
    {
        int classes = p.array({p.str(name), p.str("NSObject")});
        return add(p.dict({{p.str("$classname"), p.str(name)}, {p.str("$classes"), classes}}));
    }
    // Call it last: the object list is written from the entries known at this point. root is a UID
    // and is not checked, so a test may name one that does not exist.
    QByteArray build(uint32_t root, const char* archiver = "NSKeyedArchiver")
    {
        int top = p.dict({{p.str("root"), p.uid(root)}});
        int list = p.array(objects);
        int frame = p.dict({{p.str("$archiver"), p.str(archiver)},
                            {p.str("$version"), p.integer(100000)},
                            {p.str("$top"), top},
                            {p.str("$objects"), list}});
        return p.build(frame);
    }
};

// Expects both signs of a refusal, a null value and a message, and returns the message for tests
// that look at its wording.
QString refusal(const QByteArray& data)
{
    QString error;
    Value v = unarchiveObject(data, &error);
    EXPECT_TRUE(v.isNull());
    EXPECT_FALSE(error.isEmpty());
    return error;
}

// A mix of value kinds, so that damage can hit many paths of the reader: non-ASCII text, a nested
// list, a date, an index set with a run and single entries, rich text with two attribute runs, a
// colour and a 64-bit number.
QByteArray validArchive()
{
    RichText r;
    r.append(QStringLiteral("ab"), Dict{{KEY("x"), 1}});
    r.append(QStringLiteral("cd"), Dict{{KEY("y"), 2}});
    IndexSet s{1, 2, 9, 40};
    return writeKeyedArchive(Value(Dict{{KEY("Name"), QStringLiteral("Ölmühle")},
                                       {KEY("Liste"), Array{1, 2.5, Value(Date{3}), Value(s)}},
                                       {KEY("Text"), r},
                                       {KEY("Farbe"), Value(Color{1, 0, 0, 1})},
                                       {KEY("Nr"), Value::int64(77)}}));
}

} // namespace

// The control for the tests below: if the builder itself made unreadable archives, their refusals
// would prove nothing.
TEST(HostileKeyedArchive, TheBuilderMakesReadableArchives)
{
    ArchiveBuilder a;
    int arrayClass = a.cls("NSMutableArray");
    int one = a.add(a.p.integer(1));
    int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))},
                               {a.p.str("NS.objects"), a.p.array({a.p.uid(uint32_t(one))})}}));
    QString error;
    Value v = unarchiveObject(a.build(uint32_t(list)), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(v, Value(Array{Value::int64(1)}));
}

TEST(HostileKeyedArchive, EveryTruncationIsRefused)
{
    const QByteArray data = validArchive();
    ASSERT_FALSE(unarchiveObject(data).isNull());
    for (qsizetype n = 0; n < data.size(); ++n) {
        // Fresh in each round, so that a message from an earlier length cannot satisfy the check.
        QString error;
        EXPECT_TRUE(unarchiveObject(data.left(n), &error).isNull()) << n;
        EXPECT_FALSE(error.isEmpty()) << n;
    }
}

TEST(HostileKeyedArchive, RandomDamageNeverCrashes)
{
    const QByteArray data = validArchive();
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(20240607);
    int refused = 0;
    for (int round = 0; round < 4000; ++round) {
        QByteArray bad = data;
        int changes = 1 + int(rng() % 3);
        for (int i = 0; i < changes; ++i) bad[qsizetype(rng() % uint32_t(bad.size()))] = char(rng() & 0xFF);
        QString error;
        Value v = unarchiveObject(bad, &error);
        // A changed byte may get the value it had, or only alter a letter in a text, so reading
        // may succeed. What must hold is that an error never comes with a value.
        if (!error.isEmpty()) {
            EXPECT_TRUE(v.isNull());
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(HostileKeyedArchive, ManyReferencesToOneLongTextDoNotMultiplyIt)
{
    ArchiveBuilder a;
    int arrayClass = a.cls("NSMutableArray");
    int text = a.add(a.p.str(QByteArray(20000, 'x').constData()));
    // uid() runs once, so all 5000 entries are the same reference object. With two bytes per
    // character, a copy for each entry would take 5000 * 40000 bytes, about 200 MB.
    std::vector<int> refs(5000, a.p.uid(uint32_t(text)));
    int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))}, {a.p.str("NS.objects"), a.p.array(refs)}}));
    QString error;
    Array items = unarchiveObject(a.build(uint32_t(list)), &error).toArray();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(items.size(), 5000);
    EXPECT_EQ(items.at(0).toText().size(), 20000);
    EXPECT_TRUE(items.at(1).toText().isSharedWith(items.at(4999).toText()));
}

TEST(HostileKeyedArchive, BrokenTrailerAndOffsetsAreRefused)
{
    const QByteArray data = validArchive();
    // The trailer is the last 32 bytes. The patches use its layout: widths at 6 and 7, object
    // count at 8, top object at 16, table position at 24.
    const qsizetype t = data.size() - 32;
    struct Patch {
        qsizetype at;
        QByteArray bytes;
    };
    const std::vector<Patch> patches = {
        {t + 6, QByteArray(1, '\0')},                               // offset width 0
        {t + 7, QByteArray(1, char(9))},                            // reference width 9
        {t + 8, PlistBuilder::be(uint64_t(1) << 40, 8)},            // far too many objects
        {t + 16, PlistBuilder::be(uint64_t(1) << 33, 8)},           // top object outside
        {t + 24, PlistBuilder::be(uint64_t(data.size()), 8)},       // table after the data
        {t + 24, PlistBuilder::be(2, 8)},                           // table inside the header
        {0, QByteArray("bplist01")},
    };
    for (const Patch& p : patches) {
        QByteArray bad = data;
        bad.replace(p.at, p.bytes.size(), p.bytes);
        refusal(bad);
    }
    // The top object's offset pointing past the objects.
    auto big = [&](qsizetype at) {
        uint64_t v = 0;
        // The cast to an unsigned byte matters: where char is signed, a byte from 0x80 up would be
        // sign-extended and set all higher bits of v.
        for (int i = 0; i < 8; ++i) v = v << 8 | uint8_t(data[at + i]);
        return qsizetype(v);
    };
    const int offsetSize = data[t + 6];
    QByteArray bad = data;
    // The offset of object n stands at table + n * width. The width is read from the archive,
    // since the writer need not use the 4 bytes of PlistBuilder.
    bad.replace(big(t + 24) + big(t + 16) * offsetSize, offsetSize, QByteArray(offsetSize, char(0xFF)));
    refusal(bad);
}

TEST(HostileKeyedArchive, HugeCountsAreRefusedBeforeAllocating)
{
    ArchiveBuilder a;
    int arrayClass = a.cls("NSMutableArray");
    // An array claiming 2^40 entries in a few bytes.
    int huge = a.p.raw(QByteArray(1, char(0xAF)) + QByteArray(1, char(0x13)) + PlistBuilder::be(uint64_t(1) << 40, 8));
    int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))}, {a.p.str("NS.objects"), huge}}));
    refusal(a.build(uint32_t(list)));

    // The same idea for an index set: 2^50 ranges are announced, but only two bytes of range data
    // follow.
    ArchiveBuilder b;
    int setClass = b.cls("NSMutableIndexSet");
    int set = b.add(b.p.dict({{b.p.str("$class"), b.p.uid(uint32_t(setClass))},
                              {b.p.str("NSRangeCount"), b.p.integer(int64_t(1) << 50)},
                              {b.p.str("NSRangeData"), b.p.data(QByteArray("\x01\x01", 2))}}));
    refusal(b.build(uint32_t(set)));
}

TEST(HostileKeyedArchive, BadReferencesCyclesAndDepthAreRefused)
{
    {
        ArchiveBuilder a;
        a.add(a.p.integer(5));
        EXPECT_NE(refusal(a.build(99)).indexOf(QStringLiteral("Verweis")), -1);
    }
    {
        ArchiveBuilder a;
        int arrayClass = a.cls("NSMutableArray");
        // The slot is reserved and given a UID first, so that the array written into it below can
        // contain that very UID.
        int self = a.p.reserve();
        int uid = a.add(self);
        a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))}, {a.p.str("NS.objects"), a.p.array({a.p.uid(uint32_t(uid))})}},
                 self);
        EXPECT_NE(refusal(a.build(uint32_t(uid))).indexOf(QStringLiteral("zyklisch")), -1);
    }
    {
        ArchiveBuilder a;
        int arrayClass = a.cls("NSMutableArray");
        // Class reference and keys are shared by all levels, so each level adds three plist
        // objects and the 600 levels stay well within two-byte references.
        int classRef = a.p.uid(uint32_t(arrayClass));
        int classKey = a.p.str("$class"), objectsKey = a.p.str("NS.objects");
        int next = 0;  // the $null entry ends the chain
        for (int i = 0; i < 600; ++i)
            next = a.add(a.p.dict({{classKey, classRef}, {objectsKey, a.p.array({a.p.uid(uint32_t(next))})}}));
        EXPECT_NE(refusal(a.build(uint32_t(next))).indexOf(QStringLiteral("tief")), -1);
    }
}

TEST(HostileKeyedArchive, ForeignClassesAndShapesAreRefused)
{
    {
        ArchiveBuilder a;
        int font = a.cls("NSFont");
        int obj = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(font))}, {a.p.str("NSName"), a.p.str("Helvetica")}}));
        EXPECT_NE(refusal(a.build(uint32_t(obj))).indexOf(QStringLiteral("NSFont")), -1);
    }
    {
        ArchiveBuilder a;
        a.add(a.p.integer(1));
        refusal(a.build(1, "NSArchiver"));
    }
    {
        ArchiveBuilder a;  // a dictionary whose key is a number
        int dictClass = a.cls("NSMutableDictionary");
        // This number object serves as key and as value; as a value it would be fine, so the key
        // is what must be refused.
        int key = a.add(a.p.integer(3));
        int d = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(dictClass))},
                                {a.p.str("NS.keys"), a.p.array({a.p.uid(uint32_t(key))})},
                                {a.p.str("NS.objects"), a.p.array({a.p.uid(uint32_t(key))})}}));
        refusal(a.build(uint32_t(d)));
    }
    {
        ArchiveBuilder a;  // attribute runs longer than the text
        int rtClass = a.cls("NSAttributedString");
        int arrayClass = a.cls("NSArray");
        int dictClass = a.cls("NSDictionary");
        int text = a.add(a.p.str("abc"));
        int attrs = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(dictClass))},
                                    {a.p.str("NS.keys"), a.p.array({})},
                                    {a.p.str("NS.objects"), a.p.array({})}}));
        int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))},
                                   {a.p.str("NS.objects"), a.p.array({a.p.uid(uint32_t(attrs))})}}));
        // The range data holds pairs of run length and attribute index: 5 characters with
        // attributes 0, while the text has only 3. The explicit size of 2 is needed because the
        // second byte is a NUL.
        int rt = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(rtClass))},
                                 {a.p.str("NSString"), a.p.uid(uint32_t(text))},
                                 {a.p.str("NSAttributes"), a.p.uid(uint32_t(list))},
                                 {a.p.str("NSAttributeInfo"), a.p.data(QByteArray("\x05\x00", 2))}}));
        refusal(a.build(uint32_t(rt)));
    }
    refusal(QByteArray());
    // Longer than header and trailer together, so a mere length check does not catch it.
    refusal(QByteArray("garbage that is not an archive at all, long enough for a trailer"));
}

// A large list is read by several threads; one text behind all its entries
// still gives a few copies, not one per entry.
TEST(HostileKeyedArchive, OneLongTextBehindEveryEntryOfALargeListIsNotMultiplied)
{
    ArchiveBuilder a;
    int arrayClass = a.cls("NSMutableArray");
    int text = a.add(a.p.str(QByteArray(20000, 'y').constData()));
    // 60000 still fits the two-byte count of the builder. A copy per entry would take about 2.4
    // GB.
    std::vector<int> refs(60000, a.p.uid(uint32_t(text)));
    int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))}, {a.p.str("NS.objects"), a.p.array(refs)}}));
    QString error;
    Array items = unarchiveObject(a.build(uint32_t(list)), &error).toArray();
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(items.size(), 60000);
    std::set<const QChar*> copies;
    // Equal buffer addresses mean shared text. The items keep their texts alive, so an address
    // cannot be reused while counting.
    for (const Value& v : items) copies.insert(v.toText().constData());
    EXPECT_EQ(items.at(59999).toText().size(), 20000);
    EXPECT_LE(copies.size(), 32u);
}

// Two dictionaries under one key object, the second with a damaged key or
// value reference: each fault gives its own message, also where the key
// object was resolved before for the first dictionary.
TEST(HostileKeyedArchive, DamagedReferencesInADictionaryGiveTheirOwnMessages)
{
    enum Where { InKey, InValue };
    struct Case {
        const char* name;
        Where where;
        // Takes the builder because some references first need an archive object to point to. It
        // returns a plist index, ready for an array.
        std::function<int(ArchiveBuilder&)> reference;  // the plist object put in its place
        const char* error;  // empty: the list reads back whole
    };
    const auto uidOfText = [](ArchiveBuilder& a) { return a.p.uid(uint32_t(a.add(a.p.str("Saege")))); };
    const auto number = [](ArchiveBuilder& a) { return a.p.integer(5); };
    const auto pastTheList = [](ArchiveBuilder& a) { return a.p.uid(999); };
    // 0x8F announces a UID of 16 bytes, and all 16 follow. The object is complete, so its width is
    // the only thing wrong with it.
    const auto tooWide = [](ArchiveBuilder& a) { return a.p.raw(QByteArray(1, char(0x8F)) + QByteArray(16, '\0')); };
    const auto noKind = [](ArchiveBuilder& a) { return a.p.raw(QByteArray(2, char(0x70))); };
    // A proper UID, unlike "number" above, but it leads to a number. As a key it passes the
    // reference checks and fails only when a text is needed.
    const auto uidOfNumber = [](ArchiveBuilder& a) { return a.p.uid(uint32_t(a.add(a.p.integer(3)))); };
    const char* const expected = "Archiv beschädigt: Verweis erwartet";
    const char* const outside = "Archiv beschädigt: Verweis außerhalb der Objektliste";
    const char* const invalid = "Archiv beschädigt: ungültiges Objekt";
    const std::vector<Case> cases = {
        {"whole", InValue, uidOfText, ""},
        {"value: a number", InValue, number, expected},
        {"value: past the list", InValue, pastTheList, outside},
        {"value: sixteen bytes wide", InValue, tooWide, invalid},
        {"value: a marker of no kind", InValue, noKind, invalid},
        {"key: a number", InKey, number, expected},
        {"key: past the list", InKey, pastTheList, outside},
        {"key: sixteen bytes wide", InKey, tooWide, invalid},
        {"key: a marker of no kind", InKey, noKind, invalid},
        {"key: a number object", InKey, uidOfNumber, "Archiv: Schlüssel ist kein Text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchiveBuilder a;
        const int dictClass = a.cls("NSDictionary"), arrayClass = a.cls("NSArray");
        const int classRef = a.p.uid(uint32_t(dictClass));
        const int keyRef = a.p.uid(uint32_t(a.add(a.p.str("Name"))));
        // Returns the plist index of a UID object, not the UID itself, so the result can go
        // straight into the array of the list.
        auto dict = [&](int k, int v) {
            return a.p.uid(uint32_t(a.add(a.p.dict({{a.p.str("$class"), classRef},
                                                    {a.p.str("NS.keys"), a.p.array({k})},
                                                    {a.p.str("NS.objects"), a.p.array({v})}}))));
        };
        const int first = dict(keyRef, a.p.uid(uint32_t(a.add(a.p.str("Oelmuehle")))));
        // The undamaged side uses keyRef, which is also the key of the first dictionary. With a
        // damaged value the key is therefore one already met, and the message must still be about
        // the value.
        const int second = c.where == InKey ? dict(c.reference(a), keyRef) : dict(keyRef, c.reference(a));
        const int list = a.add(a.p.dict({{a.p.str("$class"), a.p.uid(uint32_t(arrayClass))},
                                         {a.p.str("NS.objects"), a.p.array({first, second})}}));
        const QByteArray data = a.build(uint32_t(list));
        // Tests the first character: an empty text marks the case that must read back whole.
        if (*c.error) {
            EXPECT_EQ(refusal(data), QString::fromUtf8(c.error));
            continue;
        }
        QString error;
        const Array back = unarchiveObject(data, &error).toArray();
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_EQ(back.size(), 2);
        EXPECT_EQ(back.at(0).toDict().value(KEY("Name")).toText(), QStringLiteral("Oelmuehle"));
        EXPECT_EQ(back.at(1).toDict().value(KEY("Name")).toText(), QStringLiteral("Saege"));
    }
}
