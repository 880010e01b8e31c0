/*
 * Creates a person and gives it a customer number. A base record is prepared first, blank or
 * copied from a template, then added to the store; the remaining fields are set on the record the
 * store hands back. The number is given after any inherited one is removed, and the store hears of
 * the change when the record is complete.
 */
#include "contacts/store/PersonNew.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"

#include <vector>

namespace {
Dict emptyAddress() { return Dict(); }

// "ABID" and the keys of stations 2 to 16, made once.
const std::vector<Key>& addressBookIdKeys()
{
    static const std::vector<Key> keys = [] {
        std::vector<Key> k{KEY("ABID")};
        for (int n = 2; n <= 16; ++n) k.emplace_back(QStringLiteral("ABID%1").arg(n));
        return k;
    }();
    return keys;
}

// What a copy made from a template or a duplicate does not take over.
void dropTemplateLife(Dict& d)
{
    // These keys are removed from the copy itself, so d must not share its record with the
    // template. For a blank base the loop finds nothing to remove.
    for (Key k : {KEY("Deleted"), KEY("Mark"), KEY("RemindTime"), KEY("WasRemind"), KEY("SecretText"), KEY("SecretTextCrypt"),
                  KEY("ShopKdNr"), KEY("MandatId"), KEY("IcalId"), KEY("AnhangArray"), KEY("DataSize"),
                  KEY("ChangeSet"), KEY("SyncArray"), KEY("OpenDialog"), KEY("SourceLink")})
        d.remove(k);
    Array addresses = dicArray(d, KEY("PersAdrArray"));
    for (const Value& v : addresses.items()) {
        if (!v.isDict()) continue;
        Dict a = v.toDict();
        a.remove(KEY("PersSyncAB"));
        for (Key k : addressBookIdKeys()) a.remove(k);
        a.remove(KEY("AbbModified"));
    }
    // A person always has its invoice and its delivery address.
    while (addresses.size() < 2) addresses.append(Value(emptyAddress()));
    for (int i = 0; i < addresses.size(); ++i)
        if (!addresses.at(i).isDict()) addresses.set(i, Value(emptyAddress()));
}
} // namespace

std::optional<Dict> newPerson(Persons& pers, const Dict* templ, int64_t* count)
{
    syncServices().warnNotConnected(QStringLiteral("Kundennummern"));
    Dict base;
    if (templ) {
        // A deep copy, because dropTemplateLife removes keys from the person and its addresses; on
        // shared records the template would lose them.
        base = templ->deepCopy();
    } else {
        base.set(KEY("PersAdrArray"), Value(Array{Value(emptyAddress()), Value(emptyAddress())}));
        base.set(KEY("GroupIdxSet"), Value(IndexSet()));
    }
    dropTemplateLife(base);
    if (!templ) {
        for (const Value& v : pers.zahlartArray().items()) {
            const Dict z = v.toDict();
            // The first method not marked deleted wins. If every one is deleted, ZahlartLink stays
            // unset.
            if (dicBool(z, KEY("Deleted"))) continue;
            dicSetLong(base, KEY("ZahlartLink"), dicLong(z, KEY("Link")));
            break;
        }
        const bool firm = prefBool(KEY("DefaultFirma"), false);
        persAdrSetBool(base, 0, KEY("IsFirma"), firm);
        persAdrSetBool(base, 1, KEY("IsFirma"), firm);
    }

    int index = -1;
    Value added = pers.store().addListEntry(&base, true, &index);
    // Nothing has been numbered or reported as changed at this point, so giving up leaves no
    // traces to undo.
    if (added.isNull()) return std::nullopt;
    Dict person = added.toDict();
    logMessage(fmt(QStringLiteral("New Person 0x%lX"), dicLong(person, KEY("Link"))));

    dicSetLong(person, KEY("RechStatus"), -2);
    // A copy brings the template's "Nr" along. It must go before set_kund_nr, which leaves a
    // person with a number alone; otherwise both would share one.
    for (Key k : {KEY("Umsatz"), KEY("Gewinn"), KEY("Käufe"), KEY("LastBuy"), KEY("Nr"), KEY("IcalId")})
        person.remove(k);
    dicSetLong(person, KEY("Mitarbeiter"), dicLong(secData, KEY("MitarbeiterLink")));
    Array addresses = dicArray(person, KEY("PersAdrArray"));
    for (int i = 0; i < 2; ++i) {
        Dict a = addresses.at(i).toDict();
        dicSetLong(a, KEY("Link"), i);
    }
    set_kund_nr(pers, person);
    person.remove(KEY("AnhangArray"));
    // Called after the last field is set, so the store is told of the finished record.
    pers.store().setChanged(index);
    if (count) *count = pers.store().count();
    return person;
}

void set_kund_nr(Persons& pers, Dict& person)
{
    // A number already present is kept, so calling this again changes nothing.
    if (!dicString(person, KEY("Nr")).isEmpty()) return;
    const int64_t start = msClock();
    const PersonNumbers& numbers = pers.store().numbers();
    const int64_t next = prefLong(KEY("NextPersNr"), 0);
    // With NextPersNr 1000 and the numbers 1000 and 1001 in use the person gets 1002. With the
    // setting at 0 and 57 as the highest it gets 58; a negative highest counts as 0 and gives 1.
    const int64_t nr = next != 0 ? numbers.firstFreeFrom(next) : std::max<int64_t>(numbers.highest(), 0) + 1;
    dicSetString(person, KEY("Nr"), QString::number(nr));
    // The number index must learn of the new number at once, or the next person could be given the
    // same one.
    pers.store().numberChanged(person);
    if (g.debug)
        logMessage(fmt(QStringLiteral("set_kund_nr %ld = %lld ms"), int64_t(pers.store().count()), msClock() - start));
}
