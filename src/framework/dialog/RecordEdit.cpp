/*
 * Lets a dialog edit a copy of a record and brings the copy back without silently overwriting
 * newer data. Working copy against original shows the user's edits; the record as it is now
 * against original shows changes from elsewhere. store() weighs both before writeData touches the
 * record. A record in a store is looked up by its Link at each access, as its index may move.
 */
#include "framework/dialog/RecordEdit.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "framework/store/RecordStore.h"
#include "framework/store/WorkingKeys.h"

namespace {
// Keys that belong to the record's life in the program, not to what a dialog
// edits: the working keys, the sync bookkeeping and the change stamp.
bool isLifeKey(Key k)
{
    // sameData and writeData both ask this: a key named here neither counts as an edit nor is
    // overwritten or removed on storing.
    return isTransientKey(k) || k == KEY("WasRemind") || k == KEY("ChangeTime") || k == KEY("ChangeSet")
        || k == KEY("SyncArray");
}

bool isEmptyArray(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    return v && v->isArray() && v->toArray().isEmpty();
}
} // namespace

void RecordEdit::clear()
{
    has_ = false;
    store_ = nullptr;
    link_ = 0;
    fixed_ = Dict();
    working_ = Dict();
    original_ = Dict();
}

bool RecordEdit::begin(RecordStore& store, Link link)
{
    clear();
    const int i = store.indexOfLink(link);
    if (i < 0) return false;
    has_ = true;
    store_ = &store;
    link_ = link;
    const Dict record = store.dict(i);
    // Two separate deep copies: the dialog writes into the first, and edited() needs the second
    // unchanged.
    working_ = record.deepCopy();
    original_ = record.deepCopy();
    return true;
}

void RecordEdit::beginDict(const Dict& target)
{
    clear();
    has_ = true;
    // With no store set, target() answers this dictionary and targetIndex() stays -1.
    fixed_ = target;
    working_ = target.deepCopy();
    original_ = target.deepCopy();
}

int RecordEdit::targetIndex() const { return store_ ? store_->indexOfLink(link_) : -1; }

Value RecordEdit::target() const
{
    if (!has_) return Value();
    if (!store_) return Value(fixed_);
    const int i = targetIndex();
    return i < 0 ? Value() : Value(store_->dict(i));
}

bool RecordEdit::edited() const { return has_ && !sameData(working_, original_); }

bool RecordEdit::changedUnderneath() const
{
    const Value t = target();
    // A record that is gone gives false here; store() handles that case by itself.
    return t.isDict() && !sameData(t.toDict(), original_);
}

bool RecordEdit::sameData(const Dict& a, const Dict& b)
{
    // Both sides are sorted by key; walk them together, skipping the life keys.
    auto i = a.begin(), j = b.begin();
    for (;;) {
        while (i != a.end() && isLifeKey(i->key)) ++i;
        while (j != b.end() && isLifeKey(j->key)) ++j;
        // Equal only if both sides end together: {A, B} against {A} differs, {A, ChangeTime}
        // against {A} does not.
        if (i == a.end() || j == b.end()) return i == a.end() && j == b.end();
        if (!(i->key == j->key) || !(i->value == j->value)) return false;
        ++i;
        ++j;
    }
}

void RecordEdit::writeData(Dict& into, const Dict& from)
{
    // Keys the dialog removed must go from the record too; the second loop only adds and replaces.
    for (const Key k : into.keys())
        if (!isLifeKey(k) && !from.contains(k)) into.remove(k);
    for (const DictEntry& e : from)
        if (!isLifeKey(e.key)) into.set(e.key, e.value);
}

RecordEdit::Stored RecordEdit::store(const QString& nameKey)
{
    if (!has_) return Stored::Unchanged;
    const Key name = Key(nameKey.isEmpty() ? QStringLiteral("Name") : nameKey);
    const int index = targetIndex();
    const Value t = target();
    // Only a deletion since opening counts. A record that was already marked deleted when the
    // dialog opened can still be stored.
    const bool deletedNow = store_ && index >= 0 && store_->isDeleted(index) && !dicBool(original_, KEY("Deleted"));
    if (!t.isDict() || deletedNow) {
        // Without edits nothing is lost, so the user gets no message.
        if (!edited()) return Stored::Unchanged;
        errBox(fmt(loc(QStringLiteral("Der Datensatz „%@“ wurde inzwischen gelöscht. Ihre Eingaben können nicht gespeichert werden.")),
                   dicString(original_, name)));
        return Stored::Gone;
    }
    // This comes before the conflict question: an untouched dialog leaves a newer version in place
    // without asking.
    if (!edited()) return Stored::Unchanged;
    Dict record = t.toDict();
    if (!sameData(record, original_)) {
        const BoxAnswer a = askBox(
            fmt(loc(QStringLiteral("Der Datensatz „%@“ wurde geändert, während dieser Dialog offen war (zum Beispiel durch den Abgleich mit einem anderen Rechner).|Sollen Ihre Eingaben die neuere Fassung überschreiben?")),
                dicString(record, name)),
            QStringLiteral("Abbrechen"), QString(), QStringLiteral("Überschreiben"), BoxAnswer::First);
        // Any answer but "Überschreiben" writes nothing. The original stays as it was, so another
        // attempt asks again.
        if (a != BoxAnswer::Last) return Stored::KeptNewer;
    }
    writeData(record, working_);
    // The stored state becomes the new base for comparison; storing again without further edits
    // gives Unchanged.
    original_ = working_.deepCopy();
    if (store_) store_->setChanged(index);
    return Stored::Written;
}

void RecordEdit::end()
{
    // Nothing is reset here: has_ and the copies stay until clear() or the next begin.
    if (!has_) return;
    const Value t = target();
    if (t.isDict()) {
        Dict record = t.toDict();
        record.remove(KEY("OpenDialog"));
        record.remove(KEY("WasRemind"));
        if (isEmptyArray(record, KEY("AnhangArray"))) record.remove(KEY("AnhangArray"));
    }
    // The working copy stays readable: a caller may read it after the run.
    if (isEmptyArray(working_, KEY("AnhangArray"))) working_.remove(KEY("AnhangArray"));
}
