/*
 * Turns the bytes after a placeholder's name into numbers and layout choices. parseFieldArgs moves
 * one position forward from comma to comma and leaves column and format in the call, while the X/Y
 * position and centring go to the shared tavo and lay. The number readers move that position only
 * when they succeed, so a malformed argument can be skipped up to the next comma or end.
 */
#include "forms/placeholders/FieldArgs.h"

#include "core/state/Globals.h"
#include "forms/layout/LayState.h"

#include <cmath>
#include <cstdlib>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isArgEnd(char c) { return c == ',' || c == '>' || c == '\r' || c == '\n' || c == '\0'; }

void skipToArgEnd(const PlaceholderBytes& b, int& p)
{
    while (p < b.size && !isArgEnd(b.at(p))) ++p;
}

// "%ld": optional sign and digits; false when there are none (p unchanged).
bool readLong(const PlaceholderBytes& b, int& p, int64_t& out)
{
    int q = p;
    bool negative = false;
    if (b.at(q) == '-' || b.at(q) == '+') negative = b.at(q++) == '-';
    if (!isDigit(b.at(q))) return false;
    int64_t v = 0;
    while (isDigit(b.at(q))) {
        // Once v has reached 100000000000, further digits are read but dropped, so a long run of
        // digits cannot overflow.
        if (v < 100000000000LL) v = v * 10 + (b.at(q) - '0');
        ++q;
    }
    out = negative ? -v : v;
    p = q;
    return true;
}

// "%lg" without exponents: sign, digits, point, digits.
bool readDecimal(const PlaceholderBytes& b, int& p, double& out)
{
    int q = p;
    QByteArray t;
    if (b.at(q) == '-' || b.at(q) == '+') t += b.at(q++);
    bool digits = false;
    while (isDigit(b.at(q))) t += b.at(q++), digits = true;
    if (b.at(q) == '.') {
        t += b.at(q++);
        while (isDigit(b.at(q))) t += b.at(q++), digits = true;
    }
    if (!digits) return false;
    out = std::strtod(t.constData(), nullptr);
    // A very long number can become infinite in strtod; 0 takes its place.
    if (!std::isfinite(out)) out = 0;
    p = q;
    return true;
}

} // namespace

// For <DATUM,R120,D> the name length is 6, counting the "<"; the column becomes -120, the format
// letter D, and the answer is 7. Without a comma right after the name the defaults stay and the
// answer is 0.
int parseFieldArgs(PlaceholderCall& call, int nameLength)
{
    const PlaceholderBytes& b = call.bytes;
    call.column = columnFlowing;
    call.format = formatNone;
    call.formatLetter = 0;
    int p = nameLength;
    if (b.at(p) != ',') return 0;
    const int start = p++;
    bool right = false;
    switch (b.at(p)) {
    case 'C': lay.centred = true; ++p; break;
    case 'L': ++p; break;
    case 'R': right = true; ++p; break;
    default: break;
    }
    if (b.at(p) == 'X') {
        ++p;
        double x;
        if (readDecimal(b, p, x)) tavo.itemX = x;
    } else {
        int64_t col;
        if (readLong(b, p, col)) call.column = int(std::clamp<int64_t>(col, -100000, 100000));
    }
    // Right alignment is kept as a negative column, so R120 gives -120. Without a number the
    // column is still columnFlowing, which must not be negated.
    if (right && call.column >= 0 && call.column != columnFlowing) call.column = -call.column;
    skipToArgEnd(b, p);
    if (b.at(p) == ',' && b.at(p + 1) == 'Y') {
        p += 2;
        double y;
        if (readDecimal(b, p, y)) tavo.itemY = y;
        skipToArgEnd(b, p);
    }
    if (b.at(p) == ',') {
        const char c = b.at(p + 1);
        switch (c) {
        case 'E': call.format = formatE; break;
        case 'D': call.format = formatD; break;
        case 'I': call.format = formatI; break;
        case 'L': call.format = formatL; break;
        case 'W': call.format = formatW; break;
        default: break;
        }
        if (call.format != formatNone) {
            call.formatLetter = c;
            p += 2;
        } else {
            ++p;
            int64_t f;
            // A second argument that is no number gives 0, not formatNone, so ",10," and ",10"
            // differ.
            call.format = readLong(b, p, f) ? int(std::clamp<int64_t>(f, -1000000, 1000000)) : 0;
            skipToArgEnd(b, p);
        }
    }
    return std::min(p, b.size) - start;
}

double parseSettingValue(PlaceholderCall& call, int nameLength)
{
    const PlaceholderBytes& b = call.bytes;
    int p = nameLength;
    double v = 0;
    readDecimal(b, p, v);
    while (p < b.size && b.at(p) != '>') ++p;
    call.consumed = std::min(p + 1, b.size);
    return v;
}

int strncmpNoCase(const char* text, const char* name, int n)
{
    // A zero byte does not end the comparison, so both buffers must hold n bytes.
    n = std::min(n, 255);
    for (int i = 0; i < n; ++i) {
        char a = text[i], c = name[i];
        if (a >= 'a' && a <= 'z') a = char(a - 'a' + 'A');
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (a != c) return a < c ? -1 : 1;
    }
    return 0;
}
