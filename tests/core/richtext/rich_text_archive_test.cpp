/*
 * Checks that rich texts pass through keyed archives, using Python's plistlib as an independent
 * writer and reader beside the C++ ones. One script builds an attributed string in a temporary
 * file, readKeyedArchive turns it into a Value, and describeRuns states what was understood. What
 * writeKeyedArchive makes of that Value then goes to a second script, which resolves the objects
 * to JSON. Other tests build their texts from the attribute helpers and stay in C++. Tests that
 * need python3 skip themselves when it is not installed.
 */
#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/richtext/TextAttributes.h"
#include "RunText.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An attributed string as the platform's keyed archiver lays it out: fonts,
// a paragraph style with tab stops, colours in four colour spaces (RGB with a
// colour-space object, white, CMYK, a catalog colour with its fallback),
// underline, strike-through, superscript and a link.
const char* const macArchive = R"PY(
import plistlib, sys
U = plistlib.UID
objs = ['$null']
def add(o):
    objs.append(o)
    return U(len(objs) - 1)
classes = {}
def klass(*chain):
    if chain[0] not in classes:
        classes[chain[0]] = add({'$classname': chain[0], '$classes': list(chain) + ['NSObject']})
    return classes[chain[0]]
def leb(*values):
    out = bytearray()
    for v in values:
        while True:
            b = v & 0x7f
            v >>= 7
            out.append(b | (0x80 if v else 0))
            if not v: break
    return bytes(out)
def dic(pairs):
    return add({'$class': klass('NSDictionary'), 'NS.keys': [add(k) for k, _ in pairs], 'NS.objects': [v for _, v in pairs]})
parts = ['Rechnung Nr. 4711\n', 'Betrag', '\tEUR 119,00 ', 'siehe Web']
text = add(''.join(parts))
bold = add({'$class': klass('NSFont'), 'NSName': add('Helvetica-Bold'), 'NSSize': 14.0, 'NSfFlags': 16})
lucida = add({'$class': klass('NSFont'), 'NSName': add('LucidaGrande'), 'NSSize': 11.0, 'NSfFlags': 1044})
tabs = add({'$class': klass('NSArray'), 'NS.objects': [
    add({'$class': klass('NSTextTab'), 'NSLocation': 28.0}),
    add({'$class': klass('NSTextTab'), 'NSLocation': 200.0, 'NSAlignment': 1})]})
para = add({'$class': klass('NSMutableParagraphStyle', 'NSParagraphStyle'), 'NSAlignment': 2, 'NSTabStops': tabs,
            'NSHeadIndent': 10.0, 'NSFirstLineHeadIndent': 20.0, 'NSAllowsTighteningForTruncation': 1})
space = add({'$class': klass('NSColorSpace'), 'NSID': 7})
red = add({'$class': klass('NSColor'), 'NSColorSpace': 1, 'NSRGB': b'1 0 0\0', 'NSComponents': b'1 0 0 1',
           'NSCustomColorSpace': space})
grey = add({'$class': klass('NSColor'), 'NSColorSpace': 3, 'NSWhite': b'0.5\0'})
blue = add({'$class': klass('NSColor'), 'NSColorSpace': 6, 'NSCatalogName': add('System'), 'NSColorName': add('linkColor'),
            'NSColor': add({'$class': klass('NSColor'), 'NSColorSpace': 1, 'NSRGB': b'0 0 1\0'})})
cmyk = add({'$class': klass('NSColor'), 'NSColorSpace': 5, 'NSCMYK': b'0 1 1 0\0'})
link = add({'$class': klass('NSURL'), 'NS.base': U(0), 'NS.relative': add('https://example.org/rechnung')})
one = add(1)
runs = add({'$class': klass('NSArray'), 'NS.objects': [
    dic([('NSFont', bold), ('NSColor', red), ('NSParagraphStyle', para)]),
    dic([('NSFont', lucida), ('NSUnderline', one), ('NSStrikethrough', one), ('NSSuperScript', one), ('NSColor', grey)]),
    dic([('NSFont', lucida), ('NSLink', link), ('NSColor', blue)]),
    dic([('NSFont', bold), ('NSColor', cmyk)])]})
root = add({'$class': klass('NSMutableAttributedString', 'NSAttributedString'), 'NSString': text, 'NSAttributes': runs,
            'NSAttributeInfo': leb(*sum([[len(p), i] for i, p in enumerate(parts)], []))})
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'root': root}, '$objects': objs},
                  f, fmt=plistlib.FMT_BINARY)
)PY";

// Reads our archive of a rich text with plistlib and lists its runs with the
// platform's objects resolved.
const char* const resolveRuns = R"PY(
import plistlib, json, sys
with open(sys.argv[1], 'rb') as f:
    p = plistlib.load(f)
objs = p['$objects']
def obj(u): return objs[u.data]
def cls(o): return obj(o['$class'])['$classname']
def leb(data):
    out, v, shift = [], 0, 0
    for b in data:
        v |= (b & 0x7f) << shift
        shift += 7
        if not b & 0x80:
            out.append(v); v, shift = 0, 0
    return out
def value(u):
    o = obj(u)
    if not isinstance(o, dict): return o
    c = cls(o)
    if c == 'NSFont': return {'font': obj(o['NSName']), 'size': o['NSSize'], 'flags': o['NSfFlags']}
    if c == 'NSColor': return {'rgb': o['NSRGB'].rstrip(b'\0').decode()}
    if c == 'NSURL': return {'url': obj(o['NS.relative']), 'base': o['NS.base'].data}
    if c in ('NSMutableParagraphStyle', 'NSParagraphStyle'):
        out = {k: v for k, v in o.items() if k not in ('$class', 'NSTabStops')}
        if 'NSTabStops' in o:
            out['tabs'] = [{k: v for k, v in obj(t).items() if k != '$class'} for t in obj(o['NSTabStops'])['NS.objects']]
        out['class'] = c
        return out
    raise Exception('class ' + c)
root = obj(p['$top']['root'])
text = obj(root['NSString'])
dicts = [obj(u) for u in obj(root['NSAttributes'])['NS.objects']]
info = leb(root['NSAttributeInfo'])
runs = []
for i in range(0, len(info), 2):
    d = dicts[info[i + 1]]
    runs.append([info[i], {obj(k): value(v) for k, v in zip(d['NS.keys'], d['NS.objects'])}])
print(json.dumps({'text': text, 'runs': runs}, sort_keys=True))
)PY";

// Empty when no python3 is found on the search path, which the tests take as their sign to skip.
QString python() { return QStandardPaths::findExecutable(QStringLiteral("python3")); }

// Runs a script with the file's path as sys.argv[1] and returns what it printed. A failure is
// recorded with the script's error output, but it does not end the calling test: the caller gets
// an empty array and has to cope with it.
QByteArray runPython(const char* script, const QString& file)
{
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), file});
    // waitForFinished is also false when the process could not start or ran past its 60 seconds;
    // the exit code is looked at only after it has finished.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

} // namespace

TEST(RichTextArchive, ATextArchivedOnTheMacReadsWholeAndWritesBackReadably)
{
    if (python().isEmpty()) GTEST_SKIP() << "python3 not installed";
    QTemporaryDir dir;
    const QString macFile = dir.filePath(QStringLiteral("mac.plist"));
    // The script prints nothing; its result is the file. If it could not write one, the open below
    // ends the test.
    runPython(macArchive, macFile);
    QFile f(macFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString error;
    const Value v = readKeyedArchive(f.readAll(), &error);
    // Everything below needs the Value, so an error ends the test here and shows the reader's own
    // message.
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(v.isRichText());
    const RichText text = v.toRichText();
    // All four colour spaces arrive as RGB: white 0.5 becomes 128 in each channel, CMYK 0 1 1 0
    // becomes pure red, and the catalog colour takes its fallback 0 0 1. The paragraph's
    // NSAllowsTighteningForTruncation does not appear and does not stop the reading either.
    EXPECT_EQ(describeRuns(text),
              QStringLiteral("[Rechnung Nr. 4711\\n|Helvetica-Bold 14, rgb(255,0,0), para(align=2 tab=28 tab=200/1 head=10 first=20)]"
                             "[Betrag|LucidaGrande 11, rgb(128,128,128), ul=1, strike=1, super=1]"
                             "[\tEUR 119,00 |LucidaGrande 11, rgb(0,0,255), link=https://example.org/rechnung]"
                             "[siehe Web|Helvetica-Bold 14, rgb(255,0,0)]"));
    EXPECT_EQ(*fontOf(text.runs()[1].attributes)->flags, 1044) << "the font's flags are kept";

    // Written again, it reads back the same here, and the platform's objects are there for plistlib.
    const QByteArray ours = writeKeyedArchive(v, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The whole values can be compared because both fonts came with flags; a font without them
    // gains some when saved, as the next test shows.
    EXPECT_EQ(readKeyedArchive(ours).toRichText(), text);
    const QString ourFile = dir.filePath(QStringLiteral("ours.plist"));
    QFile o(ourFile);
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write(ours);
    // Closing flushes the buffered bytes, so the script finds the complete file.
    o.close();
    // If the script fails, its empty output parses to an empty object and the checks below fail
    // without a crash. The script raises an error itself when an attribute is an object other than
    // a font, colour, URL or paragraph style.
    const QJsonObject out = QJsonDocument::fromJson(runPython(resolveRuns, ourFile)).object();
    EXPECT_EQ(out.value("text").toString(), text.text());
    const QJsonArray runs = out.value("runs").toArray();
    // The runs are indexed by position below, so a wrong count has to end the test here.
    ASSERT_EQ(runs.size(), 4);
    // In the JSON each run is a pair: element 0 is its length, element 1 its attributes by name.
    const QJsonObject first = runs[0].toArray()[1].toObject();
    // 17 characters of "Rechnung Nr. 4711" and the line end. The script decodes it from
    // NSAttributeInfo, which holds pairs of run length and dictionary index, each number in groups
    // of 7 bits with the high bit set on all bytes but its last.
    EXPECT_EQ(runs[0].toArray()[0].toInt(), 18);
    // The parentheses around the object keep the commas inside its braces from being taken as
    // separate macro arguments.
    EXPECT_EQ(first.value("NSFont").toObject(), (QJsonObject{{"font", "Helvetica-Bold"}, {"size", 14.0}, {"flags", 16}}));
    const QJsonObject para = first.value("NSParagraphStyle").toObject();
    EXPECT_EQ(para.value("class").toString(), QStringLiteral("NSMutableParagraphStyle"));
    EXPECT_EQ(para.value("NSAlignment").toInt(), 2);
    EXPECT_EQ(para.value("NSHeadIndent").toDouble(), 10.0);
    EXPECT_EQ(para.value("NSFirstLineHeadIndent").toDouble(), 20.0);
    // The script passes on every key of a tab but its class, so the left tab must be written with
    // its location alone; an added NSAlignment of 0 would fail here.
    EXPECT_EQ(para.value("tabs").toArray(), (QJsonArray{QJsonObject{{"NSLocation", 28.0}},
                                                        QJsonObject{{"NSLocation", 200.0}, {"NSAlignment", 1}}}));
    // Compared as text, so the number format counts too: "1.0 0.0 0.0" would fail. The script has
    // already cut off the closing zero byte.
    EXPECT_EQ(first.value("NSColor").toObject().value("rgb").toString(), QStringLiteral("1 0 0"));
    const QJsonObject second = runs[1].toArray()[1].toObject();
    EXPECT_EQ(second.value("NSUnderline").toInt(), 1);
    EXPECT_EQ(second.value("NSStrikethrough").toInt(), 1);
    EXPECT_EQ(second.value("NSSuperScript").toInt(), 1);
    EXPECT_EQ(second.value("NSFont").toObject().value("flags").toInt(), 1044);
    const QJsonObject third = runs[2].toArray()[1].toObject();
    // Base 0 is the index of $null in the object table: the URL is absolute and has no base.
    EXPECT_EQ(third.value("NSLink").toObject(), (QJsonObject{{"url", "https://example.org/rechnung"}, {"base", 0}}));
}

// Our own texts keep their fonts and sizes through a save.
TEST(RichTextArchive, OurFontsAndParagraphsSurviveASave)
{
    // The half point in the size, the fraction in the tab position and the negative tail indent
    // would each show up in the description if saving rounded a number or lost a sign.
    Dict a;
    // No flags are given here, so the ones found at the end of the test come from the saving.
    a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Times-Roman"), 10.5, std::nullopt}));
    ParagraphFormat p;
    p.alignment = AlignRight;
    p.tabs = {{56.7, AlignLeft}};
    p.tailIndent = -12;
    a.set(textattr::paragraph(), paragraphValue(p));
    a.set(textattr::link(), Value("mailto:info@muster.example"));
    RichText t;
    t.append(QStringLiteral("#K<LNAME1>"), a);
    // A run without attributes next to one with many: it must come back as a run of its own and
    // not take over its neighbour's font or link.
    t.append(QStringLiteral(" Rest"), Dict());
    // Here the text is a member of a dictionary and not the root object of the archive as in the
    // test above.
    Dict record;
    record.set(KEY("Text"), Value(t));
    QString error;
    const Value back = readKeyedArchive(writeKeyedArchive(Value(record), &error), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    const RichText read = back.toDict().value(KEY("Text")).toRichText();
    // Compared by description, which leaves flags out: the font went in without flags and comes
    // back with 16, so its value is no longer the same.
    EXPECT_EQ(describeRuns(read), describeRuns(t));
    EXPECT_EQ(fontOf(read.runs()[0].attributes)->flags, std::optional<int32_t>(16)) << "written with the usual flags";
}

// The platform's attribute objects are read only where they belong, and
// other classes stay refused.
TEST(RichTextArchive, AttributeObjectsOutsideATextAreRefused)
{
    if (python().isEmpty()) GTEST_SKIP() << "python3 not installed";
    // Builds one of two archives, chosen by sys.argv[2]: a font as the root object, or a one-run
    // attributed string whose only attribute is a text attachment. With a single run, NSAttributes
    // is the dictionary itself and there is no NSAttributeInfo. The numbers in U(n) are positions
    // in the object list with $null at 0, so adding or moving an object means renumbering the
    // references to it.
    const char* const script = R"PY(
import plistlib, sys
U = plistlib.UID
kind = sys.argv[2]
objs = ['$null']
if kind == 'font':
    objs += [{'$class': U(2), 'NSName': U(3), 'NSSize': 12.0}, {'$classname': 'NSFont', '$classes': ['NSFont', 'NSObject']}, 'Helvetica']
else:
    objs += [{'$class': U(4), 'NSString': U(2), 'NSAttributes': U(3)}, 'x',
             {'$class': U(5), 'NS.keys': [U(6)], 'NS.objects': [U(7)]},
             {'$classname': 'NSAttributedString', '$classes': ['NSAttributedString', 'NSObject']},
             {'$classname': 'NSDictionary', '$classes': ['NSDictionary', 'NSObject']}, 'NSAttachment',
             {'$class': U(8)}, {'$classname': 'NSTextAttachment', '$classes': ['NSTextAttachment', 'NSObject']}]
with open(sys.argv[1], 'wb') as f:
    plistlib.dump({'$archiver': 'NSKeyedArchiver', '$version': 100000, '$top': {'root': U(1)}, '$objects': objs},
                  f, fmt=plistlib.FMT_BINARY)
)PY";
    QTemporaryDir dir;
    for (const char* kind : {"font", "attachment"}) {
        SCOPED_TRACE(kind);
        // The kind also names the file, so the second case cannot read what the first one wrote.
        const QString file = dir.filePath(QString::fromLatin1(kind));
        QProcess p;
        // Started directly because runPython passes only the file, and this script needs the kind
        // as a second argument.
        p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(script), file, QString::fromLatin1(kind)});
        ASSERT_TRUE(p.waitForFinished(60000));
        QFile f(file);
        // Without a file the test must stop: empty input could give a null value and an error as
        // well, and would be mistaken for the refusal.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        // The refusal covers the whole archive: one attachment makes the entire text null, not
        // just the attribute that holds it.
        EXPECT_TRUE(readKeyedArchive(f.readAll(), &error).isNull());
        EXPECT_FALSE(error.isEmpty());
    }
}

// Line heights, decimal tabs and the colours of backgrounds, underlines and
// strike-throughs are kept through a save as the platform names them.
TEST(RichTextArchive, LineHeightsDecimalTabsAndMoreColoursSurviveASave)
{
    // One paragraph setting per case: set applies it to a default ParagraphFormat, and key is the
    // name that must then occur in the archive.
    struct Case {
        const char* name;
        std::function<void(ParagraphFormat&)> set;
        const char* key;  // written for the platform
    };
    // An exact height is an equal minimum and maximum, a least height a minimum alone, so the
    // maximum's key is what tells the exact case apart. A decimal tab is a right tab with
    // terminator characters; the plain left tab before it has none.
    const Case cases[] = {
        {"a line-height multiple", [](ParagraphFormat& p) { p.lineHeightMultiple = 1.5; }, "NSLineHeightMultiple"},
        {"an exact line height", [](ParagraphFormat& p) { p.minimumLineHeight = p.maximumLineHeight = 14; }, "NSMaxLineHeight"},
        {"a least line height", [](ParagraphFormat& p) { p.minimumLineHeight = 18; }, "NSMinLineHeight"},
        {"a decimal tab", [](ParagraphFormat& p) { p.tabs = {{56.7, AlignLeft}, {150, AlignRight, decimalTabTerminators()}}; },
         "NSTabColumnTerminatorsAttributeName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ParagraphFormat p;
        c.set(p);
        Dict a;
        // Flags are given because saving would otherwise add them and break the equality at the
        // end. 13.333 is a size that any rounding in the archive would change.
        a.set(textattr::font(), fontValue(FontChoice{QStringLiteral("Helvetica"), 13.333, 16}));
        a.set(textattr::paragraph(), paragraphValue(p));
        a.set(textattr::backgroundColor(), Value(Color{1, 1, 0, 1}));
        a.set(textattr::underline(), Value::int32(1));
        a.set(textattr::underlineColor(), Value(Color{0, 0, 1, 1}));
        a.set(textattr::strikethrough(), Value::int32(1));
        a.set(textattr::strikethroughColor(), Value(Color{1, 0, 0, 1}));
        RichText t;
        t.append(QStringLiteral("Summe\t12,50"), a);
        QString error;
        const QByteArray bytes = writeKeyedArchive(Value(t), &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // Reading back alone would pass with any key the reader and writer agree on; this search
        // ties the setting to the platform's name. It works on the raw bytes because a property
        // list stores ASCII names unchanged.
        EXPECT_TRUE(bytes.contains(c.key));
        const Value back = readKeyedArchive(bytes, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        // The description comes first because its failure can be read; the comparison of the
        // values then covers what it leaves out.
        EXPECT_EQ(describeRuns(back.toRichText()), describeRuns(t));
        EXPECT_EQ(back.toRichText(), t);
    }
}
