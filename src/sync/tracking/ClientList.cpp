/*
 * Reads and edits the partner list in the host's settings, from which change tracking learns whom
 * to queue a record for. The object holds no list of its own: lookups go to the settings
 * dictionary, and edits to the entries are made in place without being stored again. Whatever adds
 * or removes a station must be followed by updateActiveClients, because the active set is derived
 * from the list and stored beside it.
 */
#include "sync/tracking/ClientList.h"

#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "sync/site/SyncHost.h"

#include <algorithm>
#include <vector>

namespace {
// An entry that is not a dictionary counts as station 0, which pruneClients drops on every kind of
// machine.
int64_t number(const Value& v)
{
    return v.isDict() ? dicLong(v.toDict(), KEY("ClientNo")) : 0;
}
} // namespace

ClientList::ClientList(SyncHost& host) : host_(host), settings_(host.settings()) {}

int64_t ClientList::station() const
{
    const Value* v = settings_.find(KEY("ClientServer"));
    return v && v->isNumber() ? v->toInt64() : 0;
}

// setClientStatus appends to the returned array without storing it, so this has to hand out the
// settings' own array and not a detached copy.
Array ClientList::clients() const
{
    Dict s = settings_;
    return dicArray(s, KEY("ClientsArray"));
}

IndexSet ClientList::activeClients() const
{
    const Value* v = settings_.find(KEY("ActiveClientsSet"));
    return v && v->isIndexSet() ? v->toIndexSet() : IndexSet();
}

Value ClientList::find(int64_t clientNo) const
{
    const Value* v = settings_.find(KEY("ClientsArray"));
    if (!v || !v->isArray()) return Value();
    for (const Value& c : v->toArray())
        if (c.isDict() && number(c) == clientNo) return c;
    return Value();
}

void ClientList::addToCounter(int64_t clientNo, Key counter, int64_t delta)
{
    const Value* v = settings_.find(KEY("ClientsArray"));
    if (!v || !v->isArray()) return;
    for (const Value& c : v->toArray()) {
        if (number(c) != clientNo) continue;
        Dict d = c.toDict();
        // Clamped at 0: a counter of 0 lowered by 1 stays 0, so a late or repeated decrement
        // cannot make the display negative.
        dicSetLong(d, counter, std::max<int64_t>(0, dicLong(d, counter) + delta));
    }
}

QString ClientList::stateText(int64_t state, bool menuTexts)
{
    static const char* const texts[] = {" Offline", " Online", " Verbunden", " Timeout"};
    // The range check also guards the index into the four texts below.
    if (state < 0 || state > 3) return QString();
    if (state == 0 && menuTexts) return QString();
    return QString::fromLatin1(texts[state]);
}

void ClientList::setClientStatus(const QString& name, int64_t clientNo, int64_t state)
{
    host_.log(fmt(QStringLiteral("++++++++++++++++++++ Status: Client=%ld %@ %@ ++++++++++++++++++++"), clientNo,
                  name, stateText(state)));
    Value found = find(clientNo);
    if (found.isDict()) {
        Dict c = found.toDict();
        // An empty name leaves the known one in place, so a status can be reported by number
        // alone.
        if (!name.isEmpty()) dicSetString(c, KEY("ClientName"), name);
        dicSetLong(c, KEY("Online"), state);
    } else {
        Dict c;
        dicSetString(c, KEY("ClientName"), name);
        c.set(KEY("ClientNo"), Value::int64(clientNo));
        dicSetLong(c, KEY("Online"), state);
        clients().append(Value(c));
    }
    updateActiveClients();
    host_.requestMenuRedraw();
}

// Builds a new set and replaces the stored one. Duplicate entries of a station collapse in it. A
// machine alone gets {1} as well, but markChanged leaves before using the set when the station is
// below 1.
void ClientList::updateActiveClients()
{
    IndexSet active;
    if (station() == 1) {
        const Value* v = settings_.find(KEY("ClientsArray"));
        if (v && v->isArray())
            for (const Value& c : v->toArray())
                if (const int64_t n = number(c); n >= 2) active.add(uint64_t(n));
    } else {
        active.add(1);
    }
    settings_.set(KEY("ActiveClientsSet"), Value(active));
}

void ClientList::pruneClients()
{
    const Value* v = settings_.find(KEY("ClientsArray"));
    if (!v || !v->isArray()) return;
    Array list = v->toArray();
    const int64_t own = station();
    std::vector<Value> kept;
    const auto& items = list.items();
    for (size_t i = 0; i < items.size(); ++i) {
        const int64_t n = number(items[i]);
        bool again = false;
        // Looks for the same station further down, so the last entry of a station is the one that
        // survives. On the server the list 2, 3, 2, 1 becomes 3, 2.
        for (size_t k = i + 1; k < items.size() && !again; ++k) again = number(items[k]) == n;
        if (again) continue;
        if (own < 2 ? n < 2 : n != 1) continue;
        kept.push_back(items[i]);
    }
    if (kept.size() == items.size()) return;
    list.items().swap(kept);
}

void ClientList::removeClient(int64_t clientNo)
{
    const Value* v = settings_.find(KEY("ClientsArray"));
    if (v && v->isArray()) {
        Array list = v->toArray();
        auto& items = list.items();
        // Takes out every entry of the station, duplicates included; one left over would bring the
        // station back into the active set.
        items.erase(std::remove_if(items.begin(), items.end(), [&](const Value& c) { return number(c) == clientNo; }),
                    items.end());
    }
    updateActiveClients();
    host_.requestMenuRedraw();
}
