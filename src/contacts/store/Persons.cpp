/*
 * Holds the four lists of a company's persons file and gives the rest of the program one current
 * set of them. adopt hands the root dictionary and its arrays to the stores, and fillEmptyLists
 * may then add defaults to lists that are still empty. persons() answers the set given to
 * setPersons, or a permanent empty one, so callers always get a valid reference.
 */
#include "contacts/store/Persons.h"

#include "framework/store/SideWork.h"
#include "contacts/store/PersonDefaults.h"
#include "core/access/RecordAccess.h"

namespace {
Persons* current = nullptr;

// With sync a list also gets the delete flag and the sync order; the salutations go without both.
void setUpList(DictStore& s, const QString& flag, bool sync)
{
    s.setChangeFlag(flag);
    s.setSetDeleteFlag(sync);
    s.setSyncOrder(sync);
}
} // namespace

Persons::Persons()
    : groups_(QStringLiteral("Personengruppe")), zahlarten_(QStringLiteral("Zahlart")),
      anreden_(QStringLiteral("AnredeBox"))
{
    setUpList(groups_, QStringLiteral("PersonGroupBox"), true);
    setUpList(zahlarten_, QStringLiteral("ZahlartBox"), true);
    setUpList(anreden_, QStringLiteral("AnredeBox"), false);
    adopt(Dict());
}

void Persons::adopt(Dict root, PreparedSide* persons)
{
    root_ = root;
    for (RecordStore* s : std::initializer_list<RecordStore*>{&persons_, &groups_, &zahlarten_, &anreden_})
        s->setRoot(root_);
    persons_.setData(dicArray(root_, KEY("PersonenArray")), persons);
    groups_.setData(dicArray(root_, KEY("GroupArray")));
    zahlarten_.setData(dicArray(root_, KEY("ZahlartArray")));
    anreden_.setData(dicArray(root_, KEY("AnredeArray")));
    // Reminders shown for the former records are forgotten, and the held records let go.
    reminder_ = PersonReminder();
}

bool Persons::fillEmptyLists()
{
    bool filled = false;
    if (anreden_.count() == 0) {
        // The Array shares its contents with the store, so appending fills the store's own list;
        // reset() then lets the store take note of records added behind its back.
        Array a = anreden_.data();
        for (const Value& v : defaultAnreden()) a.append(v);
        anreden_.reset();
        anreden_.setListChanged(true);
        filled = true;
    }
    if (zahlarten_.count() == 0) {
        // Every record of a list has its Link, the default payment methods too.
        Array a = zahlarten_.data();
        for (const Value& v : defaultZahlarten()) {
            Dict d = v.toDict();
            dicSetLong(d, KEY("Link"), zahlarten_.nextLink());
            a.append(Value(d));
        }
        zahlarten_.reset();
        zahlarten_.setListChanged(true);
        filled = true;
    }
    if (groups_.count() == 0) {
        Array a = groups_.data();
        for (const Value& v : defaultPersonGroups()) a.append(v);
        groups_.reset();
        groups_.setListChanged(true);
        filled = true;
    }
    return filled;
}

std::optional<Dict> Persons::personenDefault() const
{
    const Value* v = root_.find(KEY("PersonenDefault"));
    if (!v || !v->isDict()) return std::nullopt;
    return v->toDict();
}

QString Persons::sortKey() const { return dicString(root_, KEY("SortKey")); }
bool Persons::sortAscending() const { return dicBool(root_, KEY("SortReverse")); }

void Persons::sortByStoredKey(bool fullBirthday)
{
    // A false "SortReverse" sorts descending, and an empty key sorts by Link.
    persons_.sortPersons(sortKey(), sortAscending(), groups_.data(), fullBirthday);
}

Persons& persons()
{
    // Made at the first call and never deleted, so references to it stay valid until the program
    // ends.
    static Persons* empty = new Persons;
    return current ? *current : *empty;
}

// Only the pointer is kept: the caller still owns the set and must pass nullptr or another set
// before destroying it.
void setPersons(Persons* p) { current = p; }

void preparePersonsBeside()
{
    // The persons of the moment at every slice: a company start gives them new records.
    SideWork::instance().add([](int64_t deadline) { return persons().store().prepareSlice(deadline); });
}
