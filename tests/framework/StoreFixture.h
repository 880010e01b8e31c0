/*
 * Gives a test that works with record stores a clean process-wide state and small ready-made
 * records. SetUp resets that state once the base fixture is up; TearDown clears the flags before
 * the base fixture goes. The helpers build the dictionaries that such a store holds.
 */
#pragma once
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/SyncServices.h"
#include "support/Fakes.h"

// Fresh globals and settings, no change flags, this machine alone.
class StoreFixture : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        changeFlags().clearAll();
        setSyncServices(nullptr);
    }
    void TearDown() override
    {
        changeFlags().clearAll();
        GlobalsFixture::TearDown();
    }
    static void setStation(int64_t station) { prefSetLong(KEY("ClientServer"), station); }
};

// A record dictionary with a Link and a name.
inline Dict linkedRecord(int64_t link, const QString& name = QString())
{
    Dict d;
    d.set(KEY("Link"), Value::int64(link));
    if (!name.isEmpty()) d.set(KEY("Name"), Value(name));
    return d;
}

inline Array recordsWithLinks(std::initializer_list<int64_t> links)
{
    Array a;
    // Link 2 gets the name R2, so a test can tell which record it holds.
    for (int64_t l : links) a.append(Value(linkedRecord(l, QStringLiteral("R%1").arg(l))));
    return a;
}
