/*
 * Leads the dialog's working copy through the checks that can stop a store, writes it through
 * RecordEdit and then updates what depends on the person. RecordEdit supplies three states that
 * are compared here: the target record, the original and the working copy. The order matters: the
 * running figures are merged before the edit is tested for changes, and the group sets are
 * compared before the store. Follow-up work runs after a successful write, except that an unedited
 * person still hands its name to the document.
 */
#include "contacts/edit/PersonStoreStep.h"

#include "contacts/edit/RecordSendSize.h"
#include "contacts/edit/RunningFigures.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/PersonChanges.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/DocumentServices.h"
#include "core/settings/RecordImages.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/Groups.h"

#include <utility>

namespace {
constexpr int personPictureKind = 1;
constexpr int64_t resortDelay_ms = 250;

// A document opened the dialog: it takes the customer's name and number.
void nameDocumentCustomer(int64_t faktLink, const Dict& person)
{
    // A negative link stands for no document; a link that no document carries changes nothing.
    if (faktLink < 0) return;
    DocumentServices& docs = documentServices();
    for (int64_t i = 0, n = docs.documentCount(); i < n; ++i) {
        Dict d = docs.documentDictionary(i);
        if (d.isEmpty() || dicLong(d, KEY("Link")) != faktLink) continue;
        dicSetString(d, KEY("Name"), persAdrName1Disp(person, 0));
        dicSetString(d, KEY("FaktKundenNr"), dicString(person, KEY("Nr")));
        docs.markFakturChanged(d);
        return;
    }
}

bool numberRefused(const Persons& pers, const Dict& working, const Dict* record)
{
    const QString nr = dicString(working, KEY("Nr"));
    if (nr.isEmpty()) {
        errBox(QStringLiteral("|Kundennummer fehlt"));
        return true;
    }
    // The person's own record is left out of the search, or keeping its number would count as a
    // duplicate. With a null record nobody is left out.
    if (pers4KdNr(pers, nr, record)) {
        errBox(QStringLiteral("|Kundennummer existiert schon"));
        return true;
    }
    return false;
}

bool doubleRefused(const Persons& pers, const Dict& working, const PersonStoreRequest& r, const Dict* record)
{
    // The values come from the address on show, while findShopPerson compares them with address 0
    // of the other persons. The empty shop number passed below switches its shop number rule off.
    if (r.borrowedAddress || !prefBool(KEY("CheckDoublette"), true)) return false;
    const std::optional<Dict> other =
        findShopPerson(pers, persAdrName1Disp(working, r.adrIdx), persAdrString(working, KEY("Strasse"), r.adrIdx),
                       persAdrString(working, KEY("E-Mail"), r.adrIdx), QString(), record);
    if (!other) return false;
    // Only "Abbruch" refuses; with "Macht nichts" the store goes on despite the double.
    return askBox(fmt(QStringLiteral("Kunde %@ mit gleichem Namen|(%@) und Straße|oder gleicher E-Mail existiert schon"),
                      dicString(*other, KEY("Nr")), persAdrName1Disp(*other, 0)),
                  QStringLiteral("Abbruch"), QString(), QStringLiteral("Macht nichts"))
        == BoxAnswer::First;
}

void afterStore(Persons& pers, Dict& person, const PersonStoreRequest& r, bool groupsChanged)
{
    if (groupsChanged) calcGroupMemberAnz(pers.persArray(), pers.groupArray(), KEY("GroupIdxSet"), QStringLiteral("Personen"));
    const int64_t link = dicLong(person, KEY("Link"));
    // A picture whose index has no address is skipped. The files are saved under the person's Link
    // and the address index.
    for (const auto& [index, picture] : r.pictures)
        if (std::optional<Dict> address = persAdr(person, index); address && index < persAdrCount(person))
            saveRecordImage(*address, picture, personPictureKind, link, index);
    savePersonAppointment(pers, person);
    setChanged(pers, person, true);  // the Address Book follows
    nameDocumentCustomer(r.faktLink, person);
    pers.store().setSortTimer(resortDelay_ms);
}
} // namespace

const std::vector<Key>& personRunningFigures()
{
    // Built once on the first call, so the returned reference stays valid.
    static const std::vector<Key> figures = {KEY("RechStatus"), KEY("LastBuy"), KEY("Umsatz"), KEY("Gewinn"), KEY("Käufe")};
    return figures;
}

PersonStoreResult storePerson(Persons& pers, RecordEdit& edit, PersonStoreRequest r)
{
    if (!edit.hasRecord()) return PersonStoreResult::Refused;
    const Value target = edit.target();
    // When the target is no dictionary, self stays null and the checks compare against all
    // persons.
    const Dict record = target.isDict() ? target.toDict() : Dict();
    const Dict* self = target.isDict() ? &record : nullptr;
    if (numberRefused(pers, edit.working(), self)) return PersonStoreResult::Refused;
    if (doubleRefused(pers, edit.working(), r, self)) return PersonStoreResult::Refused;

    // Must come before edited(): it takes over figures that changed underneath, so that they are
    // not mistaken for the user's edits.
    followRunningFigures(edit, personRunningFigures());
    if (!edit.edited()) {
        if (target.isDict()) nameDocumentCustomer(r.faktLink, record);
        return PersonStoreResult::Unchanged;
    }
    if (r.ask) {
        const BoxAnswer a = askBox(QStringLiteral("Datensatz wurde geändert"), loc(QStringLiteral("Cancel")),
                                   loc(QStringLiteral("Don't Save")), loc(QStringLiteral("Save")));
        if (a == BoxAnswer::First) return PersonStoreResult::Refused;
        if (a == BoxAnswer::Middle) return PersonStoreResult::Discarded;
    }
    Dict& working = edit.working();
    // Stands after the edited() test, because removing the key earlier would itself make an
    // untouched deleted person look edited.
    working.remove(KEY("Deleted"));

    // The size is measured on a deep copy with the working data written into it, so going back
    // from the size question leaves the record as it was.
    if (RecordStore* store = std::as_const(edit).store(); target.isDict() && store) {
        Dict measured = record.deepCopy();
        RecordEdit::writeData(measured, working);
        const RecordSendSize size = recordSendSize(*store, measured);
        if (!confirmRecordSize(size)) return PersonStoreResult::Refused;
        dicSetLong(working, KEY("DataSize"), size.archived);
    }

    // Noted before the store, while original() still holds the groups to compare with; the member
    // counts are recalculated only when they differ.
    const bool groupsChanged = !(working.value(KEY("GroupIdxSet")) == edit.original().value(KEY("GroupIdxSet")));
    // Only Written goes on to the follow-up work; an unchanged or refused store returns at once.
    switch (edit.store(QStringLiteral("Nr"))) {
    case RecordEdit::Stored::Written: break;
    case RecordEdit::Stored::Unchanged: return PersonStoreResult::Unchanged;
    default: return PersonStoreResult::Refused;
    }
    // The target is read again so that the follow-up work sees the record as stored.
    const Value stored = edit.target();
    if (stored.isDict()) {
        Dict person = stored.toDict();
        afterStore(pers, person, r, groupsChanged);
        // The dialog goes on from the record as stored, sharing nothing with it.
        if (RecordStore* store = std::as_const(edit).store()) edit.begin(*store, edit.link());
    }
    return PersonStoreResult::Stored;
}
