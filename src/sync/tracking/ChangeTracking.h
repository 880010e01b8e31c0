#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

class SyncHost;

// The synchronisation state every record of a synchronised list carries:
// "ChangeSet", the stations that must still receive its current state, and
// "SyncArray", the copies sent and not yet acknowledged (at most one entry per
// station: "SyncClientID", "SyncTime" the full local seconds of the send,
// "SyncDigest" the digest of the payload sent). A record is pending while
// either key is present. The client counters are display values: they never
// go below 0 and the recount repairs any drift.

// "ChangeSet" or "SyncArray" present.
bool hasSyncPending(const Dict& record);
// Removes both keys (copies of records, resets, records made from received data).
void clearSyncKeys(Dict& record);

// Queues the record for every other station. From station 0 (a local change)
// the record gets "ChangeTime" now; a record received from another station
// keeps its change time and is queued for every station but that one.
void markChanged(SyncHost& host, Dict& record, int64_t fromStation);

// Drops the record's "ChangeSet" with its counters (a received record
// replaces the local one, a record is removed for good).
void clearChangeSet(SyncHost& host, Dict& record);

// The record went to a station (add) or the station acknowledged it. A send
// takes the station out of "ChangeSet" (the key may stay empty until the pass
// drops it) and notes the copy; an acknowledgement removes the copy only when
// it answers exactly that copy: the same send time (the wire's 32 bits) and,
// where both sides give one, the same payload digest. Always 3 (nothing to acknowledge).
int updatePending(SyncHost& host, Dict& record, int64_t station, int64_t time, bool add, uint32_t digest = 0);

// "LastSyncTime" of the station := now; the last sync activity := now.
void setLastSyncTime(SyncHost& host, int64_t station);

// Adds the record's pending state to the client counters: "Unsync" for every
// station in "ChangeSet", "AnzUnsyncTO2" (second) or "AnzUnsyncTO" for every
// copy. Answers the number of increments.
int64_t countUnsynced(SyncHost& host, const Dict& record, bool second);
int64_t countUnsyncedInList(SyncHost& host, const Array& records, bool second);

// The display text of the record's sync state: the stations of "ChangeSet"
// joined by ",", then "[station]" per copy ("[station:time]" with Debug).
QString syncStateText(SyncHost& host, const Dict& record);

// The record's "ChangeTime" in local seconds since 1904 (0 without one).
int64_t changeTimeSeconds(const Dict& record);

// A record changed on both machines: a local copy that is still pending wins
// against the received one when its change is later, and on equal times when
// this station is the higher one, so both machines decide alike. Answers by
// how many seconds the local change is later (0 when equal) in *later.
bool localCopyWins(const Dict& local, uint32_t receivedChangeTime, int64_t ownStation, int64_t sender,
                   int64_t* later = nullptr);

// The record still awaits the acknowledgement of a copy sent to that station.
bool awaitsStation(const Dict& record, int64_t station);

// Local seconds as "date time" for the protocol.
QString localSecondsText(int64_t localSeconds);
