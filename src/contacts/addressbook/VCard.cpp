/*
 * Reads a vCard from bytes into a list of properties and writes such a list back as text.
 * parseVCard joins the folded lines and hands them to parseProperty, which separates group, name,
 * parameters and value and decodes the value's bytes. A property's value is held in its escaped
 * form; text() and components() unescape it, setText() and setComponents() escape it, so
 * separators stay distinct from the same characters in the text. vcardText writes the values as
 * they are held, as version 4.0 or 3.0.
 */
#include "contacts/addressbook/VCard.h"

#include "platform/ContentLineFolding.h"
#include "platform/IcsText.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <cctype>

namespace {
// A card is a page of text; one with more lines is not a contact.
constexpr qsizetype maxProperties = 5000;

// Looks for the word in the whole header, which finds both ENCODING=QUOTED-PRINTABLE and the bare
// form of 2.1.
bool isQuotedPrintable(const QByteArray& header)
{
    return header.toUpper().contains("QUOTED-PRINTABLE");
}

// The part of a content line before its value (a colon inside quotes belongs to a parameter).
qsizetype valueColon(const QByteArray& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        else if (line[i] == ':' && !quoted) return i;
    }
    return -1;
}

// Splits at the separator outside quotes.
QList<QByteArray> splitOutsideQuotes(const QByteArray& text, char separator)
{
    // The quotes stay in the parts; parseProperty strips them later. Even an empty text gives one
    // part, so the caller can use parts[0] unchecked.
    QList<QByteArray> parts;
    QByteArray cur;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (c == separator && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

// Works on bytes, since one character may take several escapes: "=C3=BC" gives the two bytes of a
// single UTF-8 letter. An equals sign without two hex digits after it is kept as written.
QByteArray decodeQuotedPrintable(const QByteArray& in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // Both digits must lie inside the array. The cast to uchar is needed because isxdigit is
        // undefined for negative values, which bytes above 127 can be.
        if (i + 2 < in.size() && std::isxdigit(uchar(in[i + 1])) && std::isxdigit(uchar(in[i + 2]))) {
            out += char(in.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
            continue;
        }
        if (i + 1 == in.size()) break;  // a soft break left at the end
        out += c;
    }
    return out;
}

// A named charset other than UTF-8 is taken at its word, and an unknown one is an error. With
// UTF-8 or no name the bytes are tried as UTF-8 and, if that fails, read as windows-1252, or as
// Latin-1 where that decoder is not available.
QString decodeText(const QByteArray& bytes, const QString& charset, QString* error)
{
    if (!charset.isEmpty() && charset.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) {
        QStringDecoder dec(charset.toLatin1().constData());
        if (!dec.isValid()) {
            if (error) *error = QStringLiteral("Unbekannter Zeichensatz „%1“").arg(charset);
            return {};
        }
        return dec.decode(bytes);
    }
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes, and the fallback depends on that error.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError()) return text;
    // Older programs wrote their own code page without saying so.
    QStringDecoder windows("windows-1252");
    return windows.isValid() ? windows.decode(bytes) : QString::fromLatin1(bytes);
}

// RFC 6868's caret escapes of parameter values.
QString decodeCaret(const QString& v)
{
    if (!v.contains(QLatin1Char('^'))) return v;
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        // Pairs are consumed together, so "^^n" becomes "^n" and not a caret with a line break. A
        // caret before another character stays.
        if (v[i] == QLatin1Char('^') && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == QLatin1Char('n')) { out += QLatin1Char('\n'); ++i; continue; }
            if (n == QLatin1Char('^')) { out += QLatin1Char('^'); ++i; continue; }
            if (n == QLatin1Char('\'')) { out += QLatin1Char('"'); ++i; continue; }
        }
        out += v[i];
    }
    return out;
}

// Fills p, which must be new, because parameters are added to those it has. error must not be null
// here; parseVCard sees to that. v4 tells whether carets in parameters are escapes.
bool parseProperty(const QByteArray& line, bool v4, VCardProperty& p, QString* error)
{
    const qsizetype colon = valueColon(line);
    // A colon at position 0 is refused too, as the name would be empty.
    if (colon <= 0) {
        *error = QStringLiteral("Zeile ohne Doppelpunkt: „%1“").arg(QString::fromUtf8(line.left(40)));
        return false;
    }
    const QByteArray header = line.left(colon);
    QByteArray value = line.mid(colon + 1);
    const QList<QByteArray> parts = splitOutsideQuotes(header, ';');
    QString name = QString::fromUtf8(parts[0]);
    // "item1.TEL" gives the group "item1" and the name "TEL". The group ties properties together
    // and is written out again.
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
        p.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9-]+$"));
    if (!valid.match(name).hasMatch() || (!p.group.isEmpty() && !valid.match(p.group).hasMatch())) {
        *error = QStringLiteral("Ungültiger Eigenschaftsname „%1“").arg(QString::fromUtf8(parts[0].left(40)));
        return false;
    }
    p.name = name.toUpper();
    QString charset;
    bool qp = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray& raw = parts[i];
        const qsizetype eq = raw.indexOf('=');
        // A piece without "=" gets an empty name and is taken whole as a value; its name is worked
        // out further down.
        QString pname = QString::fromUtf8(eq < 0 ? QByteArray() : raw.left(eq)).trimmed().toUpper();
        const QByteArray pvalue = eq < 0 ? raw : raw.mid(eq + 1);
        QStringList values;
        for (const QByteArray& v : splitOutsideQuotes(pvalue, ',')) {
            QString s = QString::fromUtf8(v).trimmed();
            if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"'))) s = s.mid(1, s.size() - 2);
            // Quotes go before the carets are decoded, because "^'" yields a quote that belongs to
            // the value and has to stay.
            s.remove(QLatin1Char('"'));
            if (v4) s = decodeCaret(s);
            if (!s.isEmpty()) values << s;
        }
        if (pname.isEmpty()) {
            // 2.1 names its types and encodings bare.
            const QString bare = values.value(0).toUpper();
            pname = (bare == QLatin1String("QUOTED-PRINTABLE") || bare == QLatin1String("BASE64") || bare == QLatin1String("8BIT"))
                        ? QStringLiteral("ENCODING")
                        : QStringLiteral("TYPE");
        }
        // TYPE="work,voice" is a list in quotes.
        if (pname == QLatin1String("TYPE")) {
            QStringList split;
            for (const QString& v : values) split << v.split(QLatin1Char(','), Qt::SkipEmptyParts);
            values = split;
        }
        // CHARSET and the quoted-printable and 8BIT encodings are used up here and not stored: the
        // value is held as decoded text and written as UTF-8, where they would be wrong. A BASE64
        // value stays encoded, so its parameter is kept, under the name "b" that 3.0 uses.
        if (pname == QLatin1String("CHARSET")) {
            charset = values.value(0);
            continue;
        }
        if (pname == QLatin1String("ENCODING") && values.value(0).compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0) {
            qp = true;
            continue;
        }
        if (pname == QLatin1String("ENCODING") && values.value(0).compare(QLatin1String("8BIT"), Qt::CaseInsensitive) == 0) continue;
        if (pname == QLatin1String("ENCODING") && values.value(0).compare(QLatin1String("BASE64"), Qt::CaseInsensitive) == 0)
            values = {QStringLiteral("b")};
        // The same parameter twice (TYPE=work;TYPE=voice) is one list.
        auto same = std::find_if(p.params.begin(), p.params.end(), [&](const VCardParam& q) { return q.name == pname; });
        if (same != p.params.end()) same->values << values;
        else p.params.push_back({pname, values});
    }
    // The escapes stand for bytes of the charset, so they are resolved before decodeText turns the
    // bytes into characters.
    if (qp) value = decodeQuotedPrintable(value);
    QString why;
    p.value = decodeText(value, charset, &why);
    if (!why.isEmpty()) {
        *error = why;
        return false;
    }
    return true;
}

QString paramValueText(const QString& v, bool v4)
{
    QString s = v;
    if (v4) {
        // Carets are doubled first; later they would also double the ones put in for line breaks
        // and quotes. 3.0 has no such escapes, so there the quotes are dropped and a line break
        // becomes a space.
        s.replace(QLatin1Char('^'), QStringLiteral("^^")).replace(QLatin1Char('\n'), QStringLiteral("^n")).replace(QLatin1Char('"'), QStringLiteral("^'"));
    } else {
        s.remove(QLatin1Char('"'));
        s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    static const QRegularExpression special(QStringLiteral("[:;,]"));
    // Colon, semicolon and comma would end the value on reading, so a value with one of them is
    // put in quotes.
    if (s.contains(special)) s = QLatin1Char('"') + s + QLatin1Char('"');
    return s;
}
} // namespace

// ---- Properties

QStringList VCardProperty::param(const QString& n) const
{
    // The comparison is exact; parsed parameter names are in upper case, so n has to be as well.
    for (const VCardParam& q : params)
        if (q.name == n) return q.values;
    return {};
}

// Lower case, so that TYPE=WORK and TYPE=work match the same label.
QStringList VCardProperty::types() const
{
    QStringList t;
    for (const QString& v : param(QStringLiteral("TYPE"))) t << v.toLower();
    return t;
}

// Replaces the whole list of an existing parameter and does not add to it.
void VCardProperty::setParam(const QString& n, const QStringList& values)
{
    for (VCardParam& q : params)
        if (q.name == n) {
            q.values = values;
            return;
        }
    params.push_back({n, values});
}

void VCardProperty::removeParam(const QString& n)
{
    params.erase(std::remove_if(params.begin(), params.end(), [&](const VCardParam& q) { return q.name == n; }), params.end());
}

// Meant for properties with a single text. In a structured value such as N the separators could no
// longer be told from escaped semicolons; components() is for those.
QString VCardProperty::text() const { return vcardUnescape(value); }
void VCardProperty::setText(const QString& t) { value = vcardEscape(t); }

// Splits first and unescapes after that: "A\;B;C" gives "A;B" and "C". An empty value gives one
// empty component.
QStringList VCardProperty::components() const
{
    QStringList out;
    for (const QString& part : vcardSplit(value, QLatin1Char(';'))) out << vcardUnescape(part);
    return out;
}

// Empty components are written too, so the places after them keep their index.
void VCardProperty::setComponents(const QStringList& parts)
{
    QStringList escaped;
    for (const QString& part : parts) escaped << vcardEscape(part);
    value = escaped.join(QLatin1Char(';'));
}

// ---- Cards

VCardProperty* VCard::first(const QString& name)
{
    // The pointer leads into props and is invalid once a property is added or removed.
    for (VCardProperty& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

const VCardProperty* VCard::first(const QString& name) const
{
    for (const VCardProperty& p : props)
        if (p.name == name) return &p;
    return nullptr;
}

QString VCard::text(const QString& name) const
{
    const VCardProperty* p = first(name);
    return p ? p->text() : QString();
}

// An empty text removes every property of that name, while a filled one changes the first and
// leaves further ones as they are.
void VCard::setText(const QString& name, const QString& t)
{
    if (t.isEmpty()) {
        remove(name);
        return;
    }
    if (VCardProperty* p = first(name)) {
        p->setText(t);
        return;
    }
    VCardProperty p;
    p.name = name;
    p.setText(t);
    props.push_back(p);
}

void VCard::remove(const QString& name)
{
    props.erase(std::remove_if(props.begin(), props.end(), [&](const VCardProperty& p) { return p.name == name; }), props.end());
}

// ---- Text

// Text values escape as calendar text does.
QString vcardEscape(const QString& text) { return icsEscape(text); }

// One pass from left to right, so an escaped backslash followed by n stays a backslash and an n
// and does not become a line break. A single backslash at the end is kept.
QString vcardUnescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == QLatin1Char('n') || n == QLatin1Char('N')) out += QLatin1Char('\n');
        else if (n == QLatin1Char('\\') || n == QLatin1Char(',') || n == QLatin1Char(';') || n == QLatin1Char(':')) out += n;
        else {
            // Not an escape of the format: kept as written.
            out += c;
            out += n;
        }
    }
    return out;
}

// Copies a backslash together with the character after it, so an escaped separator does not split.
// The parts are still escaped, and the caller unescapes them.
QStringList vcardSplit(const QString& value, QChar separator)
{
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            cur += c;
            cur += value[++i];
        } else if (c == separator) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    return parts;
}

QByteArray vcardFold(const QByteArray& bytes) { return foldContentLine(bytes); }

// Returns the first complete card; whatever follows its END is not read. One bad line fails the
// whole card, with the reason in error.
std::optional<VCard> parseVCard(const QByteArray& bytes, QString* error)
{
    QString dummy;
    // Gives the messages a place to go when the caller passed no error, so they can be written
    // without a check.
    QString& why = error ? *error : dummy;
    // Unfold; a quoted-printable value of 2.1 also continues after a "=" at the line end.
    QList<QByteArray> lines;
    for (QByteArray line : bytes.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        // Asked before the folding test, because a continued quoted-printable line may begin with
        // a blank that belongs to the value. The header is checked as well as the "=", since a
        // base64 value can also end in one.
        if (!lines.isEmpty() && lines.last().endsWith('=') && isQuotedPrintable(lines.last().left(valueColon(lines.last())))) {
            lines.last().chop(1);
            lines.last() += line;
        } else if (!lines.isEmpty() && (line.startsWith(' ') || line.startsWith('\t'))) {
            // Exactly one blank marks the fold; further blanks are content.
            lines.last() += line.mid(1);
        } else if (!line.trimmed().isEmpty()) {
            lines << line;
        }
    }
    VCard card;
    int depth = 0;
    bool begun = false;
    bool v4 = false;
    for (const QByteArray& line : lines) {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper == "BEGIN:VCARD") {
            ++depth;
            begun = true;
            continue;
        }
        if (!begun) continue;
        if (upper == "END:VCARD") {
            // Ends at the outermost END; an inner card's END just lowers the depth.
            if (--depth == 0) return card;
            continue;
        }
        if (depth > 1) continue;  // a card inside the card (AGENT of 2.1)
        if (card.props.size() >= size_t(maxProperties)) {
            why = QStringLiteral("Zu viele Zeilen in der Karte");
            return std::nullopt;
        }
        VCardProperty p;
        if (!parseProperty(line, v4, p, &why)) return std::nullopt;
        if (p.name == QLatin1String("VERSION")) {
            // The version is kept in the card and not among its properties, since vcardText writes
            // that line itself. It affects how the lines after it are parsed.
            card.version = p.value.trimmed();
            v4 = card.version == QLatin1String("4.0");
            continue;
        }
        card.props.push_back(std::move(p));
    }
    // Reached when the lines ran out before the outermost END.
    why = begun ? QStringLiteral("Die Karte endet nicht (END:VCARD fehlt)") : QStringLiteral("Keine vCard in der Datei");
    return std::nullopt;
}

// A version other than 4.0, including 2.1 or none, is written as 3.0.
QByteArray vcardText(const VCard& card)
{
    const bool v4 = card.version == QLatin1String("4.0");
    QByteArray out = "BEGIN:VCARD\r\n";
    out += v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    for (const VCardProperty& p : card.props) {
        // These lines frame the card and are written by this function; as properties they would
        // appear twice or end the card early.
        if (p.name == QLatin1String("BEGIN") || p.name == QLatin1String("END") || p.name == QLatin1String("VERSION")) continue;
        QString line = p.group.isEmpty() ? p.name : p.group + QLatin1Char('.') + p.name;
        for (const VCardParam& q : p.params) {
            QStringList values;
            for (const QString& v : q.values) values << paramValueText(v, v4);
            line += QLatin1Char(';') + q.name + QLatin1Char('=') + values.join(QLatin1Char(','));
        }
        QString value = p.value;
        // A value decoded from quoted-printable can hold real line breaks, which would end the
        // content line. They become the escape "\n", the CR LF pair first so that it gives a
        // single one.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        value.remove(QLatin1Char('\r'));
        out += vcardFold((line + QLatin1Char(':') + value).toUtf8());
    }
    out += "END:VCARD\r\n";
    return out;
}
