/*
 * Answers questions about group membership from index sets of Links: whether a record is in a
 * group, whether two sets meet, how many members each group has, how a record sorts by its groups,
 * and which names a set stands for. The functions keep no state between calls; the recount writes
 * its result into the group dictionaries, the others only read.
 */
#include "framework/store/Groups.h"

#include "framework/store/GroupMemberCount.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/ui/Colors.h"
#include "core/units/Clock.h"

#include <QGuiApplication>
#include <algorithm>
#include <QPalette>
#include <vector>

bool dicInGroup(const Dict& record, Link groupLink)
{
    const Value* v = record.find(KEY("GroupIdxSet"));
    // The sign is tested before the cast, which would turn a negative Link into a huge index.
    return groupLink >= 0 && v && v->isIndexSet() && v->toIndexSet().contains(uint64_t(groupLink));
}

bool indexSetsIntersect(const IndexSet& a, const IndexSet& b)
{
    const auto& ra = a.ranges();
    const auto& rb = b.ranges();
    size_t i = 0, j = 0;
    // Both range lists must be ascending. The range that ends first can meet nothing further in
    // the other list, so it is the one left behind.
    while (i < ra.size() && j < rb.size()) {
        // Raising the start to 1 leaves index 0 out: a range of only 0 becomes empty. Ranges 3-5
        // and 5-9 have ends 6 and 10, and 5 < 6 shows that they meet.
        uint64_t aFirst = std::max<uint64_t>(ra[i].first, 1), aEnd = ra[i].first + ra[i].count;
        uint64_t bFirst = std::max<uint64_t>(rb[j].first, 1), bEnd = rb[j].first + rb[j].count;
        if (std::max(aFirst, bFirst) < std::min(aEnd, bEnd)) return true;
        if (aEnd < bEnd) ++i;
        else ++j;
    }
    return false;
}

void calcGroupMemberAnz(const Array& records, const Array& groups, Key key, const QString& moduleName)
{
    const int64_t start = msClock();
    GroupMemberCount count(groups);
    for (const Value& v : records) {
        if (!v.isDict()) continue;
        const Dict d = v.toDict();
        if (dicBool(d, KEY("Deleted"))) continue;
        const Value* s = d.find(key);
        if (s && s->isIndexSet()) count.add(s->toIndexSet());
    }
    count.store();
    const int64_t ms = msClock() - start;
    if (g.debug && ms >= 11)
        logMessage(fmt(QStringLiteral("calcGroupMemberAnz: %ld %@-Records = %lld ms"), records.size(), moduleName, ms));
}

int64_t calcGroupSortWords(const Array& groups, const IndexSet& links)
{
    const uint64_t k = links.count();
    if (k < 1) return 0;
    static constexpr int shifts[6] = {50, 40, 30, 20, 10, 0};
    static constexpr int64_t masks[6] = {0x3FFF, 0x3FF, 0x3FF, 0x3FF, 0x3FF, 0x3FF};
    std::vector<int> taken;
    int64_t out = 0;
    // No more fields are filled than the set has Links. Each search starts at the top and passes
    // over groups already taken, so the positions rise from field to field.
    for (int field = 0; field < 6 && uint64_t(field) < k; ++field) {
        int found = -1;
        for (int i = 0; i < groups.size(); ++i) {
            if (std::find(taken.begin(), taken.end(), i) != taken.end()) continue;
            const Link l = dicLong(groups.at(i).toDict(), KEY("Link"));
            if (l >= 0 && links.contains(uint64_t(l))) {
                found = i;
                break;
            }
        }
        if (found < 0) continue;  // a group not found leaves its field 0
        taken.push_back(found);
        // The + 1 sets a first group at position 0 apart from no group at all. Groups at positions
        // 2 and 5 give 3 << 50 | 5 << 40.
        const int64_t value = field == 0 ? found + 1 : found;
        out |= (value & masks[field]) << shifts[field];
    }
    return out;
}

RichText linkedNamesText(const Value& records, const IndexSet& links, int64_t maxLength, int64_t width)
{
    RichText out;
    if (!records.isArray()) return out;
    const Array a = records.toArray();
    if (a.isEmpty()) return out;
    // The palette needs a running GUI application; without one, names that have no colour of their
    // own are black.
    const QColor control = qGuiApp ? QGuiApplication::palette().color(QPalette::WindowText) : QColor(Qt::black);
    bool any = false;
    for (const Value& v : a) {
        if (!v.isDict()) continue;
        const Dict d = v.toDict();
        const Link l = dicLong(d, KEY("Link"));
        if (l < 0 || !links.contains(uint64_t(l))) continue;
        const QString name = dicString(d, KEY("Name"));
        if (dicBool(d, KEY("Deleted")) || name.isEmpty() || dicBool(d, KEY("NoSync"))) continue;
        if (any) out.append(QStringLiteral(", "), Dict());
        any = true;
        // Only here is the set known to be non-empty, so the division is safe.
        const int64_t length = width != 0 ? width / int64_t(links.count()) - 2 : maxLength;
        // The width is shared among all Links of the set, also those whose names are left out: 60
        // for 3 Links gives 18 characters each, while 6 gives 0 and the name is skipped.
        if (length <= 0) continue;
        Color c = d.contains(KEY("Color"))
            ? dicColor(d, KEY("Color"))
            : Color{float(control.redF()), float(control.greenF()), float(control.blueF()), float(control.alphaF())};
        Dict attributes;
        attributes.set(richTextColorKey(), Value(c));
        out.append(name.left(qsizetype(length)), attributes);
    }
    return out;
}
