/*
 * Searches plain record arrays from front to back without an index, so the cost grows with the
 * array's length. Entries that are not dictionaries are skipped throughout. The two lookups return
 * the first match and set the caller's index to -1 before searching, so a miss needs no further
 * step. calcNextListLink takes the highest counter in use and lets linkAfterCounter make the Link
 * from it.
 */
#include "framework/store/RecordLookup.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "framework/store/LinkCounter.h"
#include "framework/store/StoreDiagnostics.h"

int64_t highestLinkCounter(const Array& records)
{
    int64_t high = 0;
    for (const Value& v : records)
        if (v.isDict()) high = std::max(high, linkCounter(dicLong(v.toDict(), KEY("Link"))));
    return high;
}

Link calcNextListLink(const Array& records, const QString& moduleName)
{
    const int64_t start = msClock();
    const Link link = linkAfterCounter(highestLinkCounter(records), moduleName);
    if (g.debug)
        logMessage(fmt(QStringLiteral("calcNextListLink %@ %ld = %lld ms"), moduleName, records.size(),
                       msClock() - start));
    return link;
}

Value dic4Link(const Array& records, Link link, int* index)
{
    if (index) *index = -1;
    const int64_t start = msClock();
    for (int i = 0; i < records.size(); ++i) {
        const Value* v = records.ptrAt(i);
        if (v->isDict() && dicLong(v->toDict(), KEY("Link")) == link) {
            if (index) *index = i;
            // Logged only in debug mode and from 11 ms on, so that quick lookups do not fill the
            // log.
            if (g.debug && msClock() - start >= 11)
                logMessage(fmt(QStringLiteral("dic4Link %ld Records Found= %lld ms"), records.size(),
                               msClock() - start));
            return *v;
        }
    }
    if (g.debug && msClock() - start >= 11)
        logMessage(fmt(QStringLiteral("dic4Link %ld Records Not found= %lld ms"), records.size(),
                       msClock() - start));
    if (g.master) redLine(fmt(QStringLiteral("Ilvi: dic4Link: Link (%lX) ist nicht enthalten"), link));
    return Value();
}

Value recordForName(const Array& records, const QString& name, const IndexSet* links, int* index)
{
    if (index) *index = -1;
    for (int i = 0; i < records.size(); ++i) {
        const Value* v = records.ptrAt(i);
        if (!v->isDict()) continue;
        const Dict d = v->toDict();
        if (dicString(d, KEY("Name")) != name) continue;
        if (links) {
            const Link l = dicLong(d, KEY("Link"));
            // A negative Link is refused before the cast, which would turn -1 into 2^64 - 1. A
            // record that has the name but fails here does not end the search: a later one with
            // the same name can still match.
            if (l < 0 || !links->contains(uint64_t(l))) continue;
        }
        if (index) *index = i;
        return *v;
    }
    return Value();
}
