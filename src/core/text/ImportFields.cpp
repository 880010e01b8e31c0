/*
 * Reads a separated line field by field: a call consumes the field at the start of the range
 * together with its separator, so the calls must follow the column order of the line.
 * parseQuotedField does the splitting; the number and date readers let it fill a scratch
 * dictionary and convert the text from there. They ignore its result, so an exhausted line reads
 * like an empty field.
 */
#include "core/text/ImportFields.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/units/DateParse.h"
#include "core/units/DayNumbers.h"
#include "core/units/DecimalText.h"

namespace {
bool isSeparator(QChar c)
{
    // Comma is the fallback while no separator is set; with several characters each one separates.
    const QString& seps = g.listSeparator.isEmpty() ? QStringLiteral(",") : g.listSeparator;
    return seps.contains(c);
}

// A line read from a file with CR LF endings keeps no CR in its last field.
qsizetype trimmedEnd(const QString& line, const TextRange& range)
{
    qsizetype end = std::min(range.end(), line.size());
    while (end > range.location && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    return end;
}
} // namespace

int parseQuotedField(const QString& line, TextRange& range, Dict& target, Key key)
{
    const qsizetype end = trimmedEnd(line, range);
    qsizetype i = std::clamp<qsizetype>(range.location, 0, line.size());
    if (range.length <= 0 || i >= end) {
        // Also reached when only CR or LF is left; removing the key keeps an earlier value from
        // passing for this field.
        target.remove(key);
        range = {std::min(range.end(), line.size()), 0};
        return -1;
    }
    QString field;
    bool quoted = line[i] == '"';
    if (!quoted) {
        qsizetype j = i;
        while (j < end && !isSeparator(line[j])) ++j;
        field = line.mid(i, j - i);
        i = j;
    } else {
        ++i;
        // Separators inside the quotes are plain text, so "a""b;c" gives a"b;c. Without a closing
        // quote the field runs to the end.
        while (i < end) {
            if (line[i] == '"') {
                if (i + 1 < end && line[i + 1] == '"') {  // a doubled quote is one quote
                    field += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line[i++];
        }
        while (i < end && !isSeparator(line[i])) ++i;  // whatever follows the closing quote
    }
    if (i < end) {
        ++i;  // past the separator
        // The length still counts a trailing CR or LF, which the next call trims again. With ; as
        // separator, "ab;cd" takes the range from {0,5} to {3,2}.
        range = {i, range.end() - i};
    } else {
        range = {range.end(), 0};
    }
    // An empty quoted field leaves the key alone, an empty plain one removes it.
    if (!field.isEmpty()) target.set(key, Value(field));
    else if (!quoted) target.remove(key);
    return 0;
}

int32_t parseImportLong(const QString& line, TextRange& range, Dict* record, Key key)
{
    Dict scratch;
    parseQuotedField(line, range, scratch, KEY("Temp"));
    bool ok = false;
    qlonglong v = dicString(scratch, KEY("Temp")).trimmed().toLongLong(&ok);
    // A value beyond 32 bits is not cut but gives 0, so 3000000000 reads as 0, and that 0 is
    // stored.
    int32_t result = ok && v >= INT32_MIN && v <= INT32_MAX ? int32_t(v) : 0;
    if (record) dicSetLong(*record, key, result);
    return result;
}

int64_t parseImportHundredths(const QString& line, TextRange& range, Dict* record, Key key)
{
    Dict scratch;
    parseQuotedField(line, range, scratch, KEY("Temp"));
    int64_t result = decimalToHundredths(dicString(scratch, KEY("Temp")));
    if (record) dicSetLong(*record, key, result);
    return result;
}

int64_t parseImportDate(const QString& line, TextRange& range, Dict* record, Key key, const QString& format)
{
    Dict scratch;
    parseQuotedField(line, range, scratch, KEY("Temp"));
    QString text = dicString(scratch, KEY("Temp")).trimmed();
    // From here on a failure leaves the record untouched, unlike the number readers, which store
    // their result regardless; the range has already moved on.
    if (text.isEmpty()) return 0;
    std::optional<Date> date = parseDate(text, format.isEmpty() ? QStringLiteral("d.M.yyyy") : format, false);
    if (!date) date = parseDate(text, QStringLiteral("yyyy-MM-dd"), false);
    if (!date) return 0;
    int64_t day = dateToDayNumber(*date);  // 0 outside the day numbers a record can hold
    if (day == 0) return 0;
    if (record) record->set(key, Value(*date));
    return day;
}

QString splitAddress(const QString& name)
{
    qsizetype lt = name.indexOf(QLatin1Char('<'));
    if (lt < 0) return name;
    // Only the first < splits; "A<B<C" gives "B<C A".
    return name.mid(lt + 1) + QLatin1Char(' ') + name.left(lt);
}
