/*
 * Turns records into indented, tagged text by walking each one recursively. dump empties the text,
 * then hands each record to convertNode, which calls itself for the contents of dictionaries and
 * arrays and writes other values as single lines. The walk appends through makeLine to text_ at
 * the depth held in indent_, so both members are shared by the whole recursion. The virtual skip
 * and replace let a subclass change the result without rewriting the walk.
 */
#include "framework/list/RecordDump.h"

#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/DateText.h"

#include <QStringList>

namespace {
QString indexSetText(const IndexSet& s)
{
    QStringList parts;
    // A run is written by its first and last index: first 4 and count 3 give "4-6", a count of 1
    // just "4".
    for (const IndexRange& r : s.ranges())
        parts << (r.count == 1 ? QString::number(r.first)
                               : QStringLiteral("%1-%2").arg(r.first).arg(r.first + r.count - 1));
    return QStringLiteral("(%1)").arg(parts.join(QStringLiteral(", ")));
}

std::function<QString(int64_t)>& articleTypeNames()
{
    // Built on the first call, so a name function can be set even while other statics are still
    // being initialised.
    static std::function<QString(int64_t)> names;
    return names;
}

QString colorText(const Color& c)
{
    return QStringLiteral("RGBA %1 %2 %3 %4").arg(c.red).arg(c.green).arg(c.blue).arg(c.alpha);
}
} // namespace

void setArticleTypeNames(std::function<QString(int64_t)> names) { articleTypeNames() = std::move(names); }

QString RecordDump::dump(const std::vector<Dict>& records, const QString& tag)
{
    text_.clear();
    for (const Dict& r : records) {
        indent_ = 0;
        convertNode(Value(r), tag);
        text_ += QString(142, QLatin1Char('*')) + QLatin1Char('\n');
    }
    return text_;
}

void RecordDump::makeLine(const QString& line)
{
    text_ += QString(4 * indent_, QLatin1Char(' '));
    text_ += line;
}

bool RecordDump::skip(Key) { return false; }

QString RecordDump::replace(const QString& tag) { return tag; }

void RecordDump::convertNode(const Value& value, const QString& tag)
{
    switch (value.type()) {
    case ValueType::Dict: {
        // The blank line is indented as well: one level down it is four blanks and a line break.
        makeLine(QStringLiteral("\n"));
        makeLine(fmt(QStringLiteral("<Dic %@>\n"), tag));
        ++indent_;
        const Dict d = value.toDict();
        for (Key k : d.sortedKeys())
            if (!skip(k)) convertNode(d.value(k), k.text());
        --indent_;
        makeLine(fmt(QStringLiteral("</Dic %@>\n\n"), tag));
        return;
    }
    case ValueType::Array:
        makeLine(QStringLiteral("\n"));
        makeLine(fmt(QStringLiteral("<Array %@>\n"), tag));
        ++indent_;
        // Elements carry the array's own tag, since they have no key.
        for (const Value& v : value.toArray()) convertNode(v, tag);
        --indent_;
        makeLine(fmt(QStringLiteral("</Array %@>\n\n"), tag));
        return;
    default: break;
    }
    // Only single values are renamed; the dictionaries and arrays above keep their tag.
    const QString t = replace(tag);
    auto line = [&](const QString& content) { makeLine(fmt(QStringLiteral("<%@>%@</%@>\n"), t, content, t)); };
    switch (value.type()) {
    case ValueType::Text: line(value.toText()); break;
    case ValueType::RichText: line(value.toRichText().text()); break;
    case ValueType::Bool:
    case ValueType::Int32:
    case ValueType::Int64:
        // The test uses tag, not t, so a subclass that renames the field still gets the name
        // lookup.
        if (tag == QLatin1String("FormArtklType") && articleTypeNames()) line(articleTypeNames()(value.toInt64()));
        else line(QString::number(value.toInt64()));
        break;
    case ValueType::Double: line(QString::number(value.toDouble(), 'g', 15)); break;
    case ValueType::Date:
        makeLine(fmt(QStringLiteral("<%@>%@ %@</%@>\n"), t, dateText(value.toDate(), 1), timeText(value.toDate(), 1), t));
        break;
    case ValueType::IndexSet: line(indexSetText(value.toIndexSet())); break;
    case ValueType::Color: line(colorText(value.toColor())); break;
    default:
        if (g.master) errBox(fmt(QStringLiteral("convertNode: %@-Class fehlt"), QString::fromLatin1(Value::typeName(value.type()))));
        break;
    }
}
