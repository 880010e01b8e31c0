/*
 * Turns a documents file just read into usable documents: it verifies that records and
 * dictionaries pair up, converts older content, adds absent lists and removes deleted entries. The
 * check has to come first, because the later passes index the dictionaries by a record's fDicIdx()
 * without testing it. Conversions precede the tidying, which takes a deletion from the
 * dictionary's "Deleted" and not from the record's bit. The tidying is split: its first half needs
 * only the table and the array, the second uses the notes of the first by record position.
 */
#include "documents/module/FakturLoad.h"

#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/SyncServices.h"
#include "core/shell/MessageWindow.h"
#include "core/shell/ProgressWindow.h"
#include "core/state/Globals.h"
#include "core/tables/RecordLists.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/stock/FaktProfit.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "framework/store/Link.h"
#include "framework/store/WorkingKeys.h"

#include <QColor>
#include <algorithm>
#include <vector>

namespace {
// The records of a table with their dictionaries (every index was checked on reading).
template <class F>
void forEachRecord(RecordListHeader& t, const Array& dicts, F f)
{
    // A Dict is a handle on the dictionary kept in the array, so what f sets on d lands in the
    // documents although dicts is const.
    for (int64_t i = 0; i < t.size; ++i) {
        FaktRecord& r = *t.record<FaktRecord>(i);
        Dict d = dicts.at(r.fDicIdx()).toDict();
        f(r, d);
    }
}

template <class F>
void forEachDocument(Documents& docs, F f)
{
    forEachRecord(recordList(ListFaktur), docs.faktArray(), f);
}

int faktYearOfRecord(const FaktRecord& r) { return faktYear(r); }

// A further one-time conversion needs its marker here and in both lists below.
// fakturConversionsDone() decides whether a file may skip runFakturConversions(), so a marker left
// out there would let an old file pass unconverted.
Key markDeletedLinks() { return KEY("Conv11_6"); }
Key markProfits() { return KEY("Conv11_7"); }
Key markNamesAndTimes() { return KEY("Conv11_7_6_7"); }
Key markLastBuy() { return KEY("Conv26_0_2"); }
} // namespace

IoResult checkFakturTable(const Dict& root, const QString& path)
{
    return checkFakturTable(root, path, recordList(ListFaktur), g.master);
}

IoResult checkFakturTable(const Dict& root, const QString& path, const RecordListHeader& t, bool master)
{
    const Value* v = root.find(KEY("FakturArray"));
    const Array dicts = v && v->isArray() ? v->toArray() : Array();
    const int64_t count = dicts.size();
    if (master) {
        progressWindow().showTimebar(QStringLiteral("Faktur-Daten Konsistenz-Check"), 1);
        // A differing size is only reported: 3 records that name 3 of 4 dictionaries are still
        // accepted. More records than dictionaries fail in the loop below, as some record then
        // finds none free.
        if (t.size != count) errList(fmt(QStringLiteral("w->size = %ld [faktArray count] = %ld"), t.size, count));
    }
    const QColor red(Qt::red);
    // For each dictionary the position of the record that named it first, -1 while none has.
    std::vector<int64_t> claimedBy(size_t(count), -1);
    int64_t outside = 0, twice = 0;
    for (int64_t i = 0; i < t.size; ++i) {
        const FaktRecord& r = *t.record<FaktRecord>(i);
        const int32_t d = r.fDicIdx();
        // Has to come before claimedBy is indexed with d.
        if (d < 0 || d >= count) {
            if (master) errList(fmt(QStringLiteral("fakt[%ld].dicIdx=%ld >= [faktArray count]=%ld"), i, int64_t(d), count), red);
            ++outside;
            continue;
        }
        if (const int64_t k = claimedBy[size_t(d)]; k >= 0) {
            if (master) {
                const FaktRecord& first = *t.record<FaktRecord>(k);
                errList(fmt(QStringLiteral("faktArray[%ld] schon belegt f_pos1 = %ld f_Nr1 = %ld Jahr = %ld f_pos2 = %ld "
                                           "f_Nr2 = %ld Jahr = %ld"),
                            int64_t(d), k, int64_t(first.fFakt_nr), int64_t(faktYearOfRecord(first)), i,
                            int64_t(r.fFakt_nr), int64_t(faktYearOfRecord(r))),
                        red);
            }
            // The first record keeps its claim, so three records naming one dictionary count as
            // two here.
            ++twice;
            continue;
        }
        claimedBy[size_t(d)] = i;
    }
    if (master) {
        for (int64_t j = 0; j < count; ++j)
            if (claimedBy[size_t(j)] < 0) errList(fmt(QStringLiteral("faktArray[%ld] ist überflüssig"), j), red);
        progressWindow().hideTimebar(QStringLiteral("Faktur-Daten Konsistenz-Check End"));
    }
    if (outside == 0 && twice == 0) return IoResult();
    return IoResult::failure(fmt(QStringLiteral("Die Datei „%@“ ist beschädigt:|%ld Dokumente verweisen auf keine oder "
                                                "auf schon vergebene Einträge von „FakturArray“ (%ld Dokumente, %ld "
                                                "Einträge)."),
                                 displayPath(path), outside + twice, t.size, count));
}

void runFakturConversions(Documents& docs)
{
    Dict& root = docs.root();
    // Stays false when only reminders or the persons' "LastBuy" were touched; those steps do not
    // mark the document list as changed.
    bool changed = false;
    // The flag is never set: the old reminder fields are cleared on the way.
    if (!dicBool(root, KEY("Conv11_1_5_2"))) moveOldReminders(recordList(ListFaktur), docs.faktArray());
    if (dicMarkOnce(root, markDeletedLinks())) {
        forEachDocument(docs, [](FaktRecord& r, Dict& d) {
            // tidyDocumentRecords() looks for the deletion in the dictionary, so the record's bit
            // is carried over.
            if (r.isDeleted()) dicSetBool(d, KEY("Deleted"), true);
            // Read before "Link" is overwritten below. With 4 here and 1000 in the record, 4 goes
            // to "FormatLink" and "Link" becomes 1000; with 1000 in both, no "FormatLink" is
            // written. The mask drops bit 0 and everything above bit 23, so 51 compares as 50.
            const int64_t old = dicLong(d, KEY("Link"));
            // Old files kept the form layout's Link there.
            if ((old & 0xFFFFFE) < 50 && (int64_t(uint32_t(r.f_link)) & 0xFFFFFE) >= 50) dicSetLong(d, KEY("FormatLink"), old);
            // Widened through uint32_t so that a link with its top bit set stays positive. A
            // record without a link leaves the dictionary's entry alone.
            if (r.f_link != 0) dicSetLong(d, KEY("Link"), int64_t(uint32_t(r.f_link)));
        });
        changed = true;
    }
    if (dicMarkOnce(root, markProfits())) {
        RecordListHeader& t = recordList(ListFaktur);
        // calcFaktGewinn() is given the record's position, hence the plain index loop instead of
        // forEachDocument().
        for (int64_t i = 0; i < t.size; ++i)
            calcFaktGewinn(docs, int(i), false, false, t.record<FaktRecord>(i)->dateOld[FaktKind::gutschrift] != 0);
        changed = true;
    }
    if (dicMarkOnce(root, markNamesAndTimes())) {
        forEachDocument(docs, [](FaktRecord& r, Dict& d) {
            // A document without any date keeps no creation time rather than one in 2083.
            if (!d.contains(KEY("CreateTime")))
                if (const uint16_t day = earliestFaktDate(r); day != noFaktDate)
                    if (std::optional<Date> at = dayNumberToDate(day)) d.set(KEY("CreateTime"), Value(*at));
            // Follows the step that derives the creation time, so a document that had neither gets
            // the same moment for both. Existing times are kept.
            if (!d.contains(KEY("ChangeTime")) && d.contains(KEY("CreateTime")))
                d.set(KEY("ChangeTime"), d.value(KEY("CreateTime")));
            dicRenameKey(d, KEY("FaktKundenName"), KEY("Name"));
            dicRenameKey(d, KEY("FaktBemerk"), KEY("Remark"));
            d.remove(KEY("FertigBisDate"));
            d.remove(KEY("NibArray"));
            // The old field holds hundredths: 250 becomes 2.5 in "RabProz". A zero writes nothing,
            // so an existing "RabProz" survives.
            if (r.fRab_proz_old != 0) {
                dicSetDouble(d, KEY("RabProz"), r.fRab_proz_old / 100.0);
                r.fRab_proz_old = 0;
            }
        });
        changed = true;
    }
    if (dicMarkOnce(root, markLastBuy())) {
        Persons& pers = persons();
        forEachDocument(docs, [&pers](FaktRecord& r, Dict&) {
            // Leaves each customer with the latest invoice day: from 0, documents of days 100, 300
            // and 200 raise "LastBuy" to 100, then to 300, and the third changes nothing.
            // Documents without an invoice date or a customer that can be found are passed over.
            const uint16_t invoiced = r.dateOld[FaktKind::rechnung];
            if (invoiced == 0) return;
            int at = -1;
            std::optional<Dict> p = pers4Link(pers, r.fPersLink, false, -1, &at);
            if (!p || invoiced <= dicLong(*p, KEY("LastBuy"))) return;
            dicSetLong(*p, KEY("LastBuy"), invoiced);
            // The change belongs to the persons' store, so it is marked there, at the index
            // pers4Link() filled in.
            pers.store().setChanged(at);
        });
    }
    if (changed) docs.store().setListChanged(true);
}

void moveOldReminders(RecordListHeader& table, const Array& faktArray)
{
    for (int64_t i = 0; i < table.size; ++i) {
        FaktRecord& r = *table.record<FaktRecord>(i);
        // Only a record with an old reminder needs its dictionary.
        if (r.bit & faktRemindOld) {
            Dict d = faktArray.at(r.fDicIdx()).toDict();
            // A day number that gives no date sets no "RemindTime". The bit goes either way, so
            // the next load does not convert this record again.
            if (std::optional<Date> at = dayNumberToDate(r.remind_date_old)) d.set(KEY("RemindTime"), Value(*at));
            r.bit = uint16_t(r.bit & ~faktRemindOld);
        }
        // Cleared for records without the bit too.
        r.remind_date_old = 0;
    }
}

bool fakturConversionsDone(const Dict& root)
{
    // One absent marker is enough to send the file through runFakturConversions(), which then runs
    // just those still open.
    for (Key marker : {markDeletedLinks(), markProfits(), markNamesAndTimes(), markLastBuy()})
        if (!dicBool(root, marker)) return false;
    return true;
}

void markFakturConversionsDone(Dict& root)
{
    for (Key marker : {markDeletedLinks(), markProfits(), markNamesAndTimes(), markLastBuy()}) dicSetBool(root, marker, true);
}

void fillFakturDefaults(Documents& docs, bool fresh)
{
    Dict& root = docs.root();
    // An empty list counts as missing only when fresh: a loaded file whose list is empty keeps it
    // empty.
    auto missing = [&](Key k) {
        const Value* v = root.find(k);
        return !v || !v->isArray() || (fresh && v->toArray().isEmpty());
    };
    // Every form layout has a form text per kind; the new ones are its invoice's.
    for (const Value& v : docs.formularFormatArray().items()) {
        if (!v.isDict()) continue;
        Dict layout = v.toDict();
        if (dicBool(layout, KEY("Deleted"))) continue;
        Array texts = dicArray(layout, KEY("ArtArray"));
        // Taken before the padding, so an entry added below never serves as the model.
        const Value invoice = texts.at(FaktKind::rechnung);
        while (texts.size() < FaktKind::count) {
            Dict entry;
            // A layout with 12 texts gets entries 12 and 13, both with the invoice's text;
            // positions up to the invoice's own get an empty entry. The deep copy gives each kind
            // a text of its own, so changing one leaves the invoice's alone.
            if (texts.size() > FaktKind::rechnung && invoice.isDict())
                if (const Value* t = invoice.toDict().find(KEY("Text"))) entry.set(KEY("Text"), t->deepCopy());
            texts.append(Value(entry));
        }
        while (texts.size() > FaktKind::count) texts.removeAt(texts.size() - 1);
    }
    Array kinds = dicArray(root, KEY("FormArtArray"));
    if (kinds.isEmpty()) {
        for (const Value& k : defaultFormArtArray()) kinds.append(k);
        forEachDocument(docs, [](FaktRecord& r, Dict&) {
            for (int k : {FaktKind::kind12, FaktKind::preisanfrage, FaktKind::kind14}) r.dateOld[k] = 0;
        });
        docs.store().setListChanged(true);
    }
    if (Value* e = kinds.ptrAt(FaktKind::preisanfrage); e && e->isDict()) {
        Dict d = e->toDict();
        dicSetString(d, KEY("Name"), QStringLiteral("Preisanfrage"));
    }
    // Called for their effect: a list that is absent is created empty in the root.
    dicArray(root, KEY("ZusatztextArray"));
    dicArray(root, KEY("HoltvanDruckerArray"));
    dicArray(root, KEY("OskerEmailArray"));
    if (missing(KEY("SubStatusArray"))) {
        Array states;
        // Raised before use, so the four states get the links 1 to 4 and none gets 0.
        int link = 0;
        for (const char* name : {"Mahnverfahren", "Vollstreckungsv.", "GVZ Pfändung", "Zahlungsunfähig"})
            states.append(Value(Dict{{KEY("Name"), Value(QString::fromUtf8(name))}, {KEY("Link"), Value(++link)}}));
        root.set(KEY("SubStatusArray"), Value(states));
    }
    if (missing(KEY("LieferzeitArray")))
        root.set(KEY("LieferzeitArray"), Value(Array{Value(Dict{{KEY("Name"), Value("3 Tage")}}),
                                                     Value(Dict{{KEY("Name"), Value("1 Woche")}})}));
}

LoadedDocumentNotes tidyDocumentRecords(RecordListHeader& table, const Array& faktArray)
{
    LoadedDocumentNotes notes;
    // A negative size would turn into a huge size_t, hence the lower bound of 0.
    notes.perRecord.assign(size_t(std::max<int64_t>(table.size, 0)), 0);
    // The counter lives in the mutable lambda and advances with the records, so perRecord[i]
    // describes record i.
    forEachRecord(table, faktArray, [&, i = size_t(0)](FaktRecord& r, Dict& d) mutable {
        r.bit = uint16_t(r.bit & ~recordMark);
        d.remove(KEY("Aktiv"));
        clearChangeOpen(d);
        uint8_t& note = notes.perRecord[i++];
        if (dicBool(d, KEY("Deleted"))) note |= LoadedDocumentNotes::deleted;
        if (d.contains(KEY("ChangeSet")) || d.contains(KEY("SyncArray"))) note |= LoadedDocumentNotes::pending;
    });
    return notes;
}

void finishLoadedDocuments(Documents& docs, const LoadedDocumentNotes& notes)
{
    DocumentStore& store = docs.store();
    const bool network = ownStation() != 0;
    std::vector<int> gone;
    // The notes go by position, so no record may be added, removed or moved between
    // tidyDocumentRecords() and this loop.
    for (int i = 0; i < store.count() && size_t(i) < notes.perRecord.size(); ++i) {
        const uint8_t note = notes.perRecord[size_t(i)];
        // A note of 3, deleted and pending, keeps the document while ownStation() is not 0; on a
        // machine without a network it goes just like a note of 1.
        if ((note & LoadedDocumentNotes::deleted) && !(network && (note & LoadedDocumentNotes::pending))) gone.push_back(i);
    }
    // Without removals the store keeps what the adoption built: the pass changed
    // no Link, no deleted bit and no record's dictionary.
    if (!gone.empty()) {
        // Has to run before removeRecords(), while the collected positions still fit the store.
        for (int i : gone) {
            Dict d = store.dict(i);
            syncServices().clearChangeSet(d);
        }
        store.removeRecords(gone);
    }
    Dict& root = docs.root();
    for (Key k : {KEY("FormularFormatArray"), KEY("ZusatztextArray"), KEY("SubStatusArray")}) {
        Array list = dicArray(root, k);
        purgeOnLoad(list);
    }
    // Looked up with find() at both levels, so a root without these formats does not get them
    // created.
    if (const Value* formats = root.find(KEY("FormateDic")); formats && formats->isDict())
        if (const Value* f = formats->toDict().find(KEY("Formate")); f && f->isArray()) {
            Array list = f->toArray();
            purgeOnLoad(list);
        }
}

void tidyLoadedDocuments(Documents& docs)
{
    finishLoadedDocuments(docs, tidyDocumentRecords(recordList(ListFaktur), docs.faktArray()));
}
