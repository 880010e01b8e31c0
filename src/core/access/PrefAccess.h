#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// Typed access to the company settings (`prefs`). A getter stores its default
// when the key is missing, so the saved file lists every setting ever asked for.

bool prefHas(Key k);
int64_t prefLong(Key k, int64_t def);
bool prefBool(Key k, bool def);
double prefDouble(Key k, double def);
QString prefString(Key k, const QString& def = QString());
Value prefObject(Key k, const Value& def);
int64_t prefMoney(Key k, int64_t def);
Array prefArray(Key k);
Dict prefDict(Key k);
IndexSet prefIndexSet(Key k);
void prefSetLong(Key k, int64_t v);
void prefSetBool(Key k, bool v);
void prefSetDouble(Key k, double v);
void prefSetMoney(Key k, int64_t v);
void prefSetObject(Key k, const Value& v);
void prefSetObjectIfAny(Key k, const Value& v);
void prefSetValue(Key k, const Value& v);
void prefSetOrRemove(Key k, const Value& v);
bool prefToggleBool(Key k, bool def);

// A money setting is a 32-bit number when it fits, else a 64-bit one.
Value moneyNumber(int64_t v);
