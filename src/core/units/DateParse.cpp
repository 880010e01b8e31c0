/*
 * Reads dates in two ways. parseDate splits a format pattern into tokens, walks the text with a
 * Parser that holds the position, and combines the collected fields into a moment only after the
 * whole text has been used up. readTypedDate takes the short forms people type into a field,
 * splits day from time at the blank and fills in what is missing from the day passed in. Both
 * reject impossible days and put two-digit years into a window of 100 years that starts 80 years
 * back.
 */
#include "core/units/DateParse.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <vector>

namespace {
// One piece of a pattern: a run of the same letter with its length, or literal text. "dd.MM" gives
// d with 2, the literal ".", and M with 2.
struct Token {
    QChar letter;  // null for a literal
    int count = 0;
    QString literal;
};

bool isAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Three or more M or L stand for a month name, so a number before them need not be held to a fixed
// width.
bool isNumericField(const Token& t)
{
    if (t.letter.isNull()) return false;
    if (t.letter == 'M' || t.letter == 'L') return t.count <= 2;
    return QStringLiteral("ydHhKkmsS").contains(t.letter);
}

std::optional<std::vector<Token>> tokenize(const QString& f)
{
    std::vector<Token> out;
    for (qsizetype i = 0; i < f.size();) {
        QChar c = f[i];
        if (c == '\'') {
            QString lit;
            ++i;
            if (i < f.size() && f[i] == '\'') {  // '' is a quote
                out.push_back({QChar(), 0, QStringLiteral("'")});
                ++i;
                continue;
            }
            // Inside quotes a doubled quote stands for one quote character. A quote that is never
            // closed runs to the end of the pattern.
            while (i < f.size()) {
                if (f[i] == '\'') {
                    if (i + 1 < f.size() && f[i + 1] == '\'') {
                        lit += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                lit += f[i++];
            }
            out.push_back({QChar(), 0, lit});
        } else if (isAsciiLetter(c)) {
            int n = 0;
            while (i < f.size() && f[i] == c) ++i, ++n;
            out.push_back({c, n, QString()});
        } else {
            out.push_back({QChar(), 0, QString(c)});
            ++i;
        }
    }
    return out;
}

// The reading position in the text. A failed number may leave pos moved, so callers give up on
// failure instead of trying another field.
struct Parser {
    QStringView s;
    qsizetype pos = 0;

    std::optional<int> number(int maxDigits)
    {
        int64_t v = 0;
        int n = 0;
        // isDigit is also true for digits of other scripts; the limit of 128 leaves only ASCII
        // ones.
        while (pos < s.size() && n < maxDigits && s[pos].isDigit() && s[pos].unicode() < 128) {
            v = v * 10 + s[pos].digitValue();
            ++pos, ++n;
        }
        if (n == 0 || v > INT32_MAX) return std::nullopt;
        digitsRead = n;
        return int(v);
    }
    // The longest of the names (case ignored) that the text continues with; its index or -1.
    int name(const QStringList& names)
    {
        // The longest match matters because "Mar" also fits the start of "March" and would leave
        // "ch" unread, which fails the next token or the final check.
        int best = -1;
        qsizetype bestLen = 0;
        for (int i = 0; i < names.size(); ++i) {
            const QString& n = names[i];
            if (n.size() > bestLen && s.mid(pos).startsWith(n, Qt::CaseInsensitive)) best = i, bestLen = n.size();
        }
        pos += bestLen;
        return best;
    }
    int digitsRead = 0;
};

// Long names take the indexes 0 to 11 and short ones 12 to 23, so index % 12 + 1 is the month:
// "Sep" at 20 gives 9. The names are English, from the C locale.
QStringList monthNames()
{
    QStringList l;
    for (int m = 1; m <= 12; ++m) l << QLocale::c().monthName(m, QLocale::LongFormat);
    for (int m = 1; m <= 12; ++m) l << QLocale::c().monthName(m, QLocale::ShortFormat);
    return l;
}

QStringList dayNames()
{
    QStringList l;
    for (int d = 1; d <= 7; ++d) l << QLocale::c().dayName(d, QLocale::LongFormat);
    for (int d = 1; d <= 7; ++d) l << QLocale::c().dayName(d, QLocale::ShortFormat);
    return l;
}
} // namespace

std::optional<Date> parseDate(const QString& text, const QString& format, bool keepTime)
{
    auto tokens = tokenize(format);
    if (!tokens) return std::nullopt;
    Parser p{QStringView(text)};
    // Fields the format does not mention keep these values, so a time alone falls on the first day
    // of 1970.
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
    bool twoDigitYear = false, twelveHour = false;
    int pm = -1;                         // -1 no marker, 0 AM, 1 PM
    std::optional<int> offsetSeconds;   // a zone in the text
    for (size_t t = 0; t < tokens->size(); ++t) {
        const Token& tok = (*tokens)[t];
        if (tok.letter.isNull()) {
            // A blank in the pattern matches any run of white space, even none; other characters
            // must match apart from case.
            for (QChar c : tok.literal) {
                if (c.isSpace()) {
                    while (p.pos < p.s.size() && p.s[p.pos].isSpace()) ++p.pos;
                } else if (p.pos < p.s.size() && p.s[p.pos].toLower() == c.toLower()) {
                    ++p.pos;
                } else {
                    return std::nullopt;
                }
            }
            continue;
        }
        // Fields that touch another number take exactly their width ("yyyyMMdd").
        bool abutting = t + 1 < tokens->size() && isNumericField((*tokens)[t + 1]);
        // With "yyyyMMdd", "20240315" is cut into 4, 2 and 2 digits. A field standing alone is
        // more generous: "d" takes one or two digits, a year or a fraction up to nine.
        int width = abutting ? tok.count : (tok.letter == 'y' || tok.letter == 'S' ? 9 : std::max(tok.count, 2));
        char L = char(tok.letter.toLatin1());
        std::optional<int> v;
        switch (L) {
        case 'y':
            if (!(v = p.number(width))) return std::nullopt;
            year = *v;
            // "yy" before a separator also accepts "2024"; the four digits read then keep it out
            // of the century rule.
            twoDigitYear = tok.count == 2 && p.digitsRead == 2;
            break;
        case 'M':
        case 'L':
            if (tok.count <= 2) {
                if (!(v = p.number(width))) return std::nullopt;
                month = *v;
            } else {
                int i = p.name(monthNames());
                if (i < 0) return std::nullopt;
                month = i % 12 + 1;
            }
            break;
        case 'd':
            if (!(v = p.number(width))) return std::nullopt;
            day = *v;
            break;
        case 'H':
        case 'k':
        case 'h':
        case 'K':
            if (!(v = p.number(width))) return std::nullopt;
            // "k" counts hours up to 24, where 24 means midnight of the same date.
            hour = (L == 'k' && *v == 24) ? 0 : *v;
            twelveHour = L == 'h' || L == 'K';
            break;
        case 'm':
            if (!(v = p.number(width))) return std::nullopt;
            minute = *v;
            break;
        case 's':
            if (!(v = p.number(width))) return std::nullopt;
            second = *v;
            break;
        case 'S': {
            if (!(v = p.number(width))) return std::nullopt;
            // The digits are a decimal fraction of a second, so their number counts: "5" is 500
            // ms, "25" is 250 ms. Digits past the third are cut off, not rounded.
            double frac = *v;
            for (int i = 0; i < p.digitsRead; ++i) frac /= 10;
            ms = std::min(999, int(frac * 1000));
            break;
        }
        case 'E':
        case 'e':
        case 'c':
            // The weekday must be a known name but is not compared with the date.
            if (p.name(dayNames()) < 0) return std::nullopt;
            break;
        case 'a': {
            int i = p.name({QStringLiteral("AM"), QStringLiteral("PM")});
            if (i < 0) return std::nullopt;
            pm = i;
            break;
        }
        case 'Z':
        case 'X':
        case 'x': {
            if (p.pos < p.s.size() && (p.s[p.pos] == 'Z' || p.s[p.pos] == 'z')) {
                ++p.pos;
                offsetSeconds = 0;
                break;
            }
            if (p.pos >= p.s.size() || (p.s[p.pos] != '+' && p.s[p.pos] != '-')) return std::nullopt;
            // The minutes and their colon are optional: "+01:30", "+0130" and "+01" are all read.
            // "+01:30" gives 5400 seconds, "-02" gives -7200.
            int sign = p.s[p.pos++] == '-' ? -1 : 1;
            auto h = p.number(2);
            if (!h) return std::nullopt;
            if (p.pos < p.s.size() && p.s[p.pos] == ':') ++p.pos;
            int mins = 0;
            if (p.pos < p.s.size() && p.s[p.pos].isDigit()) {
                auto m = p.number(2);
                if (!m) return std::nullopt;
                mins = *m;
            }
            if (*h > 23 || mins > 59) return std::nullopt;
            offsetSeconds = sign * (*h * 3600 + mins * 60);
            break;
        }
        default:
            return std::nullopt;  // a field this reader does not know
        }
    }
    while (p.pos < p.s.size() && p.s[p.pos].isSpace()) ++p.pos;
    if (p.pos != p.s.size()) return std::nullopt;

    if (twoDigitYear) {
        // If the clock says 2026, base is 1946: 46 stays 1946, while 45 would be 1945, below base,
        // and becomes 2045.
        int base = programClock().now().date().year() - 80;
        year = base / 100 * 100 + year;
        if (year < base) year += 100;
    }
    if (twelveHour) {
        // 12 becomes 0 before the marker is applied, so 12 AM is hour 0 and 12 PM is 0 + 12.
        if (hour < 1 || hour > 12) return std::nullopt;
        if (hour == 12) hour = 0;
    }
    if (pm == 1 && hour < 12) hour += 12;
    // The first of the month is built first, because its length is needed to refuse days such as
    // 31 in April.
    QDate date(year, month, 1);
    if (!date.isValid() || day < 1 || day > date.daysInMonth()) return std::nullopt;
    date = QDate(year, month, day);
    QTime time(hour, minute, second, ms);
    if (!time.isValid()) return std::nullopt;
    // Without keepTime a date alone lands at noon. The 12 hours are added to a time in the text as
    // well, so 18:00 moves to 6:00 of the next day.
    int64_t later = keepTime ? 0 : 12 * 3600;
    QDateTime moment;
    if (offsetSeconds) {
        // The text's time is ahead of UTC by the offset, so it is subtracted: 10:00 with "+02:00"
        // is 08:00 UTC.
        moment = QDateTime(date, time, QTimeZone::utc()).addSecs(later - *offsetSeconds);
    } else {
        // 12 hours later on the wall clock, also on the days the clocks change.
        QDateTime wall = QDateTime(date, time, QTimeZone::utc()).addSecs(later);
        moment = localWallTime(wall.date(), wall.time());
    }
    if (!moment.isValid()) return std::nullopt;
    return dateOfDateTime(moment);
}

namespace {
// Digits only, at most `most` of them; nil when there are none or others.
std::optional<int> digitsValue(QStringView s, int least, int most)
{
    // Checked before the loop: the callers allow at most 4 digits, so v cannot overflow. Signs and
    // blanks are refused as non-digits.
    if (s.size() < least || s.size() > most) return std::nullopt;
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// Takes the day from the caller instead of the clock. Only two typed digits are expanded: with
// today in 2030, 50 gives 1950 and 49 gives 2049.
int fullYear(int year, int digits, const QDate& today)
{
    if (digits != 2) return year;
    const int base = today.year() - 80;
    year = base / 100 * 100 + year;
    if (year < base) year += 100;
    return year;
}

// The day comes before the month, and the year of today applies when none is typed: "0503" and
// "5.3" are both the fifth of March.
std::optional<QDate> typedDay(QStringView s, const QDate& today)
{
    int day = 0, month = 0, year = today.year();
    if (!s.contains(QLatin1Char('.'))) {
        // Digits alone: ddmm, ddmmyy, ddmmyyyy.
        if (s.size() != 4 && s.size() != 6 && s.size() != 8) return std::nullopt;
        const std::optional<int> d = digitsValue(s.left(2), 2, 2), m = digitsValue(s.mid(2, 2), 2, 2);
        if (!d || !m) return std::nullopt;
        day = *d;
        month = *m;
        if (s.size() > 4) {
            const std::optional<int> y = digitsValue(s.mid(4), 2, 4);
            if (!y) return std::nullopt;
            year = fullYear(*y, int(s.size() - 4), today);
        }
    } else {
        const QList<QStringView> parts = s.split(QLatin1Char('.'));
        if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
        const std::optional<int> d = digitsValue(parts[0], 1, 2), m = digitsValue(parts[1], 1, 2);
        if (!d || !m) return std::nullopt;
        day = *d;
        month = *m;
        // "5.3." splits into three parts with an empty last one, which counts as no year.
        if (parts.size() == 3 && !parts[2].isEmpty()) {
            if (parts[2].size() != 2 && parts[2].size() != 4) return std::nullopt;
            const std::optional<int> y = digitsValue(parts[2], 2, 4);
            if (!y) return std::nullopt;
            year = fullYear(*y, int(parts[2].size()), today);
        }
    }
    if (month < 1 || month > 12 || year < 1) return std::nullopt;
    // The month and year checks above must come first, since the length of the month is taken from
    // them. Without a typed year, "29.2." is accepted only when today's year is a leap year.
    if (day < 1 || day > QDate(year, month, 1).daysInMonth()) return std::nullopt;
    return QDate(year, month, day);
}

std::optional<QTime> typedTime(QStringView s)
{
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    // Hours alone mean the full hour: "9" is 9:00. After a colon two digits are required, so "9:5"
    // is refused.
    const std::optional<int> h = digitsValue(colon < 0 ? s : s.left(colon), 1, 2);
    const std::optional<int> m = colon < 0 ? std::optional<int>(0) : digitsValue(s.mid(colon + 1), 2, 2);
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return QTime(*h, *m);
}
} // namespace

TypedDate readTypedDate(const QString& text, const QDate& today, bool withTime)
{
    TypedDate r;
    // Runs of white space, tabs included, shrink to one blank, so the first blank found below is
    // the only separator before the time.
    const QString t = text.simplified();
    if (t.isEmpty()) return r;
    // Set ahead of the checks so that each early return from here on reports the text as
    // unreadable; date and time are filled in only when both parts were read.
    r.status = TypedDate::Status::Unreadable;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0 && !withTime) return r;
    const std::optional<QDate> day = typedDay(blank < 0 ? QStringView(t) : QStringView(t).left(blank), today);
    // A day without a time gets midnight, also when withTime is set.
    const std::optional<QTime> time = blank < 0 ? std::optional<QTime>(QTime(0, 0)) : typedTime(QStringView(t).mid(blank + 1));
    if (!day || !time) return r;
    r.status = TypedDate::Status::Read;
    r.date = *day;
    r.time = *time;
    return r;
}
