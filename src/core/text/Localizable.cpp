#include "core/text/Localizable.h"

#include <QFile>
#include <QHash>
#include <QtGlobal>

static void initCoreResources() { Q_INIT_RESOURCE(core); }

namespace {
QHash<QString, QString>& table()
{
    static QHash<QString, QString> t;
    static bool loaded = false;
    if (!loaded) {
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
            out += e == 'n' ? QChar('\n') : e == 't' ? QChar('\t') : e;
        } else {
            out += c;
        }
    }
    return false;
}
} // namespace

int loadLocalizableTable(const QString& content)
{
    auto& t = table();
    int count = 0;
    qsizetype i = 0;
    const qsizetype n = content.size();
    while (i < n) {
        while (i < n && content[i].isSpace()) ++i;
        if (i + 1 < n && content[i] == '/' && content[i + 1] == '/') {
            while (i < n && content[i] != '\n') ++i;
            continue;
        }
        QString key, text;
        if (!readQuoted(content, i, key)) {
            while (i < n && content[i] != '\n') ++i;
            continue;
        }
        while (i < n && content[i].isSpace()) ++i;
        if (i < n && content[i] == '=') ++i;
        while (i < n && content[i].isSpace()) ++i;
        if (readQuoted(content, i, text)) {
            t.insert(key, text);
            ++count;
        }
        while (i < n && content[i] != '\n') ++i;
    }
    return count;
}

QString loc(const QString& key)
{
    const auto& t = table();
    auto it = t.constFind(key);
    return it == t.constEnd() ? key : it.value();
}
