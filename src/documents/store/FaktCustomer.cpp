/*
 * Copies a person's data into a document and derives the record's flags and kind from it. Fields
 * are written to both the record and its dictionary, and only then is the document marked changed
 * and are the windows told. The payment method must be stored before the cash discount and net
 * flags are worked out from it. The warning about the payment status comes last and does not undo
 * anything.
 */
#include "documents/store/FaktCustomer.h"

#include "articles/store/Articles.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/text/Format.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/Groups.h"
#include "framework/store/RecordLookup.h"

namespace {
constexpr Link customerGroup = 1;
constexpr Link supplierGroup = 2;

int64_t addressLink(const Dict& person, int idx)
{
    std::optional<Dict> a = persAdr(person, idx);
    // -1 stands for an address the person does not have.
    return a ? dicLong(*a, KEY("Link")) : -1;
}
} // namespace

void setFakturKunde(Documents& docs, int index, const Dict& person, int kind, bool keepDiscount)
{
    FaktRecord* r = docs.record(index);
    if (!r) return;
    Dict d = docs.dict(index);
    Persons& pers = persons();

    r->fPersLink = int32_t(dicLong(person, KEY("Link")));
    dicSetLong(d, KEY("FaktRechAdrLink"), addressLink(person, 0));
    dicSetString(d, KEY("Name"), persAdrName1Disp(person, 0));
    dicSetLong(d, KEY("FaktLieferIdx"), addressLink(person, 1));
    dicSetString(d, KEY("FaktKundenNr"), dicString(person, KEY("Nr")));

    if (!keepDiscount) {
        // The person's discount is kept in hundredths of a percent: 250 becomes 2.5 in the
        // document. A discount of 0 removes the field instead of storing 0.
        const int64_t rabatt = dicLong(person, KEY("RabattProz"));
        if (rabatt != 0) dicSetDouble(d, KEY("RabProz"), double(rabatt) / 100.0);
        else d.remove(KEY("RabProz"));
        // A customer without a discount does not take over the previous customer's.
        r->set(FaktBit::rabatt, rabatt != 0);
    }
    r->fZahlartLink = int32_t(dicLong(person, KEY("ZahlartLink")));
    // A person without a layout of their own leaves the document's layout as it was; the same
    // holds for the additional text below.
    if (!pers.serienbrief && dicLong(person, KEY("FormatLink")) > 0)
        dicSetLong(d, KEY("FormatLink"), dicLong(person, KEY("FormatLink")));
    if (const int64_t textLink = dicLong(person, KEY("ZZusatztextLink")); textLink > 0) {
        const Value text = dic4Link(docs.zusatztextArray(), textLink);
        if (text.isDict()) {
            const Value* t = text.toDict().find(KEY("ZusatztextText"));
            // Copied deeply, so that editing the text in this document does not alter the stored
            // text other documents draw on.
            dicSetOrRemove(d, KEY("FaktZusatzText"), t ? t->deepCopy() : Value());
        }
    }

    const std::optional<Dict> zahlart = zahlart4Link(pers, r->fZahlartLink);
    r->set(FaktBit::skonto, zahlart && dicLong(*zahlart, KEY("SkontoProz")) != 0);
    // Either source is enough: a person with "NoMwst" gets net presentation even when no payment
    // method is found.
    r->set(FaktBit::netto, (zahlart && dicBool(*zahlart, KEY("Netto"))) || dicBool(person, KEY("NoMwst")));

    int64_t adr = 0;
    const Dict serving = resolvePersAltKdNr(pers, person, adr);
    dicSetString(d, KEY("FaktIhrZeichen"), persAdrIhrZeichen(serving, adr));
    dicSetString(d, KEY("FaktUnsZeichen"), prefString(KEY("UnserZeichen")));
    {
        Dict p = person;
        const Value* groups = p.find(KEY("GroupIdxSet"));
        dicSetOrRemove(d, KEY("GroupIdxSet"), groups ? groups->deepCopy() : Value());
    }

    const bool handSet = r->has2(FaktBit2::artChanged);
    // A kind outside the range, such as -1, is replaced by the setting "StartStatus", which is
    // clamped to valid kinds; a setting of -5 gives 0. A kind set by hand stays.
    if (!pers.serienbrief && !handSet)
        r->fStatus = uint16_t(kind >= 0 && kind < FaktKind::count
                                  ? kind
                                  : std::clamp<int64_t>(prefLong(KEY("StartStatus"), 0), 0, FaktKind::count - 1));
    // A person who is only a supplier gets a purchase order, and the article
    // list shows that supplier's articles; every other case shows all.
    Link supplierFilter = 0;
    // Overrides the start kind just set, so it must come after it. It takes exactly -1; an
    // explicitly requested kind is not changed for a supplier.
    if (kind == -1 && !pers.serienbrief && !handSet && !dicInGroup(person, customerGroup)
        && dicInGroup(person, supplierGroup)) {
        r->fStatus = FaktKind::bestellung;
        supplierFilter = dicLong(person, KEY("Link"));
    }
    // Written on every call, since a 0 is what clears the filter left by an earlier supplier.
    articles().context().supplierFilter = supplierFilter;

    markFakturChanged(docs, d);
    documentWindows().kindChanged(index);
    // The answer is not used: a blocked person stays entered in the document, and the user is
    // merely told.
    warnMahnStatus(docs, person);
    documentWindows().documentListChanged();
}

bool warnMahnStatus(Documents& docs, const Dict& person)
{
    const int64_t status = dicLong(person, KEY("RechStatus"));
    const QString name = persAdrName1Disp(person, 0);
    if (status == 8) {
        errBox(fmt(QStringLiteral("|%@||ist gesperrt!"), name));
        return true;
    }
    const int64_t warn = prefLong(KEY("WarnMahnung"), 3);
    // With the default 3 the threshold is 3 + 4 = 7, so status 7 warns and 6 does not; a setting
    // of 1 warns from 5 on. A setting of 0 turns this warning off, but not the one for blocked
    // persons. The status doubles as a kind number for the name shown.
    if (warn != 0 && warn + 4 <= status && status <= 8)
        errBox(fmt(QStringLiteral("|%@||ist ein säumiger Zahler mit Status: %@"), name,
                   docs.kindName(int(status))));
    return false;
}
