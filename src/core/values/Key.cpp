#include "core/values/Key.h"

#include <QHash>
#include <mutex>

namespace {
struct InternTable {
    std::mutex mutex;
    QHash<QString, const QString*> table;
};

InternTable& internTable()
{
    static InternTable* t = new InternTable;  // lives for the whole program
    return *t;
}

const QString* emptyKeyText()
{
    static const QString* e = new QString;
    return e;
}
} // namespace

const QString* Key::intern(const QString& text)
{
    if (text.isEmpty())
        return emptyKeyText();
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    auto it = t.table.constFind(text);
    if (it != t.table.constEnd())
        return it.value();
    const QString* stored = new QString(text);
    t.table.insert(*stored, stored);
    return stored;
}

Key::Key() : text_(emptyKeyText()) {}
Key::Key(const char* utf8) : text_(intern(QString::fromUtf8(utf8))) {}
Key::Key(const QString& text) : text_(intern(text)) {}
Key::Key(QLatin1StringView text) : text_(intern(QString(text))) {}

int Key::internedCount()
{
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    return int(t.table.size());
}
