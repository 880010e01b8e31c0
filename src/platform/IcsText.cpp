/*
 * Turns a calendar event into iCalendar text and back. Writing parses the previous text into a
 * tree of components and builds a new text from it: the event's own fields come from the caller,
 * while foreign properties and components of the first calendar and its first event are carried
 * over. Reading does not use that tree; it walks the unfolded lines once and tells by nesting
 * depth which of them belong to the first event. Both directions must agree on which event is the
 * first and on how the end of an all-day event is stored.
 */
#include "platform/IcsText.h"

#include "platform/ContentLineFolding.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <vector>

namespace {
const QString crlf = QStringLiteral("\r\n");

// Lines of the text with folded ones joined again.
QStringList unfoldedLines(const QByteArray& text)
{
    QStringList lines;
    for (QString line : QString::fromUtf8(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Just the one leading blank that marks a continuation is dropped; further blanks belong
        // to the value. "SUMMARY:ab" followed by "  c" gives "SUMMARY:ab c".
        if ((line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) && !lines.isEmpty())
            lines.last() += line.mid(1);
        else if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

void appendFolded(QByteArray& out, const QString& line) { out += foldContentLine(line.toUtf8()); }

// Name, parameters and value of a content line (a colon inside quotes belongs to a parameter).
struct ContentLine {
    QString name;
    QStringList params;
    QString value;
};

// Without a colon outside quotes the whole line counts as name and parameters and the value is
// empty. The name comes back in upper case, so callers compare it with upper-case literals
// directly.
ContentLine parseLine(const QString& line)
{
    ContentLine c;
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (ch == QLatin1Char('"')) quoted = !quoted;
        else if (ch == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    const QString head = colon < 0 ? line : line.left(colon);
    c.value = colon < 0 ? QString() : line.mid(colon + 1);
    QStringList parts = head.split(QLatin1Char(';'));
    c.name = parts.takeFirst().toUpper();
    c.params = parts;
    return c;
}

// The first parameter of that name wins, in any letter case, and loses its enclosing quotes. An
// absent parameter gives an empty string, just as an empty one does.
QString paramValue(const ContentLine& c, const QString& name)
{
    for (const QString& p : c.params) {
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        if (eq > 0 && p.left(eq).compare(name, Qt::CaseInsensitive) == 0) {
            QString v = p.mid(eq + 1);
            if (v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')) && v.size() >= 2) v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// Properties written afresh from the event, which must not be copied from the old text as well.
// DURATION is among them because an event may not have it beside the DTEND written here. The name
// must be in upper case, as parseLine returns it.
bool isOurProperty(const QString& name)
{
    static const QStringList ours = {QStringLiteral("UID"),         QStringLiteral("DTSTAMP"),
                                     QStringLiteral("DTSTART"),     QStringLiteral("DTEND"),
                                     QStringLiteral("DURATION"),    QStringLiteral("SUMMARY"),
                                     QStringLiteral("DESCRIPTION"), QStringLiteral("LOCATION"),
                                     QStringLiteral("LAST-MODIFIED")};
    return ours.contains(name);
}

// Half past two in the afternoon in a zone two hours ahead of UTC ends in "T123000Z". The quotes
// in the pattern keep T and Z as plain letters.
QString utcText(const QDateTime& t) { return t.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")); }

// A DATE or DATE-TIME value: UTC with "Z", in the named zone, or floating (local).
std::optional<QDateTime> parseTime(const ContentLine& c, bool* dateOnly)
{
    // Eight characters can only be a date such as "20240503", so a DATE value is recognised even
    // where its VALUE parameter is missing. dateOnly is set even when the value then fails to
    // parse.
    const QString v = c.value.trimmed();
    *dateOnly = paramValue(c, QStringLiteral("VALUE")).compare(QLatin1String("DATE"), Qt::CaseInsensitive) == 0 ||
                v.size() == 8;
    if (*dateOnly) {
        const QDate d = QDate::fromString(v, QStringLiteral("yyyyMMdd"));
        if (!d.isValid()) return std::nullopt;
        return QDateTime(d, QTime(0, 0));
    }
    const bool utc = v.endsWith(QLatin1Char('Z'));
    const QDateTime local = QDateTime::fromString(utc ? v.chopped(1) : v, QStringLiteral("yyyyMMdd'T'HHmmss"));
    if (!local.isValid()) return std::nullopt;
    if (utc) return QDateTime(local.date(), local.time(), QTimeZone::utc()).toLocalTime();
    // A zone unknown to this system does not reject the time: its digits are then taken as local
    // time, as for a floating value.
    const QTimeZone zone(paramValue(c, QStringLiteral("TZID")).toUtf8());
    if (zone.isValid()) return QDateTime(local.date(), local.time(), zone).toLocalTime();
    return local;
}

// A content line: a name of letters, digits and "-", a colon outside
// quotes, and no control character but the tab.
bool isContentLine(const QString& line)
{
    for (const QChar ch : line)
        if ((ch.unicode() < 0x20 && ch != QLatin1Char('\t')) || ch.unicode() == 0x7F) return false;
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9-]+[;:]"));
    if (!name.match(line).hasMatch()) return false;
    // The same quote rule as in parseLine, so a line accepted here is one in which parseLine finds
    // its colon.
    bool quoted = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"')) quoted = !quoted;
        else if (ch == QLatin1Char(':') && !quoted) return true;
    }
    return false;
}

bool isComponentName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9-]+$"));
    return re.match(name).hasMatch();
}

// A component as read: its properties as their content lines, its components.
struct Component {
    QString name;  // upper case
    QStringList properties;
    std::vector<Component> children;
};

// Deeper nesting is not iCalendar another program writes; such a text is not read past it.
constexpr size_t maxComponentDepth = 32;

// The components of a text whose BEGIN and END lines pair up by name. What
// does not parse is left out: a component that never ends (also one that an
// enclosing component's END cuts off), with all it holds; an END without its
// BEGIN; a line that is no content line; a property outside every component.
std::vector<Component> parseComponents(const QByteArray& text)
{
    // "open" is the stack of components begun but not ended, the innermost last. Only an END line
    // moves one from there to its parent or to "top", so whatever is still open when the loop
    // stops is lost.
    std::vector<Component> top, open;
    for (const QString& line : unfoldedLines(text)) {
        if (!isContentLine(line)) continue;
        const ContentLine c = parseLine(line);
        const QString value = c.value.trimmed().toUpper();
        if (c.name == QLatin1String("BEGIN")) {
            if (open.size() == maxComponentDepth) break;
            open.push_back(Component{value, {}, {}});
            continue;
        }
        if (c.name == QLatin1String("END")) {
            // The search runs from the innermost component outwards, so that an END closes the
            // nearest one of its name.
            auto match = std::find_if(open.rbegin(), open.rend(), [&](const Component& o) { return o.name == value; });
            if (match == open.rend()) continue;
            // base() of a reverse iterator points one past the match, so the match itself stays as
            // the last element. With VCALENDAR, VEVENT and VALARM open, END:VEVENT erases VALARM
            // and leaves VEVENT at the back.
            open.erase(match.base(), open.end());  // those inside it never ended
            Component done = std::move(open.back());
            open.pop_back();
            // The component must be off the stack by now, since open.back() has to be its parent.
            // One with an unusable name is dropped together with all it holds.
            if (isComponentName(done.name)) (open.empty() ? top : open.back().children).push_back(std::move(done));
            continue;
        }
        if (!open.empty()) open.back().properties << line;
    }
    return top;
}

// A component another program wrote, as it was read; an event or a calendar
// inside it is left out, so that the file's first event stays ours.
void addComponent(QByteArray& out, const Component& c)
{
    // The filter below looks at the children only: a VEVENT passed in directly is written, which
    // is how the further events of a calendar are kept.
    appendFolded(out, QStringLiteral("BEGIN:") + c.name);
    for (const QString& line : c.properties) appendFolded(out, line);
    for (const Component& child : c.children)
        if (child.name != QLatin1String("VEVENT") && child.name != QLatin1String("VCALENDAR")) addComponent(out, child);
    appendFolded(out, QStringLiteral("END:") + c.name);
}

// The minutes before the start: "-P1DT2H30M" gives 1440 + 120 + 30 = 1590. A part that is absent
// captures an empty text and counts as 0. A trigger without the minus sign, one in weeks or a
// fixed time gives none.
std::optional<int64_t> parseTrigger(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^-P(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+)S)?)?$"));
    const QRegularExpressionMatch m = re.match(value.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).toLongLong() * 1440 + m.captured(2).toLongLong() * 60 + m.captured(3).toLongLong();
}
} // namespace

// Dropping the carriage return turns a CRLF in the text into a single "\n" escape. No raw line
// break is left, which would otherwise end the content line early.
QString icsEscape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case ';': out += QLatin1String("\\;"); break;
        case ',': out += QLatin1String("\\,"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': break;
        default: out += ch;
        }
    }
    return out;
}

// Works in one pass, because replacing one escape after another would misread an escaped backslash
// followed by "n" as a line break. An unknown escape yields the character after the backslash, and
// a lone backslash at the very end is kept.
QString icsUnescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != QLatin1Char('\\') || i + 1 == text.size()) {
            out += ch;
            continue;
        }
        const QChar next = text.at(++i);
        out += (next == QLatin1Char('n') || next == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : next;
    }
    return out;
}

// The text is built anew each time rather than patched. With an empty previous text the tree is
// empty too, and the result is a calendar holding just this event.
QByteArray icsEventText(const CalendarEvent& e, const QByteArray& previous, const QDateTime& stamp)
{
    // What another program keeps in the calendar object and in the event; a
    // file that holds no calendar object but components all the same (a bare
    // VEVENT) is read as the calendar's contents.
    const std::vector<Component> top = parseComponents(previous);
    Component calendar;
    bool haveCalendar = false;
    for (const Component& c : top)
        if (c.name == QLatin1String("VCALENDAR")) {
            calendar = c;
            haveCalendar = true;
            break;
        }
    if (!haveCalendar) calendar.children = top;
    // This iterator marks the place of our event and the source of its foreign properties, so
    // calendar.children must not change from here on.
    const auto event = std::find_if(calendar.children.begin(), calendar.children.end(),
                                    [](const Component& c) { return c.name == QLatin1String("VEVENT"); });

    QByteArray out;
    auto add = [&out](const QString& line) { appendFolded(out, line); };
    auto addOurEvent = [&] {
        add(QStringLiteral("BEGIN:VEVENT"));
        add(QStringLiteral("UID:") + e.id);
        add(QStringLiteral("DTSTAMP:") + utcText(stamp));
        add(QStringLiteral("LAST-MODIFIED:") + utcText(stamp));
        if (e.allDay) {
            const QDate first = e.start.date();
            // An end that is missing or lies before the start makes it an event of one day.
            const QDate last = std::max(first, e.end.isValid() ? e.end.date() : first);
            add(QStringLiteral("DTSTART;VALUE=DATE:") + first.toString(QStringLiteral("yyyyMMdd")));
            // DTEND names the first day after the event: one lasting from 3 to 5 May is written
            // with 6 May. parseIcsEvent takes that day off again.
            add(QStringLiteral("DTEND;VALUE=DATE:") + last.addDays(1).toString(QStringLiteral("yyyyMMdd")));
        } else {
            add(QStringLiteral("DTSTART:") + utcText(e.start));
            // A missing or earlier end is written as the start, so DTEND never precedes DTSTART.
            add(QStringLiteral("DTEND:") + utcText(e.end.isValid() && e.end >= e.start ? e.end : e.start));
        }
        add(QStringLiteral("SUMMARY:") + icsEscape(e.title));
        if (!e.notes.isEmpty()) add(QStringLiteral("DESCRIPTION:") + icsEscape(e.notes));
        if (!e.location.isEmpty()) add(QStringLiteral("LOCATION:") + icsEscape(e.location));
        if (event != calendar.children.end()) {
            for (const QString& line : event->properties)
                if (!isOurProperty(parseLine(line).name)) add(line);
            // The event's alarms are replaced by ours.
            for (const Component& c : event->children)
                if (c.name != QLatin1String("VALARM")) addComponent(out, c);
        }
        // An alarm of 0 minutes is written like no alarm at all, and so reads back as none.
        if (e.alarmMinutes && *e.alarmMinutes != 0) {
            add(QStringLiteral("BEGIN:VALARM"));
            add(QStringLiteral("ACTION:DISPLAY"));
            add(QStringLiteral("DESCRIPTION:") + icsEscape(e.title));
            add(QStringLiteral("TRIGGER:-PT%1M").arg(*e.alarmMinutes));
            add(QStringLiteral("END:VALARM"));
        }
        add(QStringLiteral("END:VEVENT"));
    };

    add(QStringLiteral("BEGIN:VCALENDAR"));
    add(QStringLiteral("VERSION:2.0"));
    add(QStringLiteral("PRODID:-//Tavolin2//Erinnerungen//DE"));
    // Other calendar properties are kept, but these two were written just above and would
    // otherwise stand there twice.
    for (const QString& line : calendar.properties) {
        const QString name = parseLine(line).name;
        if (name != QLatin1String("VERSION") && name != QLatin1String("PRODID")) add(line);
    }
    // Ours stands where the file's event stood, before any other event, so
    // that it is the file's first one.
    for (auto c = calendar.children.begin(); c != calendar.children.end(); ++c) {
        if (c == event) addOurEvent();
        else if (c->name != QLatin1String("VCALENDAR")) addComponent(out, *c);
    }
    // Without an earlier event ours comes last, after any other components such as time zones.
    if (event == calendar.children.end()) addOurEvent();
    add(QStringLiteral("END:VCALENDAR"));
    return out;
}

// Lines are not checked with isContentLine here, and an event whose END is missing still counts
// with the fields read so far.
std::optional<CalendarEvent> parseIcsEvent(const QByteArray& text)
{
    CalendarEvent e;
    int depth = 0, eventDepth = 0;
    bool inAlarm = false, endDateOnly = false, haveEnd = false;
    for (const QString& line : unfoldedLines(text)) {
        const ContentLine c = parseLine(line);
        const QString value = c.value.trimmed().toUpper();
        if (c.name == QLatin1String("BEGIN")) {
            ++depth;
            // eventDepth stays 0 until the first VEVENT. In a usual file VCALENDAR has depth 1,
            // the event 2 and its alarm 3; an alarm nested any deeper is not taken for the event's
            // own.
            if (value == QLatin1String("VEVENT") && !eventDepth) eventDepth = depth;
            else if (value == QLatin1String("VALARM") && eventDepth && depth == eventDepth + 1) inAlarm = true;
            continue;
        }
        if (c.name == QLatin1String("END")) {
            if (eventDepth && depth == eventDepth) break;  // the first event is the file's
            if (inAlarm && depth == eventDepth + 1) inAlarm = false;
            --depth;
            continue;
        }
        if (!eventDepth) continue;
        if (inAlarm) {
            // The first trigger that parses wins; one that does not leaves the field empty, so a
            // later alarm can still fill it.
            if (c.name == QLatin1String("TRIGGER") && !e.alarmMinutes) e.alarmMinutes = parseTrigger(c.value);
            continue;
        }
        // Skips properties of components nested in the event, whose UID or DESCRIPTION would
        // otherwise overwrite the event's.
        if (depth != eventDepth) continue;
        bool dateOnly = false;
        if (c.name == QLatin1String("UID")) e.id = c.value.trimmed();
        else if (c.name == QLatin1String("SUMMARY")) e.title = icsUnescape(c.value);
        else if (c.name == QLatin1String("DESCRIPTION")) e.notes = icsUnescape(c.value);
        else if (c.name == QLatin1String("LOCATION")) e.location = icsUnescape(c.value);
        else if (c.name == QLatin1String("DTSTART")) {
            if (std::optional<QDateTime> t = parseTime(c, &dateOnly)) {
                e.start = *t;
                e.allDay = dateOnly;
            }
        } else if (c.name == QLatin1String("DTEND")) {
            if (std::optional<QDateTime> t = parseTime(c, &dateOnly)) {
                e.end = *t;
                endDateOnly = dateOnly;
                haveEnd = true;
            }
        }
    }
    // An event without an identifier or a readable start is refused; all other fields may be
    // missing.
    if (e.id.isEmpty() || !e.start.isValid()) return std::nullopt;
    if (!haveEnd) e.end = e.start;
    else if (e.allDay && endDateOnly && e.end.date() > e.start.date()) e.end = QDateTime(e.end.date().addDays(-1), QTime(0, 0));
    return e;
}
