/*
 * Exercises the keyed archive in both directions: values are written to bytes and read back, and
 * the result is compared by kind as well as by content. Small builders supply the values, and the
 * recursive comparison reports the path of the first difference it finds. Other tests cover stored
 * sharing, measured sizes, deep copies and the refusal of cycles and excessive nesting. Two tests
 * bring in Python's plistlib as an independent party, one reading an archive made here and one
 * making an archive to be read here. In the first of these, expectedJson and the embedded script
 * must build the same JSON shape, so a change to one needs the same change in the other.
 */
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "support/Fakes.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Equality that also insists on the same kinds (Int32 is not Int64).
::testing::AssertionResult sameKinds(const Value& a, const Value& b, const std::string& path = "root")
{
    // Kinds are compared before anything else, so the switch below can use a's type to pick the
    // accessor for both values.
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << path << ": " << Value::typeName(a.type()) << " vs "
                                             << Value::typeName(b.type());
    switch (a.type()) {
    case ValueType::Array: {
        Array x = a.toArray(), y = b.toArray();
        if (x.size() != y.size()) return ::testing::AssertionFailure() << path << ": sizes differ";
        // The path grows with the recursion, so a difference deep inside is reported as something
        // like root[2].Name. The first difference ends the walk.
        for (int i = 0; i < x.size(); ++i)
            if (auto r = sameKinds(x.at(i), y.at(i), path + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    case ValueType::Dict: {
        Dict x = a.toDict(), y = b.toDict();
        if (x.size() != y.size()) return ::testing::AssertionFailure() << path << ": sizes differ";
        // Equal sizes and every key of x found in y mean that the key sets match, so y needs no
        // loop of its own. Order is not compared.
        for (const DictEntry& e : x) {
            // Looked up before value() is used, so that an absent key is reported as missing and
            // not as a difference of kind.
            if (!y.contains(e.key)) return ::testing::AssertionFailure() << path << ": missing " << e.key.text().toStdString();
            if (auto r = sameKinds(e.value, y.value(e.key), path + "." + e.key.text().toStdString()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    case ValueType::RichText: {
        RichText x = a.toRichText(), y = b.toRichText();
        if (x.text() != y.text() || x.runs().size() != y.runs().size())
            return ::testing::AssertionFailure() << path << ": rich texts differ";
        // The run counts were found equal above, so one index serves both lists. Attributes are
        // wrapped in a Value to go through the same strict comparison, which plain equality of the
        // rich texts would not promise.
        for (size_t i = 0; i < x.runs().size(); ++i) {
            if (x.runs()[i].length != y.runs()[i].length) return ::testing::AssertionFailure() << path << ": run lengths differ";
            if (auto r = sameKinds(Value(x.runs()[i].attributes), Value(y.runs()[i].attributes), path + ".run"); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    default:
        if (a == b) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << path << ": values differ (" << a.toText().toStdString() << " / "
                                             << b.toText().toStdString() << ")";
    }
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so cannot be
// used in a function that returns one. After a failed write the reading therefore still runs, and
// the caller's comparison adds its own failure.
Value roundTrip(const Value& v)
{
    QString error;
    QByteArray data = writeKeyedArchive(v, &error);
    EXPECT_FALSE(data.isEmpty()) << error.toStdString();
    Value back = readKeyedArchive(data, &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    return back;
}

// Gives two runs with different attributes: 5 characters for "Fett " with its trailing space and 6
// for "normal", 11 in all.
RichText twoRuns()
{
    RichText r;
    r.append(QStringLiteral("Fett "), Dict{{KEY("NSFontWeight"), 2}});
    r.append(QStringLiteral("normal"), Dict{{KEY("NSColor"), Value(Color{1, 0, 0, 1})}});
    return r;
}

// The four ranges leave gaps between them, so none can merge with its neighbour: 3 to 4, 10, 300
// to 5299, and seven indexes from 2^40. Their numbers need different lengths in a 7-bits-per-byte
// coding: 3 fits one byte, 5000 takes two and 2^40 takes six.
IndexSet manyRanges()
{
    IndexSet s;
    s.addRange(3, 2);
    s.addRange(10, 1);
    s.addRange(300, 5000);
    s.addRange(uint64_t(1) << 40, 7);
    return s;
}

// A record of the kinds a document or a person carries.
Dict sampleRecord(int i)
{
    // Only Name, Nummer, Betrag and Datum depend on i; record 1 has Nummer 100001 and Betrag
    // 1235.5. Bild passes its length of 4 explicitly, because its first byte is zero and a length
    // found by searching for the terminator would be 0.
    return Dict{{KEY("Name"), Value(QStringLiteral("Müller & Söhne %1").arg(i))},
                {KEY("Nummer"), Value::int64(100000 + i)},
                {KEY("Rabatt"), Value::int32(-3)},
                {KEY("Aktiv"), true},
                {KEY("Betrag"), 1234.5 + i},
                {KEY("Datum"), Value(Date{7.5e8 + i})},
                {KEY("Bild"), Value(QByteArray("\x00\x01\x02\xff", 4))},
                {KEY("Markiert"), Value(IndexSet{1, 2, 5})},
                {KEY("Farbe"), Value(Color{0.25f, 0.5f, 1, 0.75f})},
                {KEY("Notiz"), Value(twoRuns())},
                {KEY("Leer"), Value()},
                {KEY("Posten"), Value(Array{1, Value::int64(2), QStringLiteral("drei")})}};
}

} // namespace

TEST(KeyedArchive, RoundTripKeepsEveryKind)
{
    // The integers come in both widths with some small values, since a small Int64 such as 5 must
    // not return as an Int32. Empty texts, data, index sets and containers are listed because they
    // must stay distinct from Null.
    const std::vector<Value> cases = {
        Value(),
        true,
        false,
        Value::int32(0),
        Value::int32(1),
        Value::int32(-1),
        Value::int32(255),
        Value::int32(65536),
        Value::int32(std::numeric_limits<int32_t>::max()),
        Value::int32(std::numeric_limits<int32_t>::min()),
        Value::int64(0),
        Value::int64(5),
        Value::int64(-5),
        Value::int64(int64_t(1) << 40),
        Value::int64(std::numeric_limits<int64_t>::max()),
        Value::int64(std::numeric_limits<int64_t>::min()),
        0.5,
        -1e300,
        Value(QString()),
        Value(QStringLiteral("abc")),
        Value(QStringLiteral("Grüße aus Köln – 20 € und mehr als fünfzehn Zeichen")),
        Value(QByteArray()),
        Value(QByteArray(300, '\x7f')),
        Value(Date{-1234.25}),
        Value(Color{1, 0.5f, 0.125f, 1}),
        Value(Color{0.1f, 0.2f, 0.3f, 0.4f}),
        Value(IndexSet()),
        Value(IndexSet{7}),
        Value(manyRanges()),
        Value([] {
            // The range starts above the largest int64_t, so an index handled as a signed number
            // anywhere on the way would come back negative or be refused.
            IndexSet s;
            s.addRange((uint64_t(1) << 63) + 5, 2);
            return s;
        }()),
        Value(Array()),
        Value(Dict()),
        Value(RichText()),
        Value(RichText(QStringLiteral("schlicht"))),
        Value(twoRuns()),
        Value(sampleRecord(1)),
        Value(Array{Value(sampleRecord(1)), Value(sampleRecord(2)), Value(Array{Value(Array{Value()})})}),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        // Adds the case's position in the list to a failure message, since the path from sameKinds
        // starts at "root" for every case.
        SCOPED_TRACE(i);
        EXPECT_TRUE(sameKinds(roundTrip(cases[i]), cases[i]));
    }
}

TEST(KeyedArchive, RichTextRunsAreMadeToCoverTheText)
{
    // Runs that do not add up to the text would be refused when read back.
    RichText r(QStringLiteral("abcdef"));
    // Sets the runs directly, past append(), to get lengths that do not fit the six characters.
    // The run of 0 is dropped, the run of 2 stays, and the run of 9 is cut to the 4 characters
    // left.
    r.node()->runs = {{0, Dict()}, {2, Dict{{KEY("b"), 1}}}, {9, Dict{{KEY("i"), 1}}}};
    RichText back = roundTrip(Value(r)).toRichText();
    ASSERT_EQ(back.runs().size(), 2u);
    EXPECT_EQ(back.runs()[0].length, 2);
    EXPECT_EQ(back.runs()[1].length, 4);
    // Now the runs are too short: 2 of 6 characters are covered, so a second run of 4 with no
    // attributes must fill the rest.
    r.node()->runs = {{2, Dict{{KEY("b"), 1}}}};
    back = roundTrip(Value(r)).toRichText();
    ASSERT_EQ(back.runs().size(), 2u);
    EXPECT_EQ(back.runs()[1].length, 4);
    EXPECT_TRUE(back.runs()[1].attributes.isEmpty());
}

TEST(KeyedArchive, AColourThatIsNotANumberStaysReadable)
{
    // NaN and infinity each come back as 0, while the two ordinary components keep their values.
    Value back = roundTrip(Value(Color{std::nanf(""), 0.5f, INFINITY, 1}));
    EXPECT_EQ(back, Value(Color{0, 0.5f, 0, 1}));
}

TEST(KeyedArchive, SharedContainersAndKeysAreStoredOnce)
{
    Array shared{1, 2, 3};
    Array list;
    // The 50 dictionaries are separate containers, but they hold the same array and use the same
    // two keys.
    for (int i = 0; i < 50; ++i) list.append(Dict{{KEY("Kundenname"), i}, {KEY("Liste"), shared}});
    QByteArray data = writeKeyedArchive(Value(list));
    // Counts raw bytes in the archive: the key is plain ASCII, so its letters appear there as they
    // are. Storing it per dictionary would give 50.
    EXPECT_EQ(data.count("Kundenname"), 1);
    Array back = readKeyedArchive(data).toArray();
    ASSERT_EQ(back.size(), 50);
    Array first = back.at(0).toDict().value(KEY("Liste")).toArray();
    // sameAs asks for the same container, not equal content. The first and last dictionaries must
    // share one array after reading too, so sharing survives the archive.
    EXPECT_TRUE(first.sameAs(back.at(49).toDict().value(KEY("Liste")).toArray()));
    EXPECT_EQ(first, shared);
    // Reading builds new containers; equal content does not tie the result to the array that was
    // written.
    EXPECT_FALSE(first.sameAs(shared));
}

TEST(KeyedArchive, MeasuredSizeIsTheWrittenSize)
{
    Array big;
    // The 3000 distinct names alone exceed what one-byte object references can number, so the
    // measuring must also get wider references right, which the small values beside it do not
    // need.
    for (int i = 0; i < 3000; ++i) big.append(sampleRecord(i));
    for (const Value& v : {Value(), Value(42), Value(sampleRecord(0)), Value(big)}) {
        QByteArray data = writeKeyedArchive(v);
        EXPECT_EQ(measureKeyedArchive(v), data.size());
        EXPECT_EQ(archivedSize(v), data.size());
    }
}

TEST(KeyedArchive, DeepCopiesShareNoContainer)
{
    Dict inner{{KEY("a"), 1}};
    // inner is reachable twice, directly and through the list, so the copy has to replace it at
    // both depths.
    Dict d{{KEY("inner"), inner}, {KEY("list"), Array{Value(inner)}}};
    Dict copy = deepCopyDictionary(d);
    EXPECT_EQ(copy, d);
    EXPECT_FALSE(copy.sameAs(d));
    // A shallow copy would pass the two checks above and fail here, because it would still hold
    // the original inner dictionary.
    EXPECT_FALSE(copy.value(KEY("inner")).toDict().sameAs(inner));
    Array list = d.value(KEY("list")).toArray();
    Array listCopy = deepCopyArray(list);
    EXPECT_EQ(listCopy, list);
    EXPECT_FALSE(listCopy.at(0).toDict().sameAs(inner));
}

TEST(KeyedArchive, CyclesAndTooDeepNestingAreRefused)
{
    Array loop;
    loop.append(1);
    // Array is a handle to shared content, so the list now contains itself and a walk without a
    // check would never end.
    loop.append(loop);
    QString error;
    EXPECT_TRUE(writeKeyedArchive(Value(loop), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    // Measuring has no error text here; -1 marks the refusal, a value no real size can take.
    EXPECT_EQ(measureKeyedArchive(Value(loop)), -1);
    loop.removeAt(1);  // break the cycle so the array can be freed

    // Wraps the number 1 in depth arrays, so nested(2) is [[1]].
    auto nested = [](int depth) {
        Value v = 1;
        for (int i = 0; i < depth; ++i) v = Value(Array{v});
        return v;
    };
    // Depth 500 must pass both writing and reading, and 600 must be refused, which puts the limit
    // between them.
    EXPECT_TRUE(sameKinds(roundTrip(nested(500)), nested(500)));
    EXPECT_TRUE(writeKeyedArchive(nested(600), &error).isEmpty());
    // error still held the message about the cycle before this write, so finding "tief" shows that
    // it was replaced by the one about depth.
    EXPECT_NE(error.indexOf(QStringLiteral("tief")), -1);
}

class KeyedArchiveBox : public GlobalsFixture {};

TEST_F(KeyedArchiveBox, FailureIsShownAndGivesNoData)
{
    Array loop;
    loop.append(loop);
    // The expected message is registered before the call that shows it, and done() afterwards
    // confirms that it was used up. archiveObject is called without an error string, so the
    // message is how the failure is seen.
    prompts.expectMessage();
    EXPECT_TRUE(archiveObject(Value(loop)).isEmpty());
    EXPECT_TRUE(prompts.done());
    // Removes the list's reference to itself, which would otherwise keep it alive after the test.
    loop.clear();
}

namespace {

// The object graph as the Python side resolves it, for comparison.
QJsonValue expectedJson(const Value& v)
{
    // Text and arrays map to bare JSON strings and lists, the other kinds to tagged objects. The
    // tags keep true apart from 1, and keep a dictionary with a key called "null" apart from Null
    // itself.
    switch (v.type()) {
    case ValueType::Null: return QJsonObject{{"null", true}};
    case ValueType::Bool: return QJsonObject{{"bool", v.toBool()}};
    case ValueType::Int32:
    // Integers travel as decimal text so that large ones, such as the smallest int64_t, lose no
    // digits in JSON. Both widths share one form because the script sees just a Python int.
    case ValueType::Int64: return QJsonObject{{"int", QString::number(v.toInt64())}};
    case ValueType::Double: return QJsonObject{{"real", v.toDouble()}};
    case ValueType::Text: return v.toText();
    case ValueType::Data: return QJsonObject{{"data", QString::fromLatin1(v.toData().toBase64())}};
    case ValueType::Date: return QJsonObject{{"date", v.toDate().secondsSince2001}};
    case ValueType::Color: {
        // The colours used with this comparison have components such as 0.25 and 0.75, which are
        // exact in binary. A 0.1f would widen to about 0.1000000015 and need not equal the number
        // Python parses from the archive's text.
        Color c = v.toColor();
        return QJsonObject{{"color", QJsonArray{double(c.red), double(c.green), double(c.blue), double(c.alpha)}}};
    }
    case ValueType::IndexSet: {
        QJsonArray ranges;
        const IndexSet set = v.toIndexSet();
        // A double holds whole numbers exactly up to 2^53, and the largest index compared this way
        // lies just above 2^40.
        for (const IndexRange& r : set.ranges()) ranges.append(QJsonArray{double(r.first), double(r.count)});
        return QJsonObject{{"indexset", ranges}};
    }
    case ValueType::Array: {
        QJsonArray a;
        for (const Value& item : v.toArray()) a.append(expectedJson(item));
        return a;
    }
    case ValueType::Dict: {
        QJsonObject o;
        for (const DictEntry& e : v.toDict()) o.insert(e.key.text(), expectedJson(e.value));
        return QJsonObject{{"dict", o}};
    }
    case ValueType::RichText: {
        QJsonArray runs;
        for (const RichTextRun& r : v.toRichText().runs())
            runs.append(QJsonArray{r.length, expectedJson(Value(r.attributes))});
        // Lengths count UTF-16 units here but code points in Python's len(). They agree for the
        // texts used, which have no characters outside the basic plane.
        return QJsonObject{{"rich", v.toRichText().text()}, {"runs", runs}};
    }
    }
    return QJsonValue();
}

// Starting at the root, res() follows UIDs into $objects and rebuilds the value in the shape of
// expectedJson. It tests bool before int, because Python's bool is a subclass of int. leb() joins
// 7 bits per byte, lowest first, while the high bit is set: 0xAC 0x02 gives 44 + 2 * 128 = 300.
// The numbers come in pairs, first index and count for index sets, run length and attribute
// position for rich text. An unknown class raises, which gives a nonzero exit code and fails the
// test.
const char* const resolveScript = R"PY(
import plistlib, json, sys, base64
with open(sys.argv[1], 'rb') as f:
    p = plistlib.load(f)
objs = p['$objects']
def leb(data):
    out, v, shift = [], 0, 0
    for b in data:
        v |= (b & 0x7f) << shift
        shift += 7
        if not b & 0x80:
            out.append(v); v, shift = 0, 0
    return out
def res(u):
    u = u.data if isinstance(u, plistlib.UID) else u
    if u == 0: return {'null': True}
    o = objs[u]
    if isinstance(o, bool): return {'bool': o}
    if isinstance(o, int): return {'int': str(o)}
    if isinstance(o, float): return {'real': o}
    if isinstance(o, str): return o
    if isinstance(o, bytes): return {'data': base64.b64encode(o).decode()}
    cls = objs[o['$class'].data]['$classname']
    if cls in ('NSMutableDictionary', 'NSDictionary'):
        return {'dict': {res(k): res(v) for k, v in zip(o['NS.keys'], o['NS.objects'])}}
    if cls in ('NSMutableArray', 'NSArray'):
        return [res(x) for x in o['NS.objects']]
    if cls == 'NSDate': return {'date': o['NS.time']}
    if cls == 'NSNull': return {'null': True}
    if cls == 'NSColor':
        parts = [float(x) for x in o['NSRGB'].rstrip(b'\0').split()]
        return {'color': parts + [1.0] * (4 - len(parts))}
    if cls in ('NSMutableIndexSet', 'NSIndexSet'):
        n = o['NSRangeCount']
        if n == 0: return {'indexset': []}
        if 'NSRangeData' in o:
            v = leb(o['NSRangeData'])
            return {'indexset': [[v[i], v[i + 1]] for i in range(0, 2 * n, 2)]}
        return {'indexset': [[o['NSLocation'], o['NSLength']]]}
    if cls in ('NSMutableAttributedString', 'NSAttributedString'):
        text = res(o['NSString'])
        if 'NSAttributes' not in o: return {'rich': text, 'runs': [[len(text), {'dict': {}}]] if text else []}
        attrs = res(o['NSAttributes'])
        if 'NSAttributeInfo' not in o: return {'rich': text, 'runs': [[len(text), attrs]] if text else []}
        v = leb(o['NSAttributeInfo'])
        return {'rich': text, 'runs': [[v[i], attrs[v[i + 1]]] for i in range(0, len(v), 2)]}
    raise Exception('class ' + cls)
checks = {'archiver': p['$archiver'], 'version': p['$version'],
          'rootIsUid': isinstance(p['$top']['root'], plistlib.UID),
          'nullFirst': objs[0] == '$null'}
print(json.dumps({'checks': checks, 'root': res(p['$top']['root'])}))
)PY";

} // namespace

TEST(KeyedArchive, PythonPlistlibReadsOurArchive)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Array records;
    for (int i = 0; i < 3; ++i) records.append(sampleRecord(i));
    records.append(Value(manyRanges()));
    records.append(Value(RichText(QStringLiteral("ganz schlicht"))));
    records.append(Value::int64(std::numeric_limits<int64_t>::min()));
    records.append(Value::int32(-7));
    // Enough objects for 4-byte references, UIDs and offsets.
    Array many;
    // The 70000 numbers are all different, so storing equal objects once cannot shrink them, and
    // they pass the 65536 objects that two bytes can number.
    for (int i = 0; i < 70000; ++i) many.append(Value::int64(1000 + i));
    records.append(many);
    const Value root(records);

    QFile file(dir.filePath(QStringLiteral("a.plist")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(writeKeyedArchive(root));
    // Closing flushes the buffered bytes; Python opens the file by name and would otherwise risk
    // finding it incomplete.
    file.close();
    QFile script(dir.filePath(QStringLiteral("resolve.py")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(resolveScript);
    script.close();

    QProcess p;
    p.start(python, {script.fileName(), file.fileName()});
    // Also false when the process could not start or took longer than 60 seconds, so the exit code
    // below is read only after a finished run.
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QJsonObject out = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QJsonObject checks = out.value("checks").toObject();
    EXPECT_EQ(checks.value("archiver").toString(), QStringLiteral("NSKeyedArchiver"));
    EXPECT_EQ(checks.value("version").toInt(), 100000);
    EXPECT_TRUE(checks.value("rootIsUid").toBool());
    // The script takes UID 0 for null without looking at the object, which is right only if $null
    // really stands first.
    EXPECT_TRUE(checks.value("nullFirst").toBool());
    EXPECT_EQ(out.value("root"), expectedJson(root))
        << QJsonDocument(QJsonObject{{"r", out.value("root")}}).toJson().toStdString();
}

TEST(KeyedArchive, ReadsAnArchiveWrittenByPythonPlistlib)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 not installed";
    const char* const script = R"PY(
import plistlib, sys
U = plistlib.UID
objs = ['$null',
        {'NS.keys': [U(2), U(3), U(4), U(5), U(6), U(7)], 'NS.objects': [U(8), U(9), U(10), U(11), U(12), U(13)], '$class': U(14)},
        'Name', 'Zahl', 'Minus', 'Preis', 'Aktiv', 'Datum',
        'Wert \u00fc', 42, -42, 2.5, True,
        {'NS.time': 86400.0, '$class': U(15)},
        {'$classname': 'NSDictionary', '$classes': ['NSDictionary', 'NSObject']},
        {'$classname': 'NSDate', '$classes': ['NSDate', 'NSObject']}]
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'root': U(1)}, '$objects': objs},
                  f, fmt=plistlib.FMT_BINARY)
)PY";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("py.plist"));
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    Value v = unarchiveObject(f.readAll(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // plistlib stores 42 in one byte but a negative number in eight, hence Int32 for Zahl and
    // Int64 for Minus. The date of 86400 seconds is one day after the start of 2001.
    const Value expected(Dict{{KEY("Name"), QStringLiteral("Wert ü")},
                              {KEY("Zahl"), Value::int32(42)},
                              {KEY("Minus"), Value::int64(-42)},
                              {KEY("Preis"), 2.5},
                              {KEY("Aktiv"), true},
                              {KEY("Datum"), Value(Date{86400})}});
    EXPECT_TRUE(sameKinds(v, expected));
}
