#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNumbers.h"
#include "contacts/store/PersonSort.h"
#include "contacts/store/PersonSortKeys.h"
#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "framework/store/DictStore.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <random>

namespace {
int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// The sign of comparing two texts through the sort keys.
int keyCompare(const QString& a, const QString& b)
{
    PersonSortKeys keys;
    keys.addText(0, a, 0);
    keys.addText(0, b, 0);
    return keys.compare(0, 1);
}

QString fromUcs4(char32_t c) { return QString::fromUcs4(&c, 1); }

// Texts where folding case is hard: ß and ẞ, final sigma, dotted and dotless
// i, ligatures, characters beyond the BMP (Deseret, which has case), lone
// surrogates, umlauts in both cases, digits, empty texts, texts equal after
// folding, texts longer than the packed part that differ late.
const QStringList& hardTexts()
{
    static const QStringList texts = [] {
        QStringList t;
        for (const char* s : {"", "ß", "ẞ", "SS", "ss", "Straße", "STRASSE", "strasse", "STRAẞE", "σ", "ς", "Σ",
                              "ΣΊΣΥΦΟΣ", "σίσυφος", "i", "I", "ı", "İ", "i̇", "ﬀ", "ff", "FF", "ﬁ", "ǅ", "ǆ", "Ǆ",
                              "ä", "Ä", "ö", "Ö", "ü", "Ü", "Äpfel", "äpfel", "Apfel", "0", "1", "9", "10", "٣",
                              "K", "k", "\u212A", "Å", "\u212B", "å", "µ", "μ", "Μ", "ſ", "s", "S", "ϐ", "β",
                              "Müller GmbH & Co. KG Nord", "MÜLLER GMBH & CO. KG NORD", "Müller GmbH & Co. KG Süd",
                              "müller gmbh & co. kg nordx", "Müller GmbH & Co. KG", "abcdefghijk", "abcdefghijkl",
                              "ABCDEFGHIJK", "abcdefghij", "\x7f", "~", "z", "Z", "_", "[", "@"})
            t << QString::fromUtf8(s);
        t << fromUcs4(0x10400) << fromUcs4(0x10428) << fromUcs4(0x1F600) << fromUcs4(0x1E900) << fromUcs4(0x1E922);
        t << QStringLiteral("a") + fromUcs4(0x10400) << QStringLiteral("A") + fromUcs4(0x10428);
        t << QString(QChar(0xD801)) << QString(QChar(0xDC00)) << QString(QChar(0xDC28)) + QChar(0xD801);
        t << QString(QChar(0xFFFF)) << QString(QChar(0xFF21)) << QString(QChar(0xFF41)) << QString(QChar(0));
        t << QStringLiteral("a") + QChar(0) << QStringLiteral("A");
        return t;
    }();
    return texts;
}
} // namespace

TEST(PersonSortKeys, TextsCompareAsQtComparesIgnoringCase)
{
    const QStringList& t = hardTexts();
    for (const QString& a : t)
        for (const QString& b : t)
            EXPECT_EQ(keyCompare(a, b), sign(QString::compare(a, b, Qt::CaseInsensitive)))
                << a.toStdString() << " / " << b.toStdString();
}

TEST(PersonSortKeys, EveryCharacterFoldsAsQtFoldsIt)
{
    // Each character against its upper and lower case form and its neighbour,
    // behind a prefix that fills the packed part and ahead of it.
    for (char32_t c = 1; c < 0x20000; ++c) {
        if (c >= 0xD800 && c < 0xE000 && c > 0xD800 + 8) continue;
        const QString s = fromUcs4(c);
        for (const QString& o : {s.toUpper(), s.toLower(), fromUcs4(c + 1), s.toCaseFolded()}) {
            for (const QString& prefix : {QString(), QStringLiteral("Abcdefghij")}) {
                const QString a = prefix + s, b = prefix.toUpper() + o;
                const int want = sign(QString::compare(a, b, Qt::CaseInsensitive));
                if (keyCompare(a, b) != want) {
                    ADD_FAILURE() << "U+" << std::hex << uint32_t(c);
                    return;
                }
            }
        }
    }
}

namespace {
// The person list's order as it was before the keys were packed: each
// record's value taken out whole and compared with Qt's case-insensitive
// compare on every comparison (with "Nr" texts always compared as texts).
std::vector<int> plainOrder(const DictStore& persons, const QString& key, bool ascending)
{
    struct Item {
        int index = 0;
        int64_t lastPos = 0;
        int rank = 0;
        int64_t number = 0;
        double real = 0;
        QString text;
        bool isText = false;
    };
    std::vector<Item> items;
    for (int i = 0; i < persons.count(); ++i) {
        const Dict d = persons.dict(i);
        Item it;
        it.index = i;
        it.lastPos = dicLong(d, KEY("LastPos"));
        if (key == QLatin1String("Nr")) {
            it.text = dicString(d, KEY("Nr"));
            it.number = PersonNumbers::integerValue(it.text);
            it.rank = it.number != 0 ? 1 : (QString::compare(it.text, QStringLiteral("1"), Qt::CaseInsensitive) < 0 ? 0 : 2);
            it.isText = it.rank != 1;
        } else if (key == QLatin1String("Name1") || key == QLatin1String("Ort")) {
            it.text = persAdrString(d, Key(key), 0);
            it.isText = true;
        } else if (key == QLatin1String("Bemerk1")) {
            it.text = dicString(d, Key(key));
            it.isText = true;
        } else if (key == QLatin1String("ChangeTime")) {
            const Value* v = d.find(KEY("ChangeTime"));
            it.real = v && v->isDate() ? v->toDate().secondsSince2001 : -1e300;
        } else {
            it.number = dicLong(d, Key(key));
        }
        items.push_back(it);
    }
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        int c = a.rank != b.rank ? (a.rank < b.rank ? -1 : 1) : 0;
        if (c == 0 && a.isText) c = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        if (c == 0 && !a.isText) c = a.number != b.number ? (a.number < b.number ? -1 : 1) : 0;
        if (c == 0 && a.real != b.real) c = a.real < b.real ? -1 : 1;
        if (c != 0) return ascending ? c < 0 : c > 0;
        if (a.lastPos != b.lastPos) return a.lastPos < b.lastPos;
        return a.index < b.index;
    });
    std::vector<int> order;
    for (const Item& it : items) order.push_back(it.index);
    return order;
}

// A few thousand persons with few distinct values, so that ties are many:
// hard texts in every case, numbers and non-numbers as "Nr", fields missing
// or of another kind, records without an address or no dictionary at all.
Array mixedPersons(int n)
{
    std::mt19937 rng(8);
    auto pick = [&](int k) { return int(rng() % uint32_t(k)); };
    const QStringList& texts = hardTexts();
    const QStringList nrs = {"", "0", "00", "-", "+", " ", "-0", "!", "1", "2", "10", "0815", "-5", "+7", " 12",
                             "99999999999999999999", "A7", "a7", "b3", "B3", "1a", "ß", "Ä1", "ä1", "~"};
    Array persons;
    for (int i = 0; i < n; ++i) {
        if (pick(200) == 0) {
            persons.append(Value(QStringLiteral("keine Person")));
            continue;
        }
        Dict p;
        p.set(KEY("Link"), Value::int64(int64_t(i + 1)));
        if (pick(3) != 0) p.set(KEY("LastPos"), Value::int64(int64_t(pick(20))));
        const int nr = pick(int(nrs.size()) + 2);
        if (nr < nrs.size()) p.set(KEY("Nr"), Value(nrs[nr]));
        else if (nr == nrs.size()) p.set(KEY("Nr"), Value::int64(int64_t(7)));  // no text: counts as empty
        if (pick(5) != 0) p.set(KEY("Umsatz"), Value::int64(int64_t(pick(7)) * (pick(2) ? 1000 : -1) + (pick(9) == 0 ? INT64_MIN / 2 : 0)));
        if (pick(4) == 0) p.set(KEY("ChangeTime"), Value(Date{double(pick(5)) * 86400.0 - 3e8}));
        if (pick(3) == 0) p.set(KEY("Bemerk1"), Value(texts[pick(int(texts.size()))]));
        if (pick(10) != 0) {
            Dict adr;
            const int t = pick(int(texts.size()) + 1);
            if (t < texts.size()) adr.set(KEY("Name1"), Value(texts[t]));
            else adr.set(KEY("Name1"), Value::int64(int64_t(3)));
            if (pick(2)) adr.set(KEY("Ort"), Value(texts[pick(int(texts.size()))] + texts[pick(int(texts.size()))]));
            Array addresses;
            addresses.append(Value(adr));
            p.set(KEY("PersAdrArray"), Value(addresses));
        }
        persons.append(Value(p));
    }
    return persons;
}
} // namespace

using PersonSortOrder = GlobalsFixture;

TEST_F(PersonSortOrder, EqualsThePlainComparisonForEveryKindOfColumn)
{
    DictStore persons(QStringLiteral("Personen"), mixedPersons(3000));
    for (const char* key : {"Nr", "Name1", "Ort", "Bemerk1", "Umsatz", "ChangeTime", "Link"}) {
        for (bool ascending : {true, false}) {
            const QString k = QString::fromUtf8(key);
            EXPECT_EQ(personSortOrder(persons, k, ascending, Array(), false), plainOrder(persons, k, ascending))
                << key << (ascending ? " ascending" : " descending");
        }
    }
}

TEST_F(PersonSortOrder, ALongListSortedInPartsEqualsThePlainComparison)
{
    DictStore persons(QStringLiteral("Personen"), mixedPersons(30'000));
    for (const char* key : {"Nr", "Name1", "Umsatz"})
        for (bool ascending : {true, false})
            EXPECT_EQ(personSortOrder(persons, QLatin1String(key), ascending, Array(), false),
                      plainOrder(persons, QLatin1String(key), ascending))
                << key << (ascending ? " ascending" : " descending");
}

TEST_F(PersonSortOrder, MissingNumberSortsAsEmptyText)
{
    // A missing "Nr" is an empty text: equal to "" (ties by position), below "-" and "0", in both directions.
    Array a;
    for (const char* nr : std::initializer_list<const char*>{"0", nullptr, "-", "", "5"}) {
        Dict p;
        if (nr) p.set(KEY("Nr"), Value(nr));
        a.append(Value(p));
    }
    DictStore persons(QStringLiteral("Personen"), a);
    EXPECT_EQ(personSortOrder(persons, QStringLiteral("Nr"), true, Array(), false), std::vector<int>({1, 3, 2, 0, 4}));
    EXPECT_EQ(personSortOrder(persons, QStringLiteral("Nr"), false, Array(), false), std::vector<int>({4, 0, 2, 1, 3}));
}
