/*
 * Does the record bookkeeping of a machine without partners and holds the pointer to the sync
 * services in force. The calls that would send something only report a result, while the record
 * calls really change or read the keys "ChangeTime", "ChangeSet" and "SyncArray" in the dictionary
 * they are given.
 */
#include "core/neighbours/InertSyncServices.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/state/SyncState.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

namespace {
InertSyncServices inert;
SyncServices* current = &inert;
} // namespace

SyncFlags syncFlags;

SyncServices& syncServices() { return *current; }
void setSyncServices(SyncServices* s) { current = s ? s : &inert; }

int64_t InertSyncServices::sendSyncAll()
{
    syncState().syncNow = 0;
    return 0;
}

void InertSyncServices::updateActiveClients()
{
    prefSetObject(KEY("ActiveClientsSet"), Value(IndexSet{1}));
}

int64_t InertSyncServices::sendCommand(const QByteArray& command)
{
    // Only the size is judged: 2,000,000 bytes still give 0, one byte more gives -1.
    return command.size() > maxCommandBytes ? -1 : 0;
}

void InertSyncServices::markChanged(Dict& record, int64_t fromClient, const Value& changeTime)
{
    // A changeTime that is passed is not written here; the record must carry it already.
    if (fromClient == 0 && changeTime.isNull()) record.set(KEY("ChangeTime"), Value(dateOfDateTime(programClock().now())));
}

void InertSyncServices::clearSyncKeys(Dict& record)
{
    record.remove(KEY("ChangeSet"));
    record.remove(KEY("SyncArray"));
}

void InertSyncServices::clearChangeSet(Dict& record) { record.remove(KEY("ChangeSet")); }

bool InertSyncServices::hasSyncPending(const Dict& record)
{
    // The presence of a key decides, not its content.
    return record.contains(KEY("ChangeSet")) || record.contains(KEY("SyncArray"));
}

QString InertSyncServices::syncStateText(const Dict& record)
{
    QString out;
    // Entries for the clients 2 and 5 give "[2][5]".
    for (const Value& v : record.value(KEY("SyncArray")).toArray())
        out += QStringLiteral("[%1]").arg(dicLong(v.toDict(), KEY("SyncClientID")));
    return out;
}
