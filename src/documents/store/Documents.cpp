#include "documents/store/Documents.h"

#include "core/access/RecordAccess.h"
#include "documents/store/FaktKinds.h"

namespace {
Documents* current = nullptr;
} // namespace

Documents::Documents() { adopt(Dict()); }

void Documents::adopt(Dict root)
{
    root_ = root;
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

void setDocuments(Documents* d) { current = d; }
