/*
 * Reads and writes single company settings in the shared dictionary prefs. The typed getters write
 * their default when the key is missing, so reading can change the settings, and the first default
 * asked for stays in force for later callers. The money functions choose the stored width through
 * moneyNumber; prefToggleBool builds on prefBool and prefSetBool.
 */
#include "core/access/PrefAccess.h"

#include "core/state/Globals.h"

bool prefHas(Key k) { return prefs.contains(k); }

Value moneyNumber(int64_t v)
{
    // The 32-bit range used here is symmetric: 2147483647 stays 32-bit, while 2147483648 and
    // -2147483648 are stored as 64-bit numbers.
    if (v >= -2147483647LL && v <= 2147483647LL) return Value::int32(int32_t(v));
    return Value::int64(v);
}

int64_t prefLong(Key k, int64_t def)
{
    if (const Value* v = prefs.find(k)) return v->toInt64();
    prefs.set(k, Value::int64(def));
    return def;
}

bool prefBool(Key k, bool def)
{
    if (const Value* v = prefs.find(k)) return v->toBool();
    prefs.set(k, Value(def));
    return def;
}

double prefDouble(Key k, double def)
{
    if (const Value* v = prefs.find(k)) return v->toDouble();
    prefs.set(k, Value(def));
    return def;
}

QString prefString(Key k, const QString& def)
{
    if (const Value* v = prefs.find(k)) {
        // A number left under a text key by an old file reads as its digits.
        if (v->isText()) return v->toText();
        if (v->isInteger()) return QString::number(v->toInt64());
        if (v->isNumber()) return QString::number(v->toDouble());
        return QString();
    }
    // Only a null default stays unstored; an empty text that is not null is written like any
    // other.
    if (def.isNull()) return QString();
    prefs.set(k, Value(def));
    return def;
}

Value prefObject(Key k, const Value& def)
{
    if (const Value* v = prefs.find(k)) return *v;
    // A null default is returned but leaves no entry.
    if (!def.isNull()) prefs.set(k, def);
    return def;
}

int64_t prefMoney(Key k, int64_t def)
{
    if (const Value* v = prefs.find(k)) return v->toInt64();
    prefs.set(k, moneyNumber(def));
    return def;
}

Array prefArray(Key k)
{
    // A value of another type counts as missing and is replaced by an empty array; prefDict and
    // prefIndexSet do the same for their types.
    if (const Value* v = prefs.find(k); v && v->isArray()) return v->toArray();
    Array a;
    prefs.set(k, Value(a));
    return a;
}

Dict prefDict(Key k)
{
    if (const Value* v = prefs.find(k); v && v->isDict()) return v->toDict();
    Dict d;
    prefs.set(k, Value(d));
    return d;
}

IndexSet prefIndexSet(Key k)
{
    if (const Value* v = prefs.find(k); v && v->isIndexSet()) return v->toIndexSet();
    IndexSet s;
    prefs.set(k, Value(s));
    return s;
}

void prefSetLong(Key k, int64_t v) { prefs.set(k, Value::int64(v)); }
void prefSetBool(Key k, bool v) { prefs.set(k, Value(v)); }
void prefSetDouble(Key k, double v) { prefs.set(k, Value(v)); }
void prefSetMoney(Key k, int64_t v) { prefs.set(k, moneyNumber(v)); }
void prefSetObject(Key k, const Value& v) { prefs.set(k, v); }

void prefSetObjectIfAny(Key k, const Value& v)
{
    // Null leaves the present setting untouched, whereas prefSetValue removes it.
    if (!v.isNull()) prefs.set(k, v);
}

void prefSetValue(Key k, const Value& v)
{
    if (v.isNull()) prefs.remove(k);
    else prefs.set(k, v);
}

void prefSetOrRemove(Key k, const Value& v) { prefSetValue(k, v); }

bool prefToggleBool(Key k, bool def)
{
    // With the key missing and a default of false, false is stored first, then true is stored and
    // returned.
    bool n = !prefBool(k, def);
    prefSetBool(k, n);
    return n;
}
