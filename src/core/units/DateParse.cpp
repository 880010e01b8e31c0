#include "core/units/DateParse.h"

#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <vector>

namespace {
struct Token {
    QChar letter;  // null for a literal
    int count = 0;
    QString literal;
};

bool isAsciiLetter(QChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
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

struct Parser {
    QStringView s;
    qsizetype pos = 0;

    std::optional<int> number(int maxDigits)
    {
        int64_t v = 0;
        int n = 0;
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
    int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
    bool twoDigitYear = false, twelveHour = false;
    int pm = -1;                         // -1 no marker, 0 AM, 1 PM
    std::optional<int> offsetSeconds;   // a zone in the text
    for (size_t t = 0; t < tokens->size(); ++t) {
        const Token& tok = (*tokens)[t];
        if (tok.letter.isNull()) {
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
        int width = abutting ? tok.count : (tok.letter == 'y' || tok.letter == 'S' ? 9 : std::max(tok.count, 2));
        char L = char(tok.letter.toLatin1());
        std::optional<int> v;
        switch (L) {
        case 'y':
            if (!(v = p.number(width))) return std::nullopt;
            year = *v;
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
            double frac = *v;
            for (int i = 0; i < p.digitsRead; ++i) frac /= 10;
            ms = std::min(999, int(frac * 1000));
            break;
        }
        case 'E':
        case 'e':
        case 'c':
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
        int base = programClock().now().date().year() - 80;
        year = base / 100 * 100 + year;
        if (year < base) year += 100;
    }
    if (twelveHour) {
        if (hour < 1 || hour > 12) return std::nullopt;
        if (hour == 12) hour = 0;
    }
    if (pm == 1 && hour < 12) hour += 12;
    QDate date(year, month, 1);
    if (!date.isValid() || day < 1 || day > date.daysInMonth()) return std::nullopt;
    date = QDate(year, month, day);
    QTime time(hour, minute, second, ms);
    if (!time.isValid()) return std::nullopt;
    int64_t later = keepTime ? 0 : 12 * 3600;
    QDateTime moment;
    if (offsetSeconds) {
        moment = QDateTime(date, time, QTimeZone::utc()).addSecs(later - *offsetSeconds);
    } else {
        // 12 hours later on the wall clock, also on the days the clocks change.
        QDateTime wall = QDateTime(date, time, QTimeZone::utc()).addSecs(later);
        moment = localWallTime(wall.date(), wall.time());
    }
    if (!moment.isValid()) return std::nullopt;
    return dateOfDateTime(moment);
}
