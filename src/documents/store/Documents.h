#pragma once
#include "documents/store/DocumentStore.h"

#include <memory>
#include <utility>

// Everything a company keeps of its documents, in the root dictionary of its
// "Fakturierung" file (fakturRootDic): the documents (DocumentStore over the table
// `fakt` and "FakturArray"), the kinds ("FormArtArray"), the form layouts
// ("FormularFormatArray"), the stored additional texts, the additional
// states, the delivery times and the other shared lists of the module. One
// set per running program, set up again at every company start; the document
// module loads and saves it, and every other subsystem reaches documents only
// through the document functions and services.
class Documents {
public:
    Documents();
    // With a table of its own instead of the program's: a second machine's
    // documents in one process (the sync's tests and benchmarks).
    struct OwnTable {};
    explicit Documents(OwnTable);
    ~Documents();
    Documents(const Documents&) = delete;
    Documents& operator=(const Documents&) = delete;

    // Takes the lists out of a root dictionary (a fresh one or one just
    // loaded); lists it lacks are made empty. The store shares its arrays.
    void adopt(Dict root);

    Dict& root() { return root_; }
    const Dict& root() const { return root_; }
    DocumentStore& store() { return store_; }
    const DocumentStore& store() const { return store_; }

    int count() const { return store_.count(); }
    FaktRecord* record(int index) const { return store_.record(index); }
    Dict dict(int index) const { return store_.dict(index); }

    const Array& faktArray() const { return store_.dicts(); }
    Array formArtArray() const { return list(KEY("FormArtArray")); }
    Array formularFormatArray() const { return list(KEY("FormularFormatArray")); }
    Array zusatztextArray() const { return list(KEY("ZusatztextArray")); }
    Array subStatusArray() const { return list(KEY("SubStatusArray")); }
    Array lieferzeitArray() const { return list(KEY("LieferzeitArray")); }

    // The name of a kind as this company calls it.
    QString kindName(int kind) const;

    // The header dialog has one of the documents open: the deferred re-sort waits.
    bool editDialogOpen() const { return editDialogs_ > 0; }
    void noteEditDialog(bool open) { editDialogs_ += open ? 1 : (editDialogs_ > 0 ? -1 : 0); }
    // Orders arrived from another machine: the articles' order figures are to be recounted.
    void noteOrdersReceived() { ordersReceived_ = true; }
    bool takeOrdersReceived() { return std::exchange(ordersReceived_, false); }

private:
    Array list(Key key) const;

    // Only with OwnTable: the table and the array it holds.
    std::unique_ptr<RecordListHeader> ownTable_;
    FaktRecord* ownArray_ = nullptr;
    Dict root_;
    DocumentStore store_;
    int editDialogs_ = 0;
    bool ordersReceived_ = false;
};

// The documents of the running company; an empty set while no module holds one.
Documents& documents();
void setDocuments(Documents* d);  // nullptr restores the empty set
