/*
 * Gives each distinct text one permanent QString, whose address is the key's identity. intern()
 * and fromOutside() fill the same table under its mutex, so both return the same pointer for the
 * same text. Stored texts are never freed, which keeps the pointers held by keys valid.
 */
#include "core/values/Key.h"

#include <QHash>
#include <mutex>

namespace {
struct InternTable {
    std::mutex mutex;
    QHash<QString, const QString*> table;
    Key::OutsideShare used;
    Key::OutsideShare limits{Key::maxOutsideKeys, Key::maxOutsideChars};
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
    // The empty text stays out of the table, so the default key and a key made from an empty
    // string share one pointer, and internedCount() leaves it out.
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

std::optional<Key> Key::fromOutside(const QString& text)
{
    if (text.isEmpty()) return Key();
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    auto it = t.table.constFind(text);
    // A text already in the table costs nothing and is returned even when the share is used up.
    if (it != t.table.constEnd()) return Key(it.value());
    // With limits lowered below the characters already used, the difference is negative and a new
    // text is refused whatever its length.
    if (t.used.keys >= t.limits.keys || text.size() > t.limits.chars - t.used.chars) return std::nullopt;
    ++t.used.keys;
    t.used.chars += text.size();
    const QString* stored = new QString(text);
    t.table.insert(*stored, stored);
    return Key(stored);
}

Key::OutsideShare Key::outsideUsed()
{
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    return t.used;
}

Key::OutsideShare Key::outsideLimits()
{
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    return t.limits;
}

void Key::setOutsideLimits(OutsideShare limits)
{
    InternTable& t = internTable();
    std::lock_guard lock(t.mutex);
    t.limits = limits;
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
