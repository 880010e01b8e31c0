/*
 * Finds the titles and contents to show for a person's addresses and prepares new contact entries.
 * Index 0 is the billing address, 1 the delivery address, and higher ones are contact persons. An
 * address above 0 can stand for another person's main address through a customer number, which
 * both addressMenuTitle and shownAddress follow.
 */
#include "contacts/edit/EditAddresses.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"

#include <algorithm>

QString addressMenuTitle(const Persons& pers, const Dict& person, int64_t index)
{
    Dict source = person;
    int64_t at = index;
    // The billing address is never borrowed. When the number leads to no person, the person's own
    // address is used.
    if (index > 0) {
        const QString alt = persAdrString(person, KEY("PersAltKdNr"), index);
        if (std::optional<Dict> other = pers4KdNr(pers, alt)) {
            source = *other;
            at = 0;
        }
    }
    const QString name = persAdrString(source, KEY("Name"), at);
    if (!name.isEmpty()) return name;
    if (index == 0) return QStringLiteral("Rechnungsadresse");
    if (index == 1) return QStringLiteral("Lieferadresse");
    // From index 2 on, a company entry goes by its second name if it has one.
    QString title = persAdrLong(source, at, KEY("IsFirma")) != 0 && !persAdrName2(source, at).isEmpty()
        ? persAdrName2Disp(source, at)
        : persAdrName1Disp(source, at);
    // Numbered by the place in the menu, even if the address is borrowed: "Ansprechpartner 2" at
    // index 2.
    if (title.isEmpty()) title = fmt(QStringLiteral("Ansprechpartner %ld"), index);
    return title;
}

QStringList addressMenuTitles(const Persons& pers, const Dict& person)
{
    QStringList out;
    for (int i = 0; i < persAdrCount(person); ++i) out << addressMenuTitle(pers, person, i);
    return out;
}

// The number comes from the caller, whereas addressMenuTitle reads it from the record. borrowed
// becomes true only if the other person and their address 0 are both found; an index without an
// address gives an empty Dict.
Dict shownAddress(const Persons& pers, const Dict& person, int64_t index, const QString& altKdNr, bool* borrowed)
{
    if (borrowed) *borrowed = false;
    if (index > 0 && !altKdNr.isEmpty())
        if (std::optional<Dict> other = pers4KdNr(pers, altKdNr))
            if (std::optional<Dict> a = persAdr(*other, 0)) {
                if (borrowed) *borrowed = true;
                return *a;
            }
    return persAdr(person, index).value_or(Dict());
}

int64_t appendContactPerson(Dict& person)
{
    Value* v = person.find(KEY("PersAdrArray"));
    if (!v || !v->isArray()) {
        person.set(KEY("PersAdrArray"), Value(Array()));
        // Looked up again, as v was null or pointed to the value just replaced.
        v = person.find(KEY("PersAdrArray"));
    }
    Array addresses = v->toArray();
    // Links 1, 4 and 2 give the new contact 5; gaps are not filled. With no entries it gets 1.
    int64_t highest = 0;
    for (const Value& a : addresses)
        if (a.isDict()) highest = std::max(highest, dicLong(a.toDict(), KEY("Link")));
    Dict contact;
    dicSetLong(contact, KEY("Link"), highest + 1);
    dicSetBool(contact, KEY("IsFirma"), prefBool(KEY("DefaultFirma"), false));
    addresses.append(Value(contact));
    return addresses.size() - 1;
}
