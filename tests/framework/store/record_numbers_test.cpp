/*
 * Checks RecordNumbers, which finds records by their number text and answers which number values
 * are in use. One test goes through single pairs of spellings, the other runs random changes
 * against a simple model and compares the answers. A record is changed first and then told with
 * update, so both sides have to remember the number it had before.
 */
#include "core/access/RecordAccess.h"
#include "framework/store/RecordNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <set>

namespace {
Key nrKey() { return KEY("Nr"); }

Dict record(const QString& nr)
{
    Dict d;
    if (!nr.isNull()) dicSetString(d, nrKey(), nr);
    return d;
}

// Reduces records to their node addresses in a set, so that the order in which records sharing a
// number are returned doesn't matter.
std::set<const void*> nodes(const std::vector<Dict>& records)
{
    std::set<const void*> out;
    for (const Dict& d : records) out.insert(d.node());
    return out;
}

// What the numbers must answer: each record's number as it was last told.
struct Model {
    std::map<const void*, QString> told;
    std::map<QString, std::set<const void*>> byFolded;
    // Goes by the number last told and not by the one in the record, which may have been changed
    // already; otherwise the old entry would stay in byFolded.
    void forget(const Dict& d)
    {
        auto it = told.find(d.node());
        if (it == told.end()) return;
        byFolded[it->second.toCaseFolded()].erase(d.node());
        told.erase(it);
    }
    void update(const Dict& d)
    {
        forget(d);
        // A deleted record counts as one without a number: it is taken out above and not entered
        // again.
        const QString nr = dicBool(d, KEY("Deleted")) ? QString() : dicString(d, nrKey());
        if (nr.isEmpty()) return;
        told[d.node()] = nr;
        byFolded[nr.toCaseFolded()].insert(d.node());
    }
    std::set<const void*> withNumber(const QString& nr) const
    {
        auto it = byFolded.find(nr.toCaseFolded());
        return nr.isEmpty() || it == byFolded.end() ? std::set<const void*>() : it->second;
    }
    int64_t highest() const
    {
        int64_t h = 0;
        // The first value is taken as it is, so the initial 0 doesn't beat values below it; 0 is
        // the answer just when nothing is told.
        bool any = false;
        for (const auto& [node, n] : told) {
            const int64_t v = RecordNumbers::integerValue(n);
            h = any ? std::max(h, v) : v;
            any = true;
        }
        return h;
    }
};
} // namespace

TEST(RecordNumbers, CaseInsensitiveWhateverTheLetters)
{
    // Letters are compared after case folding, the rest as text: 04711 is not 4711, and a trailing
    // space makes another number.
    struct Case {
        const char16_t* told;
        const char16_t* asked;
        bool found;
    } cases[] = {
        {u"abc", u"ABC", true},
        {u"A-17", u"a-17", true},
        {u"4711", u"4711", true},
        {u"4711", u"04711", false},
        {u"Ärger-1", u"äRGER-1", true},
        {u"\u212A9", u"k9", true},  // the Kelvin sign folds to a plain k
        {u"k9", u"\u212A9", true},
        {u"x1", u"x1 ", false},
    };
    for (const Case& c : cases) {
        RecordNumbers numbers(nrKey());
        const Dict d = record(QString::fromUtf16(c.told));
        numbers.update(d);
        const std::vector<Dict>& found = numbers.withNumber(QString::fromUtf16(c.asked));
        EXPECT_EQ(found.size() == 1 && found[0].sameAs(d), c.found)
            << QString::fromUtf16(c.told).toStdString() << " / " << QString::fromUtf16(c.asked).toStdString();
    }
}

// Many records told, renumbered, deleted and forgotten in a random order: the
// lookups and the values in use answer as the plain model does, whether the
// index grew from nothing or had room reserved.
TEST(RecordNumbers, AnswersAsThePlainModelThroughGrowthAndRemovals)
{
    for (const bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "reserved" : "grown");
        RecordNumbers numbers(nrKey());
        Model model;
        std::mt19937 rng(reserved ? 7 : 11);
        std::vector<Dict> records;
        const int count = 4000;
        // Room for 2000 of up to 4000 records, so this round has to outgrow it too.
        if (reserved) numbers.reserve(count / 2);  // and then past the room reserved
        // Of six draws, two give letters, where A-17 and a-17 must meet as one number, one gives
        // no number and three give 1 to 3000, few enough to be shared often.
        auto someNumber = [&]() {
            switch (rng() % 6) {
            case 0: return QStringLiteral("A-%1").arg(rng() % 500);  // letters, often shared
            case 1: return QStringLiteral("a-%1").arg(rng() % 500);
            case 2: return QString();
            default: return QString::number(rng() % 3000 + 1);
            }
        };
        // Asks with the number each record holds now, also for deleted and forgotten ones, which
        // must be missing from the answer.
        auto check = [&]() {
            EXPECT_EQ(numbers.highest(), model.highest());
            for (const Dict& d : records) {
                const QString nr = dicString(d, nrKey());
                ASSERT_EQ(nodes(numbers.withNumber(nr)), model.withNumber(nr)) << nr.toStdString();
            }
        };
        for (int i = 0; i < 20'000; ++i) {
            const unsigned op = rng() % 10;
            // Adding on an empty list also keeps the modulo below from dividing by 0. Once 4000
            // records stand, the draws below 4 fall through and renumber instead.
            if (records.size() < size_t(count) && (op < 4 || records.empty())) {
                records.push_back(record(someNumber()));
                numbers.update(records.back());
                model.update(records.back());
                continue;
            }
            Dict& d = records[rng() % records.size()];
            if (op < 7) {
                dicSetString(d, nrKey(), someNumber());
            } else if (op < 8) {
                dicSetBool(d, KEY("Deleted"), !dicBool(d, KEY("Deleted")));
            } else {
                numbers.forget(d);
                model.forget(d);
                continue;
            }
            numbers.update(d);
            model.update(d);
            // Adding and forgetting leave the step earlier, so a check can be missed here; the one
            // after the loop is sure to run.
            if (i % 2000 == 0) check();
        }
        check();
        // Everything forgotten: nothing is found and nothing is in use.
        for (const Dict& d : records) numbers.forget(d);
        EXPECT_EQ(numbers.highest(), 0);
        EXPECT_EQ(numbers.firstFreeFrom(1), 1);
        for (const Dict& d : records) EXPECT_TRUE(numbers.withNumber(dicString(d, nrKey())).empty());
    }
}
