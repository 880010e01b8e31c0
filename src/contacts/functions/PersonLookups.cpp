#include "contacts/functions/PersonLookups.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "core/text/SearchKey.h"

namespace {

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
    if (index) *index = i;
    if (v.isDict()) return v.toDict();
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
    const Dict* best = nullptr;
    int bestPlace = -1;
    for (const Dict& d : candidates) {
        if (excluded && d.sameAs(*excluded)) continue;
        if (dicBool(d, KEY("Deleted"))) continue;
        if (QString::compare(dicString(d, KEY("Nr")), nr, Qt::CaseInsensitive) != 0) continue;
        const int place = store.indexOfRecord(d);
        if (place > bestPlace) {
            bestPlace = place;
            best = &d;
        }
    }
    if (!best) return std::nullopt;
    return *best;
}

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
    if (i >= 0) return methods.dict(i);
    for (int k = 0; k < methods.count(); ++k)
        if (!methods.isDeleted(k)) return methods.dict(k);
    return std::nullopt;
}

std::optional<Dict> findShopPerson(const Persons& pers, const QString& name, const QString& street,
                                   const QString& email, const QString& shopNr, const Dict* excluded)
{
    if (name.isEmpty() && email.isEmpty()) return std::nullopt;
    const QString nameKey = shopKey(name);
    const QString mailKey = shopKey(email);
    const QString streetKey = shopKey(street);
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
        const QString ownName = shopKey(persAdrName1Disp(d, 0));
        if (!ownName.isEmpty() && ownName == nameKey
            && (street.isEmpty() || shopKey(persAdrString(d, KEY("Strasse"), 0)) == streetKey))
            return d;
    }
    return std::nullopt;
}
