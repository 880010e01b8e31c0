/*
 * Brings a freshly read person list into working state: conversions of old data, a check against
 * the legacy records, tidying and purging, then the group count and the Address Book. The steps
 * share the records through handles, so a change made to a local Dict reaches the list itself.
 * Per-person findings travel as note bits whose position in the vector is the person's position in
 * the array. The order of the steps matters, because some rely on array positions or on keys that
 * an earlier step sets.
 */
#include "contacts/store/PersonLoad.h"

#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/store/KundeRecord.h"
#include "contacts/store/PersonPictures.h"
#include "contacts/store/PersonRemove.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordListHeader.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "framework/store/Groups.h"
#include "framework/store/WorkingKeys.h"

#include <vector>

namespace {
Key adrKey() { return KEY("PersAdrArray"); }

// The answer holds handles to the address records, so callers can change the addresses through
// them. Entries that are no dictionaries are skipped; a position in the result therefore need not
// be the address index.
std::vector<Dict> addressesOf(const Dict& person)
{
    std::vector<Dict> out;
    const Value* v = person.find(adrKey());
    if (!v || !v->isArray()) return out;
    for (const Value& a : v->toArray().items())
        if (a.isDict()) out.push_back(a.toDict());
    return out;
}

// The legacy records that name a person of the list, with that person.
struct LegacyRef {
    // Points into the legacy list's own memory, so a reference may not outlive that list.
    KundeRecord* record;
    Dict person;
};
std::vector<LegacyRef> legacyRefs(const RecordListHeader* legacy, const Array& persArray)
{
    std::vector<LegacyRef> refs;
    // The records are read in place as KundeRecord, so a list with another record size cannot be
    // interpreted and gives no references. The conversions then still run for the data that needs
    // no legacy record.
    if (!legacy || !legacy->bytes() || legacy->struct_size != int64_t(sizeof(KundeRecord))) return refs;
    for (int64_t i = 0; i < legacy->size; ++i) {
        auto* k = legacy->record<KundeRecord>(i);
        const int32_t idx = k->dicIdx();
        // An index outside the list names nobody (the consistency check reports it).
        if (idx < 0 || idx >= persArray.size() || !persArray.at(idx).isDict()) continue;
        refs.push_back({k, persArray.at(idx).toDict()});
    }
    return refs;
}

void birthdaysAtNoon(const Dict& person)
{
    // Going to the day number and back drops the time of day, so two birthdays on the same day end
    // up with the same value.
    for (Dict a : addressesOf(person)) {
        const Value* b = a.find(KEY("Geburtstag"));
        if (b && b->isDate()) a.set(KEY("Geburtstag"), Value(dateOfDayNumber(dayNumberOfDate(b->toDate()))));
    }
}

void renameKey(Dict& d, Key from, Key to)
{
    const Value* v = d.find(from);
    if (!v) return;
    // The value is copied first because v points into the dictionary, and removing the key would
    // leave it dangling.
    Value moved = *v;
    d.remove(from);
    d.set(to, moved);
}

Key markBirthdays() { return KEY("Conv11_0_1"); }
Key markLegacyFlags() { return KEY("Conv11_5"); }
Key markAddressLinks() { return KEY("Conv11_7_6_7"); }

bool runOnce(Dict& root, Key marker)
{
    // The marker is set before the caller does its work, so a second call with the same root
    // answers false. It is also set when there turns out to be nothing to convert.
    if (dicBool(root, marker)) return false;
    dicSetBool(root, marker, true);
    return true;
}

void conversions(Persons& pers, const RecordListHeader* legacy)
{
    Dict& root = pers.personenDic();
    // Collected once, before any step, and used by the first two conversions. Persons that no
    // legacy record names are not reached through these references; the third conversion walks the
    // whole array instead.
    const std::vector<LegacyRef> refs = legacyRefs(legacy, pers.persArray());
    if (runOnce(root, markBirthdays())) {
        if (std::optional<Dict> templ = pers.personenDefault()) birthdaysAtNoon(*templ);
        for (const LegacyRef& r : refs) birthdaysAtNoon(r.person);
    }
    if (runOnce(root, markLegacyFlags())) {
        for (const LegacyRef& r : refs) {
            Dict p = r.person;
            uint16_t flags = r.record->flags();
            if (flags & KundeRecord::flagInactive) dicSetBool(p, KEY("Inaktiv"), true);
            if (flags & KundeRecord::flagNoVat) dicSetBool(p, KEY("NoMwst"), true);
            // With both debit flags set the second line wins and Einzugsart ends as 2.
            if (flags & KundeRecord::flagDebitKind1) dicSetLong(p, KEY("Einzugsart"), 1);
            if (flags & KundeRecord::flagDebitKind2) dicSetLong(p, KEY("Einzugsart"), 2);
            // The moved flags are cleared in the legacy record, so from here on the person alone
            // carries them; the other flag bits stay.
            r.record->setFlags(flags & ~uint16_t(KundeRecord::flagInactive | KundeRecord::flagNoVat
                                                 | KundeRecord::flagDebitKind1 | KundeRecord::flagDebitKind2));
            if (r.record->deleted()) dicSetBool(p, KEY("Deleted"), true);
            // A legacy link of 0 means there is nothing to move, and the person keeps the Link it
            // has.
            if (r.record->link() != 0) {
                dicSetLong(p, KEY("Link"), r.record->link());
                r.record->setLink(0);
            }
            for (Dict a : addressesOf(p)) {
                renameKey(a, KEY("ArtklPicOnDisk"), KEY("PicOnDisk"));
                renameKey(a, KEY("PersImage"), KEY("Image"));
            }
        }
        pers.store().setListChanged(true);
    }
    if (runOnce(root, markAddressLinks())) {
        for (const Value& v : pers.persArray().items())
            for (Dict a : addressesOf(v.toDict())) renameKey(a, KEY("PersApLink"), KEY("Link"));
        const int64_t dunning = prefLong(KEY("FristMahnung"), 0);
        for (const Value& v : pers.zahlartArray().items()) {
            Dict z = v.toDict();
            // Only methods without a term of their own take the general one: with FristMahnung 10,
            // a method that already has Mahnfrist 7 keeps 7.
            if (!z.contains(KEY("Mahnfrist"))) dicSetLong(z, KEY("Mahnfrist"), dunning);
        }
        pers.store().setListChanged(true);
    }
}

// Only with the Master switch: do the legacy records and the persons match one to one?
void consistencyCheck(const Persons& pers, const RecordListHeader* legacy, IoResult& result)
{
    if (!g.master || !legacy || legacy->size == 0 || !legacy->bytes()) return;
    progressWindow().showTimebar(QStringLiteral("Personen-Daten Konsistenz-Check"), 1);
    const Array persArray = pers.persArray();
    const int64_t count = persArray.size();
    if (legacy->size != count)
        errList(fmt(QStringLiteral("w->size = %ld [persArray count] = %ld"), legacy->size, count), QColor(Qt::red));
    // Holds for each person the position of the first legacy record that names it, or -1. If
    // records 0 and 4 both have dicIdx 3, record 0 takes the slot and record 4 is reported as a
    // double; slots still at -1 after the loop are persons that no record names.
    std::vector<int64_t> taggedBy(size_t(count), -1);
    for (int64_t i = 0; i < legacy->size; ++i) {
        const int32_t idx = legacy->record<KundeRecord>(i)->dicIdx();
        if (idx < 0 || idx >= count) {
            result.diagnostic(fmt(QStringLiteral("kunde[%ld].dicIdx >= [persArray count] = %ld"), i, count));
            continue;
        }
        int64_t& tag = taggedBy[size_t(idx)];
        if (tag >= 0) {
            const Dict p = persArray.at(idx).toDict();
            errList(fmt(QStringLiteral("persArray[%ld] schon belegt k_pos1 = %ld k_link1 = %lX k_pos2 = %ld k_link2 = %lX"),
                        int64_t(idx), tag, dicLong(p, KEY("Link")), i, dicLong(p, KEY("Link"))),
                    QColor(Qt::red));
        } else {
            tag = i;
        }
    }
    for (int64_t i = 0; i < count; ++i)
        if (taggedBy[size_t(i)] < 0) errList(fmt(QStringLiteral("persArray[%ld] ist überflüssig"), i), QColor(Qt::red));
    progressWindow().hideTimebar(QStringLiteral("Ende Personen-Daten Konsistenz-Check"));
}

// What a person loses of the last run: working keys, the alternative
// customer number of its invoice address, a calendar id without a reminder.
void tidyPerson(Dict& p, Dict& invoice)
{
    static const Key remindKey = KEY("RemindTime"), icalKey = KEY("IcalId");
    clearChangeOpen(p);
    invoice.remove(KEY("PersAltKdNr"));
    // A calendar id is kept only together with a reminder.
    if (!p.contains(remindKey)) p.remove(icalKey);
}

Dict invoiceAddress(const Dict& p)
{
    const Value* adr = p.find(adrKey());
    // The invoice address is the one at index 0. Without it the caller gets an empty dictionary,
    // on which removing a key or asking for the firm flag does no harm to the person.
    const Value* first = adr && adr->isArray() ? adr->toArray().ptrAt(0) : nullptr;
    return first && first->isDict() ? first->toDict() : Dict();
}

// The persons' pass: address keys that do not belong, calendar ids without a
// reminder, pictures to disk, and the deleted persons that may go. With
// tidied the keys went on reading, and the notes tell the rest.
void tidyPersons(Persons& pers, const LoadedPersonNotes* tidied)
{
    PersonStore& store = pers.store();
    Array persArray = store.data();
    const bool picsOnDisk = prefBool(KEY("PicsOnDisk"), false);
    int64_t firms = 0;
    bool changed = false;
    auto& items = persArray.items();
    const size_t before = items.size();
    // Notes of other persons are not taken: the pass is made here instead.
    LoadedPersonNotes own;
    if (!tidied || tidied->perPerson.size() != before) {
        own = tidyPersonRecords(persArray);
        tidied = &own;
    }
    size_t kept = 0;
    // Compacts the array in place: persons that stay move down to the next free slot and keep
    // their order. With A, B, C and B going, C moves to slot 1 and kept ends at 2.
    for (size_t i = 0; i < items.size(); ++i) {
        Value& v = items[i];
        const uint8_t note = tidied->perPerson[i];
        if (note & LoadedPersonNotes::noDictionary) continue;  // nothing else belongs in the list
        if (picsOnDisk || (note & LoadedPersonNotes::deleted)) {
            Dict p = v.toDict();
            // The pictures first: a person that goes takes its files with it.
            if (picsOnDisk && personPicturesToDisk(p, true)) changed = true;
            // A deleted person that may not go yet stays in the list with its mark and is asked
            // again at the next load.
            if ((note & LoadedPersonNotes::deleted) && personMayGoForGood(p)) {
                deletePersonFiles(p);
                continue;
            }
        }
        // Counted after the removal test, so a person that goes has no say in the firm default.
        if (note & LoadedPersonNotes::firm) ++firms;
        if (kept != i) items[kept] = std::move(v);
        ++kept;
    }
    items.resize(kept);
    // Only a removal moves records; the Link index and the search texts stay right otherwise.
    if (kept != before) {
        // Must follow the resize, because the store has to rebuild from the shortened array.
        store.reset();
        changed = true;
    }
    if (changed) store.setListChanged(true);
    // Firms among the persons that stayed; an empty list has none.
    prefSetBool(KEY("DefaultFirma"), kept > 0 && firms * 2 > int64_t(kept));
}

void tidyList(DictStore& list)
{
    Array a = list.data();
    for (const Value& v : a.items())
        if (v.isDict()) {
            Dict d = v.toDict();
            clearChangeOpen(d);
        }
    purgeOnLoad(a);
    list.reset();
    // The list ends as unchanged, so tidying alone does not leave it marked for saving.
    list.setListChanged(false);
}
} // namespace

void markPersonConversionsDone(Dict& root)
{
    // Must name the same markers as conversions and personConversionsDone; a marker left out here
    // would make new files run that conversion.
    for (Key marker : {markBirthdays(), markLegacyFlags(), markAddressLinks()}) dicSetBool(root, marker, true);
}

bool personConversionsDone(const Dict& root)
{
    // One unset marker is enough for false. When the answer is true, conversions changes nothing,
    // and notes taken beforehand stay valid.
    for (Key marker : {markBirthdays(), markLegacyFlags(), markAddressLinks()})
        if (!dicBool(root, marker)) return false;
    return true;
}

LoadedPersonNotes tidyPersonRecords(const Array& persArray)
{
    LoadedPersonNotes notes;
    notes.perPerson.reserve(size_t(persArray.size()));
    const Key firmKey = KEY("IsFirma"), deletedKey = KEY("Deleted");
    for (const Value& v : persArray.items()) {
        if (!v.isDict()) {
            // Entries that are no dictionaries get a note too; otherwise the notes after them
            // would belong to the wrong persons.
            notes.perPerson.push_back(LoadedPersonNotes::noDictionary);
            continue;
        }
        Dict p = v.toDict();
        Dict invoice = invoiceAddress(p);
        tidyPerson(p, invoice);
        uint8_t note = 0;
        const Value* del = p.find(deletedKey);
        if (del && del->toBool()) note |= LoadedPersonNotes::deleted;
        if (dicBool(invoice, firmKey)) note |= LoadedPersonNotes::firm;
        notes.perPerson.push_back(note);
    }
    return notes;
}

IoResult convertLoadedPersons(Persons& pers, const RecordListHeader* legacy)
{
    return convertLoadedPersons(pers, legacy, nullptr);
}

IoResult convertLoadedPersons(Persons& pers, const RecordListHeader* legacy, const LoadedPersonNotes* tidied)
{
    IoResult result;
    pers.fillEmptyLists();
    // Comes after the defaults, so default payment methods also get their Mahnfrist, and before
    // the tidying, which must see a "Deleted" taken over from a legacy record. Notes passed in
    // from outside were made earlier and would miss that mark, so they belong only to files whose
    // conversions are done.
    conversions(pers, legacy);
    // Must run before tidyPersons: dicIdx is a position in the array as loaded, and a removal
    // shifts the persons behind it.
    consistencyCheck(pers, legacy, result);
    tidyPersons(pers, tidied);
    tidyList(pers.anreden());
    tidyList(pers.groups());
    tidyList(pers.zahlarten());
    if (const Value* fd = pers.personenDic().find(KEY("FormateDic")); fd && fd->isDict())
        if (const Value* f = fd->toDict().find(KEY("Formate")); f && f->isArray()) {
            Array records = f->toArray();
            purgeOnLoad(records);
        }
    // Counted after the purges, so persons and groups that went are not part of the numbers.
    calcGroupMemberAnz(pers.persArray(), pers.groupArray(), KEY("GroupIdxSet"), pers.store().moduleName());

    progressWindow().showTimebar(QStringLiteral("Personen mit dem Adressbuch synchronisieren"), 1);
    addressBookLink().syncFromAAB(false);
    progressWindow().hideTimebar(QStringLiteral("Personen wurden mit dem Adressbuch synchronisiert"));
    return result;
}
