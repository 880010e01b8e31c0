/*
 * Holds the root dictionary of the document module and hands its document list to the store.
 * Adopting a root first fills in missing lists, then gives the store the root and the array inside
 * it, so both work on the same data. A file-wide pointer names the set the rest of the program
 * gets.
 */
#include "documents/store/Documents.h"

#include "core/access/RecordAccess.h"
#include "core/tables/RecordLists.h"
#include "documents/store/FaktKinds.h"

namespace {
Documents* current = nullptr;
} // namespace

Documents::Documents() { adopt(Dict()); }

namespace {
std::unique_ptr<RecordListHeader> documentTable(FaktRecord** holder)
{
    auto t = std::make_unique<RecordListHeader>();
    const ListKindDefaults& d = listKindDefaults(ListFaktur);
    t->struct_size = d.structSize;
    t->growth = d.growth;
    t->version = d.version;
    t->type = d.type;
    t->listKind = ListFaktur;
    t->setHolder(holder);
    return t;
}
} // namespace

// The store keeps a plain pointer to the table, so ownTable_ has to be declared before store_ in
// the class.
Documents::Documents(OwnTable) : ownTable_(documentTable(&ownArray_)), store_(ownTable_.get()) { adopt(Dict()); }

Documents::~Documents()
{
    // Without a table of its own the set uses the program's, whose records are left alone here.
    if (ownTable_) freeRecordArray(ownTable_.get());
}

void Documents::adopt(Dict root)
{
    root_ = root;
    // The call is made for its side effect: dicArray puts an empty array under a key that is
    // missing.
    for (Key k : {KEY("FormArtArray"), KEY("FormularFormatArray"), KEY("HoltvanDruckerArray"),
                  KEY("SubStatusArray"), KEY("ZusatztextArray"), KEY("LieferzeitArray")})
        dicArray(root_, k);
    store_.adopt(root_, dicArray(root_, KEY("FakturArray")));
}

Array Documents::list(Key key) const
{
    const Value* v = root_.find(key);
    return v && v->isArray() ? v->toArray() : Array();
}

QString Documents::kindName(int kind) const { return ::kindName(formArtArray(), kind); }

Documents& documents()
{
    static Documents empty;
    return current ? *current : empty;
}

// Ownership stays with the caller, who must reset the pointer before the set is destroyed.
void setDocuments(Documents* d) { current = d; }
