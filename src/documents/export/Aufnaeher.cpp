#include "documents/export/Aufnaeher.h"

#include "core/access/RecordAccess.h"
#include "core/settings/TextFiles.h"
#include "core/state/Globals.h"
#include "core/text/ImportFields.h"
#include "forms/layout/RunGuards.h"

#include <QRegularExpression>
#include <algorithm>

int64_t aufnaeherPrice(const QString& field)
{
    // The currency mark is whatever stands before the number; the number ends
    // at the first character that is no digit, "." or ",".
    const QString f = field.trimmed();
    qsizetype at = 0;
    while (at < f.size() && !f[at].isDigit() && f[at] != u'-' && f[at] != u'.' && f[at] != u',') ++at;
    const bool negative = at < f.size() && f[at] == u'-';
    if (negative) ++at;
    QString n;
    for (; at < f.size() && (f[at].isDigit() || f[at] == u'.' || f[at] == u','); ++at) n += f[at];

    // Both marks: the last is the decimal one. One mark once: decimal, unless
    // three digits follow a whole part that is not 0 ("1,299", "1.299"). A
    // mark that comes more than once groups thousands.
    const qsizetype dot = n.lastIndexOf(u'.'), comma = n.lastIndexOf(u',');
    qsizetype mark = -1;
    if (dot >= 0 && comma >= 0) {
        mark = std::max(dot, comma);
    } else if (const qsizetype one = std::max(dot, comma); one >= 0 && n.count(n[one]) == 1) {
        const bool grouping = n.size() - one - 1 == 3 && one > 0 && n[0] != u'0';
        if (!grouping) mark = one;
    }
    QString whole = mark >= 0 ? n.left(mark) : n;
    QString fraction = mark >= 0 ? n.mid(mark + 1) : QString();
    whole.remove(u'.');
    whole.remove(u',');
    fraction.remove(u'.');
    fraction.remove(u',');
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15) return 0;
    const int64_t v = whole.toLongLong() * 100 + fraction.left(2).leftJustified(2, u'0').toLongLong();
    return negative ? -v : v;
}

Array parseAufnaeherText(const QString& text)
{
    // The fields of this list are apart by commas, whatever the program's
    // separator for other imports is.
    ScopedValue<QString> separator(g.listSeparator, QStringLiteral(","));
    Array rows;
    static const QRegularExpression lineEnds(QStringLiteral("[\\r\\n\\f]"));
    for (const QString& line : text.split(lineEnds, Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty()) continue;
        Dict row;
        TextRange range{0, line.size()};
        parseQuotedField(line, range, row, KEY("Nummer"));
        const QString number = dicString(row, KEY("Nummer"));
        if (number == QLatin1String("Marks & No.") || number.contains(QLatin1String("Nummer"))) continue;
        parseQuotedField(line, range, row, KEY("Motiv"));
        parseImportLong(line, range, &row, KEY("Anzahl"));
        Dict prices;
        parseQuotedField(line, range, prices, KEY("Einzelpreis"));
        parseQuotedField(line, range, prices, KEY("Gesatpreis"));
        dicSetLong(row, KEY("Einzelpreis"), aufnaeherPrice(dicString(prices, KEY("Einzelpreis"))));
        dicSetLong(row, KEY("Gesatpreis"), aufnaeherPrice(dicString(prices, KEY("Gesatpreis"))));
        rows.append(Value(row));
    }
    return rows;
}

std::optional<Array> importAufnaeher(const QString& path, QString* error)
{
    const IoValue<QString> read = readTextFile(path, EncodingDetect);
    if (!read.result.ok()) {
        if (error) {
            *error = read.result.failureText();
            if (error->isEmpty()) *error = QStringLiteral("Die Datei konnte nicht gelesen werden.");
        }
        return std::nullopt;
    }
    return parseAufnaeherText(read.value);
}
