// The files of a save are packed side by side, each on a thread of its own.
// A container that two files' dictionaries share (a record copied into another
// module by reference) is then read by two writers at once: they must read it
// without taking a reference, or their counts race and the container is given
// back too early or never.
#include "core/archive/KeyedArchiveWriter.h"
#include "core/richtext/TextAttributes.h"

#include <gtest/gtest.h>

#include <thread>

namespace {
RichText styled(int i)
{
    ParagraphFormat paragraph;
    paragraph.tabs.push_back({10, AlignRight, QStringLiteral(",")});
    const Value font = fontValue({QStringLiteral("Helvetica"), 12, {}});
    const Value para = paragraphValue(paragraph);
    RichText text;
    text.append(QStringLiteral("Posten %1 ").arg(i), Dict{{textattr::font(), font}, {textattr::paragraph(), para}});
    text.append(QStringLiteral("fett"), Dict{{textattr::font(), font}});
    return text;
}
} // namespace

TEST(KeyedArchiveSideBySide, TwoWritersOfSharedContainersLeaveTheirCountsAsTheyWere)
{
    // Containers of every kind the writer reads, each held here and by both dictionaries.
    std::vector<Value> shared;
    Array first, second;
    for (int i = 0; i < 3000; ++i) {
        const RichText text = styled(i);
        const Value record(Dict{{KEY("Name"), QStringLiteral("Satz %1").arg(i)},
                                {KEY("Gruppen"), Value(IndexSet{uint64_t(i % 9)})},
                                {KEY("Liste"), Value(Array{i, QStringLiteral("x")})},
                                {KEY("Text"), Value(text)}});
        shared.push_back(record);
        first.append(record);
        second.append(record);
    }
    const Value a(Dict{{KEY("Liste"), Value(first)}}), b(Dict{{KEY("Liste"), Value(second)}});
    // Every node a record holds, with its count before.
    std::vector<std::pair<const int*, int>> counts;
    auto note = [&counts](const RefNode* n) { counts.push_back({&n->refs, n->refs}); };
    for (const Value& r : shared) {
        const DictNode* d = r.dictNode();
        note(d);
        for (const DictEntry& e : d->entries) {
            if (const DictNode* n = e.value.dictNode()) note(n);
            if (const ArrayNode* n = e.value.arrayNode()) note(n);
            if (const IndexSetNode* n = e.value.indexSetNode()) note(n);
            if (const RichTextNode* n = e.value.richTextNode()) {
                note(n);
                for (const RichTextRun& run : n->runs) {
                    note(run.attributes.node());
                    for (const DictEntry& attr : run.attributes.entries())
                        if (const DictNode* f = attr.value.dictNode()) note(f);
                }
            }
        }
    }
    for (int round = 0; round < 30; ++round) {
        QByteArray one, two;
        std::thread beside([&] { one = writeKeyedArchive(a); });
        two = writeKeyedArchive(b);
        beside.join();
        ASSERT_EQ(one.size(), two.size());
    }
    int changed = 0;
    for (const auto& [refs, before] : counts) changed += *refs != before;
    EXPECT_EQ(changed, 0) << "of " << counts.size() << " counts";
}
