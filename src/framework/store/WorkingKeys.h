#pragma once
#include "core/values/Values.h"

// Keys a record carries only while the program runs, and the clean-ups that strip them.

// One of the transient keys below ("Changed", "Mark", "OpenDialog", ...).
bool isTransientKey(Key k);

// On load: "Changed", "Mark", "OpenDialog", "GroupsBits".
void clearChangeOpen(Dict& record);
// Whether the record holds any of them: read without taking a reference to it.
bool hasChangeOpen(const DictNode& record);

// Before the final save at quit: the transient keys ("Changed", "Mark",
// "OpenDialog", "GroupsBits", "InUse", "Aktiv", "OrgDataIdx", "LastPos",
// "StructIdx", "Debug"), an empty "SyncArray" and an empty "AnhangArray"; in
// each attachment entry "ChangeTime", "Changed", "ChangeSet" and an empty "Name".
void cleanAllQuit(Dict& record);
// Whether cleanAllQuit has anything to do: read without taking a reference.
bool holdsQuitCleanedKey(const DictNode& record);

// A copy made as a new record keeps nothing that belongs to its template's
// life: the working keys above and "Deleted", the calendar event ("IcalId"),
// the attachments ("AnhangArray", whose files are named by the template's
// Link), the sync keys and the times of the template.
void stripNewRecordCopy(Dict& record);

// A freshly loaded array: "Changed" goes; a deleted record stays only while
// this machine takes part in a network and the record still has sync
// bookkeeping ("ChangeSet" or "SyncArray"). Answers the number of records removed.
int purgeOnLoad(Array& records);
