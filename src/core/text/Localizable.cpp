/*
 * Keeps one process-wide table of texts, filled from the built-in resource on first use and read
 * through loc. parseLocalizableTable checks the syntax line by line, and loadLocalizableTable
 * merges the entries it returns into the table.
 */
#include "core/text/Localizable.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtGlobal>

// Q_INIT_RESOURCE declares a function of its own and therefore has to stand outside any namespace.
static void initCoreResources() { Q_INIT_RESOURCE(core); }

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, because loadLocalizableTable calls table() again and would otherwise
        // recurse without end.
        loaded = true;
        initCoreResources();
        QFile f(QStringLiteral(":/tavolin/Localizable.strings"));
        if (f.open(QIODevice::ReadOnly))
            loadLocalizableTable(QString::fromUtf8(f.readAll()));
    }
    return t;
}

// Reads one quoted string starting at s[i] == '"'; handles \" \\ \n \t.
bool readQuoted(const QString& s, qsizetype& i, QString& out)
{
    if (i >= s.size() || s[i] != '"') return false;
    ++i;
    out.clear();
    while (i < s.size()) {
        QChar c = s[i++];
        if (c == '"') return true;
        if (c == '\\' && i < s.size()) {
            QChar e = s[i++];
            // Any other escaped character stands for itself, which covers the quote and the
            // backslash.
            out += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e;
        } else {
            out += c;
        }
    }
    return false;
}
} // namespace

std::vector<LocalizableEntry> parseLocalizableTable(const QString& content, std::vector<int>* badLines)
{
    std::vector<LocalizableEntry> out;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int no = 0; no < lines.size(); ++no) {
        const QString line = lines[no].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("//"))) continue;
        LocalizableEntry e;
        e.line = no + 1;
        qsizetype i = 0;
        bool ok = readQuoted(line, i, e.key);
        while (ok && i < line.size() && line[i].isSpace()) ++i;
        ok = ok && i < line.size() && line[i] == QLatin1Char('=');
        // Steps past the equals sign; on a bad line i moves too, but ok guards every later use of
        // it.
        ++i;
        while (ok && i < line.size() && line[i].isSpace()) ++i;
        ok = ok && readQuoted(line, i, e.text);
        while (ok && i < line.size() && line[i].isSpace()) ++i;
        ok = ok && i < line.size() && line[i] == QLatin1Char(';');
        if (ok) {
            const QString rest = line.mid(i + 1).trimmed();
            ok = rest.isEmpty() || rest.startsWith(QLatin1String("//"));
        }
        if (ok) out.push_back(std::move(e));
        else if (badLines) badLines->push_back(no + 1);
    }
    return out;
}

int loadLocalizableTable(const QString& content)
{
    auto& t = table();
    const std::vector<LocalizableEntry> entries = parseLocalizableTable(content);
    // insert replaces, so the last entry of a key wins and a table loaded later overrides the
    // built-in one. The returned count includes repeated keys.
    for (const LocalizableEntry& e : entries) t.insert(e.key, e.text);
    return int(entries.size());
}

QString loc(const QString& key)
{
    const auto& t = table();
    auto it = t.constFind(key);
    // A key without an entry is shown as its own text.
    return it == t.constEnd() ? key : it.value();
}
