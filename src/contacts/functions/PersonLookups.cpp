/*
 * Finds persons by Link, customer number or shop data. The shop search exists twice with the same
 * rules: findShopPerson scans the list from its end, and ShopPersonIndex answers from hash maps of
 * list positions, so a changed rule must be changed in both. The index takes in appended persons
 * by itself before a search. A change to a person already entered reaches it through refresh(),
 * and shifted positions need reset().
 */
#include "contacts/functions/PersonLookups.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/SearchKey.h"

#include <algorithm>

namespace {

// Replacing after the upper-casing makes "Hauptstrasse" and "Hauptstr" both "HAUPTSTR". Names and
// mail addresses pass through it too, which works because both sides of a comparison do.
QString shopKey(const QString& text)
{
    QString k = upperTransliterate(text);
    k.replace(QLatin1String("STRASSE"), QLatin1String("STR"));
    return k;
}
} // namespace

std::optional<Dict> pers4Link(Persons& pers, Link link, bool warn, int64_t documentNr, int* index)
{
    int i = -1;
    Value v = pers.store().dic4sortLink(link, &i);
    // The position is handed out before the result is checked, so a caller also gets a value when
    // no person is found.
    if (index) *index = i;
    if (v.isDict()) return v.toDict();
    // The answer "Nicht mehr melden" is kept in the Persons object and silences later warnings of
    // all callers that use it. A document number of 0 or more chooses the text that names the
    // document.
    if (warn && !pers.missingPersonSilenced) {
        const QString text = documentNr >= 0
            ? fmt(QStringLiteral("Person aus Fakturierungssatz %ld|ist nicht mehr in der Personenliste"), documentNr)
            : QStringLiteral("|Person ist nicht in der Personenliste");
        if (askBox(text, QStringLiteral("Nicht mehr melden"), QString(), QStringLiteral("OK")) == BoxAnswer::First)
            pers.missingPersonSilenced = true;
    }
    return std::nullopt;
}

std::optional<Dict> pers4KdNr(const Persons& pers, const QString& nr, const Dict* excluded)
{
    if (nr.isEmpty()) return std::nullopt;
    const PersonStore& store = pers.store();
    const std::vector<Dict> candidates = store.numbers().withNumber(nr);
    // Points into candidates, which must therefore stay unchanged until the result is copied on
    // return.
    const Dict* best = nullptr;
    int bestPlace = -1;
    for (const Dict& d : candidates) {
        if (excluded && d.sameAs(*excluded)) continue;
        if (dicBool(d, KEY("Deleted"))) continue;
        // Each candidate is checked again against the number in its record, ignoring case.
        if (QString::compare(dicString(d, KEY("Nr")), nr, Qt::CaseInsensitive) != 0) continue;
        const int place = store.indexOfRecord(d);
        // Among several persons with the number the last in the list wins: of places 3 and 9 it is
        // 9. A negative place can't win, as bestPlace starts at -1.
        if (place > bestPlace) {
            bestPlace = place;
            best = &d;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

// Result and idx belong together: when another customer is found, idx becomes 0 and must be used
// with the returned person. An index out of range also becomes 0. Only one step is followed, as
// the other customer is read at its invoice address.
Dict resolvePersAltKdNr(const Persons& pers, const Dict& person, int64_t& idx)
{
    if (idx < 0 || idx >= persAdrCount(person)) idx = 0;
    if (idx == 0) return person;
    const QString alt = persAdrString(person, KEY("PersAltKdNr"), idx);
    if (alt.isEmpty()) return person;
    std::optional<Dict> other = pers4KdNr(pers, alt);
    if (!other) return person;
    idx = 0;
    return *other;
}

std::optional<Dict> zahlart4Link(const Persons& pers, Link link)
{
    const DictStore& methods = pers.zahlarten();
    const int i = methods.indexOfLink(link);
    // An unknown Link falls back to the first entry not deleted; none is answered only when there
    // is no such entry.
    if (i >= 0) return methods.dict(i);
    for (int k = 0; k < methods.count(); ++k)
        if (!methods.isDeleted(k)) return methods.dict(k);
    return std::nullopt;
}

// Scans from the end, so the last person in the list that meets any one rule is taken, even if an
// earlier one would match by a stronger rule.
std::optional<Dict> findShopPerson(const Persons& pers, const QString& name, const QString& street,
                                   const QString& email, const QString& shopNr, const Dict* excluded)
{
    // A shop number or a street alone starts no search.
    if (name.isEmpty() && email.isEmpty()) return std::nullopt;
    const QString nameKey = shopKey(name);
    const QString mailKey = shopKey(email);
    const QString streetKey = shopKey(street);
    // "0" and "-1" count as no shop number, or persons carrying these values would match each
    // other.
    const bool useShop = !shopNr.isEmpty() && shopNr != QLatin1String("0") && shopNr != QLatin1String("-1");
    const PersonStore& store = pers.store();
    for (int i = store.count() - 1; i >= 0; --i) {
        const Dict d = store.dict(i);
        if (dicBool(d, KEY("Deleted")) || (excluded && d.sameAs(*excluded))) continue;
        if (useShop) {
            const QString own = dicString(d, KEY("ShopKdNr"));
            if (!own.isEmpty() && own == shopNr) return d;
        }
        if (!mailKey.isEmpty()) {
            const QString own = shopKey(persAdrString(d, KEY("E-Mail"), 0));
            if (!own.isEmpty() && own == mailKey) return d;
        }
        // An empty name never matches, and without a given street the name alone decides.
        const QString ownName = shopKey(persAdrName1Disp(d, 0));
        if (!ownName.isEmpty() && ownName == nameKey
            && (street.isEmpty() || shopKey(persAdrString(d, KEY("Strasse"), 0)) == streetKey))
            return d;
    }
    return std::nullopt;
}

QString shopSearchKey(const QString& text) { return shopKey(text); }

// With no entries left, the next catchUp() enters the whole list again.
void ShopPersonIndex::reset()
{
    entries_.clear();
    byShopNr_.clear();
    byMail_.clear();
    byName_.clear();
}

void ShopPersonIndex::enter(int index)
{
    const Dict d = pers_.store().dict(index);
    Entry& e = entries_[size_t(index)];
    // A deleted person keeps its empty entry with listed unset, so that positions in entries_ stay
    // equal to those in the store.
    e = Entry();
    if (dicBool(d, KEY("Deleted"))) return;
    e.listed = true;
    e.shopNr = dicString(d, KEY("ShopKdNr"));
    e.mail = shopKey(persAdrString(d, KEY("E-Mail"), 0));
    e.name = shopKey(persAdrName1Disp(d, 0));
    e.street = shopKey(persAdrString(d, KEY("Strasse"), 0));
    auto add = [index](QHash<QString, std::vector<int>>& map, const QString& key) {
        if (key.isEmpty()) return;
        std::vector<int>& places = map[key];
        // Keeps the places ascending, so that back() is the last person in the list: 4 goes into
        // {2, 7} as {2, 4, 7}.
        places.insert(std::lower_bound(places.begin(), places.end(), index), index);
    };
    add(byShopNr_, e.shopNr);
    add(byMail_, e.mail);
    add(byName_, e.name);
}

// Uses the keys remembered in the entry, not the record, which may already hold new values;
// otherwise the old places would stay in the maps.
void ShopPersonIndex::leave(int index)
{
    const Entry& e = entries_[size_t(index)];
    if (!e.listed) return;
    auto drop = [index](QHash<QString, std::vector<int>>& map, const QString& key) {
        auto it = map.find(key);
        if (it == map.end()) return;
        std::vector<int>& places = *it;
        places.erase(std::remove(places.begin(), places.end(), index), places.end());
        if (places.empty()) map.erase(it);
    };
    drop(byShopNr_, e.shopNr);
    drop(byMail_, e.mail);
    drop(byName_, e.name);
}

void ShopPersonIndex::catchUp()
{
    const int count = pers_.store().count();
    // Fewer persons than entries means that remembered positions no longer hold, so everything is
    // built anew.
    if (size_t(count) < entries_.size()) reset();
    for (int i = int(entries_.size()); i < count; ++i) {
        entries_.emplace_back();
        enter(i);
    }
}

void ShopPersonIndex::refresh(int index)
{
    // Makes sure the entry exists first. A person just appended is entered here and then once more
    // below, which leaves one place per key.
    catchUp();
    if (index < 0 || size_t(index) >= entries_.size()) return;
    leave(index);
    enter(index);
}

std::optional<Dict> ShopPersonIndex::find(const QString& name, const QString& street, const QString& email,
                                          const QString& shopNr, int* index)
{
    if (index) *index = -1;
    if (name.isEmpty() && email.isEmpty()) return std::nullopt;
    catchUp();
    // The newest person any of the three rules takes, as the scan from the end finds it.
    int best = -1;
    const bool useShop = !shopNr.isEmpty() && shopNr != QLatin1String("0") && shopNr != QLatin1String("-1");
    // The shop number is looked up as given, without shopKey, just as it was entered.
    if (useShop)
        if (auto it = byShopNr_.constFind(shopNr); it != byShopNr_.constEnd()) best = std::max(best, it->back());
    if (const QString mailKey = shopKey(email); !mailKey.isEmpty())
        if (auto it = byMail_.constFind(mailKey); it != byMail_.constEnd()) best = std::max(best, it->back());
    if (const QString nameKey = shopKey(name); !nameKey.isEmpty()) {
        if (auto it = byName_.constFind(nameKey); it != byName_.constEnd()) {
            const QString streetKey = shopKey(street);
            // Goes from the last place down and stops at the best found so far: with places {2, 5,
            // 9} and best 5 only 9 is examined.
            for (auto k = it->rbegin(); k != it->rend() && *k > best; ++k) {
                if (street.isEmpty() || entries_[size_t(*k)].street == streetKey) {
                    best = *k;
                    break;
                }
            }
        }
    }
    if (best < 0) return std::nullopt;
    if (index) *index = best;
    return pers_.store().dict(best);
}
