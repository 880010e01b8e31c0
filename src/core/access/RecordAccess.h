#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>

// Typed access to record dictionaries. Getters never fail on a missing key;
// setters remove the key instead of storing an empty value.

bool dicHas(const Dict& d, Key k);
Value dicObject(const Dict& d, Key k);
bool dicBool(const Dict& d, Key k);
void dicSetBool(Dict& d, Key k, bool v);
int64_t dicLong(const Dict& d, Key k);
void dicSetLong(Dict& d, Key k, int64_t v);  // a 32-bit field stays 32-bit while the value fits
void dicAddLong(Dict& d, Key k, int64_t delta);
int64_t dicMoney(const Dict& d, Key k);
void dicSetMoney(Dict& d, Key k, int64_t v);
void dicAddMoney(Dict& d, Key k, int64_t delta);
double dicDouble(const Dict& d, Key k);
void dicSetDouble(Dict& d, Key k, double v);
void dicAddDouble(Dict& d, Key k, double delta);
QString dicString(const Dict& d, Key k);
void dicSetString(Dict& d, Key k, const QString& s, bool lineBreaks = false);
void dicSetNonEmpty(Dict& d, Key k, const QString& s);
bool dicSetStringChanged(Dict& d, Key k, const QString& s);
RichText dicAttributedString(const Dict& d, Key k);
Date dicDate(const Dict& d, Key k);
bool dicSetDate(Dict& d, Key k, const Date* date);
bool dicSetDate(Dict& d, Key k, const Date& date);
bool dicSetValueChanged(Dict& d, Key k, const Value& v);
void dicSetOrRemove(Dict& d, Key k, const Value& v);
Array dicArray(Dict& d, Key k);
Dict dicDict(Dict& d, Key k);
IndexSet dicIndexSet(Dict& d, Key k);
Color dicColor(const Dict& d, Key k);

// Moves the value under `from` to `to` (nothing when there is none).
void dicRenameKey(Dict& d, Key from, Key to);
// A one-time step marked by a flag (a file conversion): sets the flag and
// answers whether it was not set yet.
bool dicMarkOnce(Dict& d, Key flag);

// The text with its line breaks turned into "|", as stored texts keep them.
QString lineBreaksToBars(const QString& s);

Value longNumber(int64_t v);
Value doubleNumber(double v);
