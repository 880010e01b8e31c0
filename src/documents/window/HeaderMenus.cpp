/*
 * Writes a choice made in a document's header menus into its record or dictionary, and builds the
 * item lists for those menus. A setter checks the index, stores its field together with the values
 * that depend on it, then marks the document and has the window redrawn. The builders read the
 * same fields back to decide which item is ticked. Most tags go straight into the matching setter;
 * the delivery time is the exception, as it is stored by its title.
 */
#include "documents/window/HeaderMenus.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/RecordLookup.h"

#include <QFileInfo>

namespace {
// Marks first, then redraws. The setters that alter the kind or the record's flags don't use this
// helper, because they need kindChanged between the two calls.
void changed(Documents& docs, int index)
{
    markFakturChanged(docs, index);
    documentWindows().redisplay(index);
}

// Has to come before docs.record(index) in the setters here, which use the returned pointer
// without a null check.
bool valid(Documents& docs, int index) { return docs.store().contains(index); }
} // namespace

// The range check matters beyond the cast to uint16_t: the stored kind is later the position in a
// layout's ArtArray, in formatMenuForDocument for example.
void changeFakturKind(Documents& docs, int index, int kind)
{
    if (!valid(docs, index) || kind < 0 || kind >= FaktKind::count) return;
    FaktRecord* r = docs.record(index);
    r->fStatus = uint16_t(kind);
    // Set on every accepted call, even when the new kind equals the old one, since the two are not
    // compared.
    r->set2(FaktBit2::artChanged, true);
    markFakturChanged(docs, index);
    documentWindows().kindChanged(index);
    documentWindows().redisplay(index);
}

// The tag is stored unchecked against the list of states. subStatusMenu ticks the entry whose
// position plus one equals it, so 3 ticks the third state.
void setFakturSubStatus(Documents& docs, int index, int64_t tag)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetLong(d, KEY("FaktGericht"), tag);
    changed(docs, index);
}

// The Link is not looked up here. If no layout carries it, it is stored all the same and
// formatMenuForDocument ticks nothing.
void setFakturFormat(Documents& docs, int index, Link layout)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetLong(d, KEY("FormatLink"), layout);
    changed(docs, index);
}

// The Link is stored even if no payment method is found for it; the two flags then keep their
// former values.
void changeFakturZahlart(Documents& docs, int index, Link zahlart)
{
    if (!valid(docs, index)) return;
    FaktRecord* r = docs.record(index);
    r->fZahlartLink = int32_t(zahlart);
    if (const std::optional<Dict> z = zahlart4Link(persons(), zahlart)) {
        // Only zero against non-zero counts: a percentage of 2 sets the flag, 0 clears it. The
        // percentage itself is not copied to the document here.
        r->set(FaktBit::skonto, dicDouble(*z, KEY("SkontoProz")) != 0);
        r->set(FaktBit::netto, dicBool(*z, KEY("Netto")));
    }
    markFakturChanged(docs, index);
    documentWindows().kindChanged(index);
    documentWindows().redisplay(index);
}

// Goes from the address Link to its position in the customer's addresses, and from there to the
// record that supplies the reference and the name. If the customer isn't found, only the Link
// changes and the earlier reference and name stay.
void setFakturRechAdr(Documents& docs, int index, Link address)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetLong(d, KEY("FaktRechAdrLink"), address);
    const FaktRecord* r = docs.record(index);
    if (const std::optional<Dict> customer = pers4Link(persons(), r->fPersLink, true, r->fFakt_nr)) {
        int64_t i = adrIdx4Link(*customer, address, 0);
        // The reference and the name below are read from p, not from the customer, because an
        // address can refer to another person's record. rechLiefMenu follows the same kind of
        // reference for its titles.
        const Dict p = resolvePersAltKdNr(persons(), *customer, i);
        dicSetString(d, KEY("FaktIhrZeichen"), persAdrIhrZeichen(p, i));
        QString name = persAdrName1Disp(p, i);
        // A Name held by the address itself wins; the display name is only the fallback when that
        // field is empty.
        if (const QString own = persAdrString(p, KEY("Name"), i); !own.isEmpty()) name = own;
        dicSetString(d, KEY("Name"), name);
    }
    changed(docs, index);
}

// The value is an address Link although the key ends in Idx: rechLiefMenu compares it with the
// Links of the customer's addresses.
void setFakturLiefAdr(Documents& docs, int index, Link address)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetLong(d, KEY("FaktLieferIdx"), address);
    changed(docs, index);
}

void setFakturMitarbeiter(Documents& docs, int index, Link person)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetLong(d, KEY("Mitarbeiter"), person);
    // With 0, or with a person who isn't found, the document keeps the FaktUnsZeichen it had.
    // Otherwise the text comes from the employee's own IhrZeichen at address 0.
    if (person > 0)
        if (const std::optional<Dict> e = pers4Link(persons(), person, true))
            dicSetString(d, KEY("FaktUnsZeichen"), persAdrString(*e, KEY("IhrZeichen"), 0));
    changed(docs, index);
}

// Stores the text and not the menu tag, so a later reordering of the list leaves the document's
// delivery time as it was.
void setFakturLieferzeit(Documents& docs, int index, const QString& title)
{
    if (!valid(docs, index)) return;
    Dict d = docs.dict(index);
    dicSetString(d, KEY("FaktLieferzeit"), title);
    changed(docs, index);
}

void setFakturZusatztext(Documents& docs, int index, Link text)
{
    if (!valid(docs, index)) return;
    const Value stored = dic4Link(docs.zusatztextArray(), text);
    // Leaves before anything is marked, so a Link without a stored text does not make the document
    // count as changed.
    if (!stored.isDict()) return;
    Dict d = docs.dict(index);
    // A copy: the document's text is its own, an edit of it leaves the stored text as it was.
    d.set(KEY("FaktZusatzText"), Value(dicAttributedString(stored.toDict(), KEY("ZusatztextText")).deepCopy()));
    changed(docs, index);
}

std::vector<RecordMenuItem> formatMenuForDocument(Documents& docs, int index)
{
    std::vector<RecordMenuItem> out;
    if (!valid(docs, index)) return out;
    const int kind = docs.record(index)->fStatus;
    const Link current = dicLong(docs.dict(index), KEY("FormatLink"));
    const Array formats = docs.formularFormatArray();
    const bool ownKindName = prefBool(KEY("OwnKindName"), false);
    for (int n = 0; n < formats.size(); ++n) {
        Dict f = formats.at(n).toDict();
        if (dicBool(f, KEY("Deleted"))) continue;
        const Array kinds = dicArray(f, KEY("ArtArray"));
        // The array can be shorter than the kind requires. Such a layout is logged and left out,
        // while the others are still offered.
        if (!kinds.at(kind).isDict()) {
            logError(QStringLiteral("fakt[f_pos].fStatus >= [artArray count]"));
            continue;
        }
        const Dict entry = kinds.at(kind).toDict();
        QString name = dicString(f, KEY("Name"));
        if (ownKindName && !dicString(entry, KEY("Name")).isEmpty()) name = dicString(entry, KEY("Name"));
        QString suffix;
        // One active graphic is enough to add both places. With the first mode 1 and a path ending
        // in logo.png, and the second mode 0, the suffix is " / logo.png / ".
        if (dicLong(entry, KEY("FormatGrafik1Mode")) == 1 || dicLong(entry, KEY("FormatGrafik2Mode")) == 1) {
            auto file = [&](Key mode, Key path) {
                return dicLong(entry, mode) == 1 ? QFileInfo(dicString(entry, path)).fileName() : QString();
            };
            suffix = fmt(QStringLiteral(" / %@ / %@"), file(KEY("FormatGrafik1Mode"), KEY("FormatGrafik1Path")),
                         file(KEY("FormatGrafik2Mode"), KEY("FormatGrafik2Path")));
        }
        RecordMenuItem item;
        // The number is the position in the whole list, counting skipped layouts too: if the
        // second of three is deleted, the menu shows 1 and 3.
        item.title = fmt(QStringLiteral("%ld %@%@"), int64_t(n + 1), name, suffix);
        item.tag = dicLong(f, KEY("Link"));
        item.marked = item.tag == current;
        out.push_back(item);
    }
    return out;
}

std::vector<RecordMenuItem> rechLiefMenu(Documents& docs, int index, bool delivery)
{
    std::vector<RecordMenuItem> out;
    if (!valid(docs, index)) return out;
    const FaktRecord* r = docs.record(index);
    if (r->fPersLink == 0) return out;
    const std::optional<Dict> customer = pers4Link(persons(), r->fPersLink, true, r->fFakt_nr);
    if (!customer) return out;
    const Link current = dicLong(docs.dict(index), delivery ? KEY("FaktLieferIdx") : KEY("FaktRechAdrLink"));
    for (int i = 0; i < persAdrCount(*customer); ++i) {
        RecordMenuItem item;
        // The tag stays the Link of the customer's own address, even when the title below is taken
        // from another person.
        item.tag = persAdrLong(*customer, i, KEY("Link"));
        Dict shown = *customer;
        int64_t at = i;
        // An address can name another customer number. If that person exists, the title comes from
        // their first address, hence at = 0; if not, the customer's own entry is shown.
        if (const QString alt = persAdrString(*customer, KEY("PersAltKdNr"), i); !alt.isEmpty())
            if (const std::optional<Dict> other = pers4KdNr(persons(), alt)) {
                shown = *other;
                at = 0;
            }
        QString title = persAdrName1(shown, at);
        // For a company the second name replaces the first, provided it isn't empty.
        if (dicBool(shown, KEY("IsFirma")) && !persAdrName2(shown, at).isEmpty()) title = persAdrName2(shown, at);
        title = splitAddress(title);
        // Gives nameless addresses a title by position: 0 and 1 have fixed words, and the third
        // address, i = 2, becomes "Ansprechpartner 2".
        if (title.isEmpty())
            title = i == 0   ? QStringLiteral("Rechnungsadresse")
                    : i == 1 ? QStringLiteral("Lieferadresse")
                             : fmt(QStringLiteral("Ansprechpartner %ld"), int64_t(i));
        item.title = title;
        item.marked = item.tag == current;
        out.push_back(item);
    }
    return out;
}

std::vector<RecordMenuItem> zusatztextMenu(Documents& docs)
{
    std::vector<RecordMenuItem> out;
    const Array texts = docs.zusatztextArray();
    for (const Value& v : texts.items()) {
        const Dict t = v.toDict();
        if (dicBool(t, KEY("Deleted"))) continue;
        // No item is ticked: the document holds a copy of the text and not its Link, so there is
        // nothing to compare with.
        out.push_back({dicString(t, KEY("Name")), dicLong(t, KEY("Link")), std::nullopt, false, true});
    }
    return out;
}

std::vector<RecordMenuItem> lieferzeitMenu(Documents& docs, int index)
{
    std::vector<RecordMenuItem> out;
    // An invalid index still gives the full list, only without a tick.
    const QString current = valid(docs, index) ? dicString(docs.dict(index), KEY("FaktLieferzeit")) : QString();
    const Array times = docs.lieferzeitArray();
    for (int i = 0; i < times.size(); ++i) {
        const QString name = dicString(times.at(i).toDict(), KEY("Name"));
        // The test for an empty name keeps a blank entry from being ticked in a document that has
        // no delivery time.
        out.push_back({name, int64_t(i), std::nullopt, !name.isEmpty() && name == current, true});
    }
    return out;
}

std::vector<RecordMenuItem> subStatusMenu(Documents& docs, int index)
{
    std::vector<RecordMenuItem> out;
    // Tags start at 1, so the 0 used for an invalid index ticks no entry.
    const int64_t current = valid(docs, index) ? dicLong(docs.dict(index), KEY("FaktGericht")) : 0;
    const Array states = docs.subStatusArray();
    for (int i = 0; i < states.size(); ++i)
        out.push_back({dicString(states.at(i).toDict(), KEY("Name")), int64_t(i + 1), std::nullopt, current == i + 1,
                       true});
    return out;
}
