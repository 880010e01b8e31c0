/*
 * Reads and writes single fields of a record in typed form. Zero, false and empty text are kept as
 * a missing key, and the plain getters answer a missing key with just these values, so both read
 * alike. The money and adding functions build on dicLong, dicSetLong and their double
 * counterparts, and so follow the same rule. dicArray, dicDict and dicIndexSet differ: they store
 * an empty collection when none is there, and therefore need a record they may change.
 */
#include "core/access/RecordAccess.h"

#include "core/messages/Protocol.h"
#include "core/units/DayNumbers.h"

#include <QGuiApplication>
#include <QPalette>
#include <cmath>

bool dicHas(const Dict& d, Key k) { return d.contains(k); }

Value dicObject(const Dict& d, Key k) { return d.value(k); }

bool dicBool(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->toBool();
}

void dicSetBool(Dict& d, Key k, bool v)
{
    if (v) d.set(k, Value(true));
    else d.remove(k);
}

int64_t dicLong(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    if (!v) return 0;
    // A value that is no number is logged and read as 0; the field itself stays as it is.
    if (!v->isNumber()) {
        logError(QStringLiteral("dicLong: ![number isKindOfClass:[NSNumber class]]"));
        return 0;
    }
    return v->toInt64();
}

void dicSetLong(Dict& d, Key k, int64_t v)
{
    if (!v) {
        d.remove(k);
        return;
    }
    // A field an old file stores as a 32-bit number stays one while the value fits.
    Value* old = d.find(k);
    // A 32-bit 5 set to 7 stays 32-bit, but set to 3000000000 it becomes 64-bit and stays so for
    // later small values. A new field starts as 64-bit.
    if (old && old->type() == ValueType::Int32 && v >= INT32_MIN && v <= INT32_MAX) *old = Value::int32(int32_t(v));
    else d.set(k, Value::int64(v));
}

// A sum of 0 removes the field: 5 with a delta of -5 leaves no key.
void dicAddLong(Dict& d, Key k, int64_t delta) { dicSetLong(d, k, dicLong(d, k) + delta); }

int64_t dicMoney(const Dict& d, Key k) { return dicLong(d, k); }
void dicSetMoney(Dict& d, Key k, int64_t v) { dicSetLong(d, k, v); }
void dicAddMoney(Dict& d, Key k, int64_t delta) { dicSetLong(d, k, dicMoney(d, k) + delta); }

double dicDouble(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v ? v->toDouble() : 0.0;
}

void dicSetDouble(Dict& d, Key k, double v)
{
    if (v != 0.0) d.set(k, Value(v));
    else d.remove(k);
}

void dicAddDouble(Dict& d, Key k, double delta) { dicSetDouble(d, k, dicDouble(d, k) + delta); }

QString dicString(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v ? v->toText() : QString();
}

QString lineBreaksToBars(const QString& s)
{
    QString t = s;
    // The pair goes first; otherwise one Windows line break would become two bars.
    t.replace(QLatin1String("\r\n"), QLatin1String("|"));
    t.replace(QLatin1Char('\n'), QLatin1Char('|'));
    t.replace(QLatin1Char('\r'), QLatin1Char('|'));
    // Just one bar is cut from the end: "a\r\nb\n" becomes "a|b", and "a\n\n" becomes "a|". A bar
    // that the text itself ended with is cut as well.
    if (t.endsWith(QLatin1Char('|'))) t.chop(1);
    return t;
}

void dicSetString(Dict& d, Key k, const QString& s, bool lineBreaks)
{
    // The conversion comes before the test for empty, so a text of a single line break also
    // removes the key.
    QString t = lineBreaks ? lineBreaksToBars(s) : s;
    if (t.isEmpty()) d.remove(k);
    else d.set(k, Value(std::move(t)));
}

void dicSetNonEmpty(Dict& d, Key k, const QString& s)
{
    if (s.isEmpty()) d.remove(k);
    else d.set(k, Value(s));
}

bool dicSetStringChanged(Dict& d, Key k, const QString& s)
{
    const Value* old = d.find(k);
    bool changed;
    if (s.isEmpty()) {
        // Clearing counts as a change only if something was stored, whatever its type.
        changed = old != nullptr;
        d.remove(k);
    } else {
        // A value that is not text counts as changed, even if it would read the same.
        changed = !old || !old->isText() || old->toText() != s;
        d.set(k, Value(s));
    }
    return changed;
}

RichText dicAttributedString(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    if (v && v->isRichText()) return v->toRichText();
    // A field stored as plain text is read as rich text without formatting.
    if (v && v->isText()) return RichText(v->toText());
    return RichText();
}

Date dicDate(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    if (v && v->isDate()) return v->toDate();
    // Day number 0 stands for no date; dicSetDate removes the field for such a date.
    return dateOfDayNumber(0);
}

bool dicSetDate(Dict& d, Key k, const Date* date)
{
    const Value* oldV = d.find(k);
    bool hadOld = oldV && oldV->isDate();
    // The old date is copied before the field is written, because oldV points into the record.
    Date old = hadOld ? oldV->toDate() : Date{};
    // A null pointer and a date with day number 0 both mean that the date is cleared.
    bool hasNew = date && dayNumberOfDate(*date) != 0;
    if (hasNew) d.set(k, Value(*date));
    else d.remove(k);
    if (hadOld != hasNew) return true;
    if (!hasNew) return false;
    // Changes under about two hours do not count, as in the files of old.
    double diff = std::trunc(std::fabs(date->secondsSince2001 - old.secondsSince2001));
    // The difference is cut to whole seconds first: 7200.9 becomes 7200 and answers false, 7201
    // answers true. The new date is stored in either case.
    return diff >= 7201.0;
}

bool dicSetDate(Dict& d, Key k, const Date& date) { return dicSetDate(d, k, &date); }

bool dicSetValueChanged(Dict& d, Key k, const Value& v)
{
    bool had = d.contains(k);
    if (v.isNull()) d.remove(k);
    else d.set(k, v);
    // The answer tells whether the field appeared or vanished; one value replaced by another
    // answers false.
    return had != !v.isNull();
}

void dicSetOrRemove(Dict& d, Key k, const Value& v)
{
    if (v.isNull()) d.remove(k);
    else d.set(k, v);
}

Array dicArray(Dict& d, Key k)
{
    // A value of another type is overwritten with an empty array, just like a missing one.
    if (const Value* v = d.find(k); v && v->isArray()) return v->toArray();
    Array a;
    d.set(k, Value(a));
    return a;
}

Dict dicDict(Dict& d, Key k)
{
    if (const Value* v = d.find(k); v && v->isDict()) return v->toDict();
    Dict n;
    d.set(k, Value(n));
    return n;
}

IndexSet dicIndexSet(Dict& d, Key k)
{
    if (const Value* v = d.find(k); v && v->isIndexSet()) return v->toIndexSet();
    IndexSet s;
    d.set(k, Value(s));
    return s;
}

Color dicColor(const Dict& d, Key k)
{
    if (const Value* v = d.find(k); v && v->isColor()) return v->toColor();
    // Without a GUI application there is no palette to ask, so black stands in for the window's
    // text colour.
    QColor c = qGuiApp ? QGuiApplication::palette().color(QPalette::WindowText) : QColor(Qt::black);
    return Color{float(c.redF()), float(c.greenF()), float(c.blueF()), float(c.alphaF())};
}

Value longNumber(int64_t v) { return Value::int64(v); }
Value doubleNumber(double v) { return Value(v); }

void dicRenameKey(Dict& d, Key from, Key to)
{
    const Value* v = d.find(from);
    if (!v) return;
    // The copy is needed because v points into the record and would not outlive the removal. A
    // value already under the new key is replaced.
    const Value moved = *v;
    d.remove(from);
    d.set(to, moved);
}

bool dicMarkOnce(Dict& d, Key flag)
{
    // The flag is set before the caller does its step, so a second call answers false even if that
    // step was not finished.
    if (dicBool(d, flag)) return false;
    dicSetBool(d, flag, true);
    return true;
}
