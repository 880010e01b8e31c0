/*
 * Keeps the documents' records and dictionaries together with what is derived from them: the
 * numbers by year, the list figures and the invoice numbers already issued. An observer the store
 * registers on itself passes changes on to these. After a load the numbers are only marked stale
 * and are rebuilt at the next request; until then single changes skip them. Removal is handled
 * before the base class drops the record, since the old dictionary is needed for it.
 */
#include "documents/store/DocumentStore.h"

#include "core/access/RecordAccess.h"
#include "core/tables/RecordLists.h"
#include "documents/store/FaktKinds.h"

#include <algorithm>

// Turns the store's change messages into updates of the derived data. A changed or appended record
// is followed singly, while a reset marks the numbers and figures stale as a whole.
class DocumentStore::Follower : public StoreObserver {
public:
    explicit Follower(DocumentStore& s) : s_(s) {}
    void storeChanged(RecordStore&, Change change, int index) override
    {
        switch (change) {
        case Change::Record:
        case Change::Appended:
            s_.follow(index);
            break;
        case Change::Reset:
            s_.numbersStale_ = true;
            s_.figures_.markStale();
            break;
        case Change::Removed:  // numbers: told in removeRecord, while the record was there
            s_.figures_.removed(index);
            break;
        case Change::Reordered:  // numbers do not depend on the order; the list's rows do
            s_.figures_.reordered();
            break;
        }
    }

private:
    DocumentStore& s_;
};

DocumentStore::DocumentStore(RecordListHeader* table)
    : TableStore(QStringLiteral("Faktur"), table ? table : &recordList(ListFaktur), faktDicIdxOffset, faktLinkOffset),
      follower_(std::make_unique<Follower>(*this))
{
    setSetDeleteFlag(true);
    setCounterWarning({QStringLiteral("Faktur-Zähler am Anschlag. Bitte Quenholt Software anrufen"), linkWarnCounter});
    addObserver(follower_.get());
}

// The observer is taken off here because follower_ is destroyed right after this body, while the
// base class that was given its pointer still exists.
DocumentStore::~DocumentStore() { removeObserver(follower_.get()); }

FaktRecord* DocumentStore::record(int index) const
{
    return contains(index) ? table()->record<FaktRecord>(index) : nullptr;
}

bool DocumentStore::holdsAt(int index, const Dict& dict) const
{
    const FaktRecord* r = record(index);
    if (!r) return false;
    const Value* d = dicts().ptrAt(r->fDicIdx());
    // Compares identity, not content: an equal dictionary of another document does not count.
    return d && d->isDict() && d->toDict().sameAs(dict);
}

void DocumentStore::adopt(const Dict& root, const Array& faktArray)
{
    setRoot(root);
    issued_.adopt(root);
    // Marked stale before the new dictionaries go in, so a change message sent meanwhile does not
    // update numbers that belong to the old documents.
    numbersStale_ = true;
    figures_.markStale();
    setDicts(faktArray);
}

const FaktNumbers& DocumentStore::numbers() const
{
    // The flag is cleared after the loop, when every record has been entered. The members are
    // mutable so that this const getter can fill them.
    if (numbersStale_) {
        numbers_.clear();
        numbers_.reserve(count());
        for (int i = 0; i < count(); ++i) numbers_.update(dict(i), *record(i), i);
        numbersStale_ = false;
    }
    return numbers_;
}

void DocumentStore::follow(int index)
{
    const FaktRecord* r = record(index);
    if (!r) return;
    // A deleted document's invoice number stays issued.
    if (r->isDeleted() && r->fRech_nr() != 0) issued_.remember(*r);
    // While the numbers are stale this record needs no update, because the rebuild in numbers()
    // reads all records anyway.
    if (!numbersStale_) numbers_.update(dict(index), *r, index);
    figures_.follow(*this, index);
}

void DocumentStore::recordRewritten(int index)
{
    if (!contains(index)) return;
    ensureAt(index);
    // The deleted mark and the cached search text are renewed before the notification, so
    // observers find them current. The notification also reaches follow(), which updates the
    // numbers and figures.
    side().setDeleted(index, readDeleted(index));
    side().dropText(index);
    notify(StoreObserver::Change::Record, index);
}

int DocumentStore::appendRecord(const Dict& record)
{
    RecordListHeader* t = table();
    const int64_t growth = t->growth;
    // With a growth of 100 and a size of 4000 the step is max(100, 1000) = 1000; at size 200 it
    // stays 100. The table's own growth value is put back after the append.
    t->growth = std::max<int64_t>(growth, t->size / 4);
    const int at = TableStore::appendRecord(record);
    t->growth = growth;
    return at;
}

void DocumentStore::removeRecord(int index)
{
    if (const FaktRecord* r = record(index)) {
        // The invoice number must be kept before the record goes, so that it still counts as
        // issued; 0 means there is none.
        if (r->fRech_nr() != 0) issued_.remember(*r);
        if (!numbersStale_) numbers_.forget(dict(index));
    }
    TableStore::removeRecord(index);
}

QString DocumentStore::searchText(const Dict& record) const
{
    QString text;
    auto add = [&text](const Value* v) {
        if (!v) return;
        if (v->isText()) text += v->toText();
        else if (v->isRichText()) text += v->toRichText().text();
        else return;
        text += QLatin1Char('\n');  // no search word holds a line break, so no word spans two fields
    };
    for (Key k : {KEY("Remark"), KEY("FaktIhrZeichen"), KEY("FaktUnsZeichen"), KEY("Name"), KEY("FaktKundenNr"),
                  KEY("Info"), KEY("FaktZusatzTextOben"), KEY("FaktZusatzText"), KEY("Campaign"), KEY("Term"),
                  KEY("Content"), KEY("Source"), KEY("Medium")})
        add(record.find(k));
    // The order channel is kept as its number and found by its name.
    if (const Value* device = record.find(KEY("Device")); device && device->isNumber()) {
        // A stored 4 becomes "E-Mail", so the user finds the document by that word and not by the
        // digit.
        const Value name(faktDeviceName(device->toInt64()));
        add(&name);
    } else {
        add(device);
    }
    if (const Value* lines = record.find(KEY("FormArtklArray")); lines && lines->isArray())
        for (const Value& l : lines->toArray().items())
            if (l.isDict()) {
                const Dict line = l.toDict();
                for (Key k : {KEY("ArtklBezeich"), KEY("FormArtklText"), KEY("FormArtklBemerk")}) add(line.find(k));
            }
    return text;
}
