/*
 * Appends documents to the table, from nothing, from a template or as a received record, and
 * builds drafts from existing documents. newFaktur lets the store adopt a dictionary first, then
 * fills the record the store made for it, and finally tells the store that the bytes changed.
 * duplicateFaktur goes through newFaktur and then strips what belonged to the source's own
 * progress. Appending can move the table, so record pointers must be fetched again afterwards.
 */
#include "documents/store/FaktNew.h"

#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/SecData.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/neighbours/DocumentWindows.h"
#include "documents/stock/FakturLagerOp.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "forms/text/FormatLookup.h"

namespace {
Dict freshDictionary()
{
    // Each of the seven places gets a dictionary of its own, so filling one leaves the others
    // empty.
    Array vat;
    for (int i = 0; i < 7; ++i) vat.append(Value(Dict()));
    Dict d{{KEY("FormArtklArray"), Value(Array())}, {KEY("MwstArray"), Value(vat)}};
    // Room for the keys the store and newFaktur add, so that they are not added one reallocation at a time.
    d.reserve(12);
    return d;
}

// The company's defaults of a document made from nothing.
void applyDefaults(FaktRecord& r)
{
    // These bits are set on the fresh record the store has just made. The start kind is clamped to
    // 0 to 13, so a stored preference of 20 becomes 13 and remains a valid index.
    r.set(FaktBit::euro, tavo.euro != 0);
    r.set(FaktBit::netto, prefBool(KEY("DefaultNetto"), false));
    r.set(FaktBit::gewicht, prefBool(KEY("DefaultGewicht"), false));
    // The preference speaks for printing the members while the bit speaks against it, hence the
    // negation. Without the preference the bit is set.
    r.set(FaktBit::no_childs, !prefBool(KEY("DefaultChilds"), false));
    // While serial letters are printed their code sets the kind.
    if (!persons().serienbrief)
        r.fStatus = uint16_t(std::clamp<int64_t>(prefLong(KEY("StartStatus"), 0), 0, FaktKind::count - 1));
}
} // namespace

int newFaktur(Documents& docs, const FaktRecord* templRecord, const Dict* templDict, bool withLink)
{
    // The template may lie in the table, which the append can move.
    const std::optional<FaktRecord> templ = templRecord ? std::optional<FaktRecord>(*templRecord) : std::nullopt;
    Dict d = freshDictionary();
    if (templDict) {
        // A deep copy keeps later edits of the new document's lines from reaching the template.
        d = templDict->deepCopy();
        d.remove(KEY("ChangeSet"));
        d.remove(KEY("SyncArray"));
    }
    DocumentStore& store = docs.store();
    int at = -1;
    // With a Link the store gives the new Link, "CreateTime" and the change
    // stamp, and drops what belonged to the template's life.
    if (store.adoptListEntry(d, withLink, &at).isNull() || at < 0) {
        // The memory message is shown only while Links are left; with the counter at its last
        // value the function just answers -1.
        if (store.highWaterCounter() < linkLastCounter)
            errBox(QStringLiteral("Das Dokument kann nicht angelegt werden:|Es ist nicht genug Speicher frei."));
        return -1;
    }
    FaktRecord* r = store.record(at);
    // Both values are saved because copying the template overwrites all 256 bytes. With the
    // template's dictionary index the new record would point at the template's dictionary.
    const int32_t dicIdx = r->fDicIdx();
    const int32_t link = r->f_link;
    if (templ) {
        *r = *templ;
        r->setFDicIdx(dicIdx);
        if (withLink) {
            r->f_link = link;
            // A new document: neither deleted nor marked like its template.
            r->bit = uint16_t(r->bit & ~(recordDeleted | recordMark));
        }
    } else {
        applyDefaults(*r);
        // No template record and no new Link: the record takes the Link its dictionary carries, so
        // both halves agree.
        if (!withLink) r->f_link = int32_t(dicLong(d, KEY("Link")));
    }
    Dict dict = store.dict(at);
    dict.remove(KEY("OpenDialog"));
    dicSetLong(dict, KEY("StructIdx"), at);
    // The record was filled directly, past the store, so the store has to be told.
    store.recordRewritten(at);
    // A received record ends here: it keeps its numbers, employee and addresses and is not marked
    // as changed.
    if (!withLink) return at;

    if (g.protocol) logMessage(fmt(QStringLiteral("New Faktur 0x%lX"), int64_t(uint32_t(r->f_link))));
    // A copied template brings its numbers along; a new document starts as a draft without any.
    r->setFRech_nr(0);
    r->fFakt_nr = 0;
    dicSetLong(dict, KEY("Link"), int64_t(uint32_t(r->f_link)));
    dict.remove(KEY("IcalId"));
    dicSetLong(dict, KEY("Mitarbeiter"), dicLong(secData, KEY("MitarbeiterLink")));
    for (Key k : {KEY("FaktRechAdrLink"), KEY("FaktLieferIdx")})
        if (dicLong(dict, k) < 1) dicSetLong(dict, k, -1);
    // A template dictionary brings its own layout, so only a document without one gets the
    // default.
    if (!templDict)
        if (std::optional<Dict> format = formatDic4Link(docs.formularFormatArray(), 0))
            dicSetLong(dict, KEY("FormatLink"), dicLong(*format, KEY("Link")));
    markFakturChanged(docs, dict);
    return at;
}

int duplicateFaktur(Documents& docs, int index, bool offerChoice)
{
    if (!docs.store().contains(index)) return -1;
    bool reduced = false;
    if (offerChoice) {
        Dict source = docs.dict(index);
        // The question appears only when the stock check reports something for the lines;
        // otherwise the whole document is copied unasked.
        if (fakturLagerOpArray(docs, index, dicArray(source, KEY("FormArtklArray")), 100, LagerOp::notAvailable, 0)
            != 0) {
            const BoxAnswer a = askBox(QStringLiteral("||Alle oder nur nicht lieferbare Artikel kopieren"),
                                       QStringLiteral("Abbruch"), QStringLiteral("Alle"),
                                       QStringLiteral("Nicht lieferbar"));
            // Cancelling comes before anything is appended, so there is nothing to undo.
            if (a == BoxAnswer::First) return -1;
            reduced = a == BoxAnswer::Last;
        }
    }
    // Taken by value, because newFaktur appends to the table this record lies in.
    const FaktRecord source = *docs.record(index);
    const Dict sourceDict = docs.dict(index);
    const int copy = newFaktur(docs, &source, &sourceDict, true);
    if (copy < 0) return -1;

    FaktRecord* r = docs.record(copy);
    for (int k = 0; k < FaktKind::datedCount; ++k) r->dateOld[k] = 0;
    r->fBuch_nr = 0;
    r->setFRech_nr(0);
    r->fFakt_nr = 0;
    // Only flags about what happened to the source are cleared; those for presentation, such as
    // net prices or the weight line, stay as copied.
    for (uint16_t b : {FaktBit::bankx, FaktBit::e_mail, FaktBit::gefaxt, FaktBit::lager_sub, FaktBit::gedruckt,
                       FaktBit::gebucht, FaktBit::erledigt})
        r->set(b, false);
    r->set2(FaktBit2::lager_add, false);
    r->set2(FaktBit2::sub_skonto, false);
    Dict d = docs.dict(copy);
    for (Key k : {KEY("ValutaDate"), KEY("OpenDialog"), KEY("AnzahlungArray"), KEY("AnhangArray"), KEY("RemindTime")})
        d.remove(k);
    // The unsigned step keeps a Link with its top bit set positive: 0x80000001 is stored as
    // 2147483649.
    dicSetLong(d, KEY("SourceLink"), int64_t(uint32_t(source.f_link)));
    if (reduced) {
        r->fStatus = FaktKind::auftrag;
        Array lines = dicArray(d, KEY("FormArtklArray"));
        // Running backwards, a removal shifts only lines already checked, so none is skipped.
        for (int i = lines.size() - 1; i >= 0; --i) {
            Dict line = lines.at(i).toDict();
            if (fakturLagerOp(docs, copy, line, 100, LagerOp::notAvailable, 0) == 0) lines.removeAt(i);
        }
    }
    markFakturChanged(docs, d);
    // Opened last, so the window starts with the finished copy.
    documentWindows().openDocument(copy);
    return copy;
}
