/*
 * Expands printf-like patterns from typed arguments, so the argument's own type and not the
 * pattern decides how it is read. formatText walks the pattern once, parses each directive into a
 * Directive, picks its argument and lets asText, asInt or asDouble convert it to what the
 * conversion letter wants. The resulting body goes through pad, which applies the width last.
 * Length letters such as l or h are skipped, since integers are already held in 64 bits.
 */
#include "core/text/Format.h"

#include <QLocale>
#include <cmath>
#include <vector>

namespace {

// One parsed directive; -1 in width or precision means none was given, which differs from a
// precision of 0.
struct Directive {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    QChar conv;
};

QString pad(QString body, const Directive& s, bool numeric)
{
    // The width is a minimum: a longer body is not cut.
    if (s.width < 0 || body.size() >= s.width) return body;
    qsizetype fill = s.width - body.size();
    if (s.left) return body + QString(fill, QLatin1Char(' '));
    if (s.zero && numeric) {
        // Zeros go between the sign or 0x and the digits: -42 with "%06ld" gives "-00042", and 255
        // with "%#06x" gives "0x00ff".
        qsizetype signEnd = (!body.isEmpty() && (body[0] == '-' || body[0] == '+' || body[0] == ' ')) ? 1 : 0;
        if (body.mid(signEnd, 2).toLower() == QLatin1String("0x")) signEnd += 2;
        return body.left(signEnd) + QString(fill, QLatin1Char('0')) + body.mid(signEnd);
    }
    return QString(fill, QLatin1Char(' ')) + body;
}

QString asText(const FormatArg& a)
{
    const auto& v = a.value();
    if (auto p = std::get_if<QString>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return QString::number(*p);
    // 17 significant digits tell any two doubles apart, at the price that 0.1 shows as
    // 0.10000000000000001.
    return QString::number(std::get<double>(v), 'g', 17);
}

int64_t asInt(const FormatArg& a)
{
    const auto& v = a.value();
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto p = std::get_if<double>(&v)) {
        // Converting a double outside the range of int64_t is undefined in C++, so NaN and
        // infinities give 0 and large values stop at the limits; 3.9 is cut to 3.
        if (!std::isfinite(*p)) return 0;
        return *p >= 9.2e18 ? INT64_MAX : *p <= -9.2e18 ? INT64_MIN : int64_t(*p);
    }
    bool ok = false;
    qlonglong n = std::get<QString>(v).trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

double asDouble(const FormatArg& a)
{
    const auto& v = a.value();
    if (auto p = std::get_if<double>(&v)) return *p;
    if (auto p = std::get_if<int64_t>(&v)) return double(*p);
    bool ok = false;
    double d = std::get<QString>(v).trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

QString signed64(int64_t n, const Directive& s)
{
    QString body = QString::number(n);
    if (n >= 0 && s.plus) body.prepend('+');
    else if (n >= 0 && s.space) body.prepend(' ');
    return body;
}

QString floating(double d, const Directive& s)
{
    // Without a precision six digits are used, as in printf; the cap of 64 bounds the length a
    // pattern can ask for.
    int prec = s.precision < 0 ? 6 : std::min(s.precision, 64);
    char c = char(s.conv.toLatin1());
    QString body;
    if (!std::isfinite(d)) {
        body = std::isnan(d) ? QStringLiteral("nan") : (d < 0 ? QStringLiteral("-inf") : QStringLiteral("inf"));
    } else if (c == 'g' || c == 'G') {
        body = QString::number(d, c, prec == 0 ? 1 : prec);
    } else {
        body = QString::number(d, (c == 'e' || c == 'E') ? c : 'f', prec);
    }
    // NaN fails both comparisons and so gets neither plus nor blank.
    if (d >= 0 && s.plus) body.prepend('+');
    else if (d >= 0 && s.space) body.prepend(' ');
    return body;
}

} // namespace

QString formatText(const QString& pattern, std::initializer_list<FormatArg> list)
{
    std::vector<const FormatArg*> args;
    for (const FormatArg& a : list) args.push_back(&a);
    QString out;
    out.reserve(pattern.size() + 16);
    size_t next = 0;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        QChar c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        qsizetype start = i;
        ++i;
        if (i >= n) {
            out += '%';
            break;
        }
        if (pattern[i] == '%') {
            out += '%';
            continue;
        }
        // Positional argument "%2$@".
        long position = -1;
        {
            // Looks ahead with j and moves i only when a $ follows: in "%12ld" the digits are left
            // to be read again as the width. "%2$@" gives position 1, counted from 0.
            qsizetype j = i;
            long num = 0;
            while (j < n && pattern[j].isDigit() && num < 1000) num = num * 10 + pattern[j++].digitValue();
            if (j > i && j < n && pattern[j] == '$') {
                position = num - 1;
                i = j + 1;
            }
        }
        Directive s;
        for (; i < n; ++i) {
            QChar f = pattern[i];
            if (f == '-') s.left = true;
            else if (f == '+') s.plus = true;
            else if (f == ' ') s.space = true;
            else if (f == '0') s.zero = true;
            else if (f == '#') s.alt = true;
            else break;
        }
        auto readNumber = [&](int& target) {
            int num = 0;
            bool any = false;
            while (i < n && pattern[i].isDigit()) {
                // Stops at 4096, so a long run of digits neither overflows int nor asks for a huge
                // fill.
                num = std::min(num * 10 + pattern[i].digitValue(), 4096);
                ++i;
                any = true;
            }
            if (any) target = num;
            return any;
        };
        readNumber(s.width);
        if (i < n && pattern[i] == '.') {
            ++i;
            // A point without digits means precision 0, not none.
            s.precision = 0;
            readNumber(s.precision);
        }
        while (i < n && QStringLiteral("hlqLzjt").contains(pattern[i])) ++i;
        if (i >= n) {
            out += pattern.mid(start);
            break;
        }
        s.conv = pattern[i];
        static const QString convs = QStringLiteral("@diuxXofFeEgGcsp");
        if (!convs.contains(s.conv)) {
            out += pattern.mid(start, i - start + 1);  // not a directive: keep it as typed
            continue;
        }
        const FormatArg* a = nullptr;
        // A positional directive does not advance next, so later plain ones go on where the last
        // plain one stopped.
        size_t index = position >= 0 ? size_t(position) : next++;
        if (index < args.size()) a = args[index];
        if (!a) {
            // The empty result is still filled to the width, so columns stay aligned.
            out += pad(QString(), s, false);
            continue;
        }
        switch (s.conv.toLatin1()) {
        case '@':
        case 's': {
            QString t = asText(*a);
            if (s.precision >= 0) t.truncate(s.precision);
            out += pad(t, s, false);
            break;
        }
        case 'c': {
            int64_t code = asInt(*a);
            // Zero, negative codes and those past U+10FFFF give an empty field.
            char32_t cp = code > 0 && code < 0x110000 ? char32_t(code) : 0;
            out += pad(cp ? QString::fromUcs4(&cp, 1) : QString(), s, false);
            break;
        }
        case 'd':
        case 'i':
            if (std::holds_alternative<QString>(a->value()) && !std::holds_alternative<int64_t>(a->value())) {
                bool ok = false;
                std::get<QString>(a->value()).trimmed().toLongLong(&ok);
                // A text that is no whole number is shown as it is instead of as 0.
                if (!ok) { out += pad(asText(*a), s, false); break; }
            }
            out += pad(signed64(asInt(*a), s), s, true);
            break;
        case 'u':
            out += pad(QString::number(uint64_t(asInt(*a))), s, true);
            break;
        case 'x':
        case 'X':
        case 'o':
        case 'p': {
            // Taken as unsigned, so -1 in hex shows as sixteen f.
            uint64_t v = uint64_t(asInt(*a));
            int base = s.conv == 'o' ? 8 : 16;
            QString body = QString::number(v, base);
            if (s.conv == 'X') body = body.toUpper();
            // The p conversion gets its 0x even for 0, while # adds it only to a nonzero hex
            // value.
            if ((s.alt && v != 0 && base == 16) || s.conv == 'p') body.prepend(s.conv == 'X' ? "0X" : "0x");
            out += pad(body, s, true);
            break;
        }
        default:
            out += pad(floating(asDouble(*a), s), s, true);
            break;
        }
    }
    return out;
}
