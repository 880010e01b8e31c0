/*
 * Turns record values into the texts, colours and check states of list cells. commonColumnText
 * composes the columns with a fixed meaning itself and passes all others to valueText by their
 * key; the text colour and the "Activ" state are separate queries on the same record. Nothing here
 * changes a record.
 */
#include "framework/list/CellValues.h"

#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"
#include "framework/neighbours/PersonNames.h"
#include "framework/store/Link.h"

#include <QLocale>

namespace {
QString dateOf(const Dict& record, Key key)
{
    // A missing key or a value that is no date gives an empty text.
    const Value* v = record.find(key);
    return v && v->isDate() ? dateText(v->toDate(), 1) : QString();
}
} // namespace

QString valueText(const Value& value)
{
    switch (value.type()) {
    case ValueType::Text: return value.toText();
    case ValueType::RichText: return value.toRichText().text();
    case ValueType::Bool:
    case ValueType::Int32:
    case ValueType::Int64: return QString::number(value.toInt64());
    // German notation with at most 15 significant digits, which hides binary rounding: 0.1 + 0.2
    // shows as "0,3".
    case ValueType::Double: return QLocale(QLocale::German, QLocale::Germany).toString(value.toDouble(), 'g', 15);
    case ValueType::Date: return dateText(value.toDate(), 1);
    // Values without a text form, such as sets and arrays, leave the cell empty.
    default: return QString();
    }
}

QString commonColumnText(const Dict& record, int row, const ListColumn& column)
{
    switch (column.kind) {
    // Widened before the addition, so the largest int row cannot overflow.
    case ListColumn::Kind::Pos: return QString::number(int64_t(row) + 1);
    case ListColumn::Kind::Link: return linkText(dicLong(record, KEY("Link")));
    case ListColumn::Kind::ChangeTime: {
        const QString star = dicBool(record, KEY("Changed")) ? QStringLiteral("* ") : QString();
        const QString sync = syncServices().syncStateText(record);
        const QString date = dateOf(record, KEY("ChangeTime"));
        // In debug mode the time follows the date, and a colon separates the sync state from the
        // date.
        if (g.debug) {
            const Value* v = record.find(KEY("ChangeTime"));
            const QString time = v && v->isDate() ? timeText(v->toDate(), 1) : QString();
            return fmt(QStringLiteral("%@%@:%@ %@"), star, sync, date, time);
        }
        return fmt(QStringLiteral("%@%@ %@"), star, sync, date);
    }
    case ListColumn::Kind::CreateTime: {
        // The station is taken from the record's Link; 0 adds no suffix.
        const int64_t station = linkStation(dicLong(record, KEY("Link")));
        const QString date = dateOf(record, KEY("CreateTime"));
        return station != 0 ? fmt(QStringLiteral("%@/%ld"), date, station) : date;
    }
    case ListColumn::Kind::Activ: return QString();
    case ListColumn::Kind::Mitarbeiter: {
        const Link person = dicLong(record, KEY("Mitarbeiter"));
        return companyState().timerOn && person != 0 ? personNames().displayName(person) : QString();
    }
    // Only this kind leaves the switch and goes on to the lookup by key.
    case ListColumn::Kind::Value: break;
    }
    const Value* v = record.find(column.key);
    return v ? valueText(*v) : QString();
}

QString commonColumnText(const Dict& record, int row, const QString& column)
{
    // Builds a column from the identifier alone, so both overloads share one set of rules.
    return commonColumnText(record, row, ListColumn::make(column, column));
}

QColor recordTextColor(const Dict& record)
{
    if (dicBool(record, KEY("Inaktiv"))) return QColor(Qt::gray);
    if (const Value* c = record.find(KEY("Color")); c && c->isColor()) {
        const Color k = c->toColor();
        return QColor::fromRgbF(k.red, k.green, k.blue, k.alpha);
    }
    return QColor();
}

QColor posTextColor(const Dict& record)
{
    // Red is decided first, so it also covers the grey of an "Inaktiv" record.
    return dicLong(record, KEY("OpenDialog")) != 0 ? QColor(Qt::red) : recordTextColor(record);
}

int activState(const Dict& record)
{
    const int64_t v = dicLong(record, KEY("Activ"));
    // Reduced to the sign, so a count of 3 shows as on.
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

bool activEnabled(const Dict& record) { return !dicBool(record, KEY("Combination")); }
