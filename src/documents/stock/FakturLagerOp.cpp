#include "documents/stock/FakturLagerOp.h"

#include "core/access/RecordAccess.h"
#include "documents/store/Documents.h"

int64_t fakturLagerOp(Documents& docs, int docIndex, Dict& line, int64_t factor, LagerOp op, int depth)
{
    int64_t result = 0;
    switch (op) {
    case LagerOp::notAvailable: result = dicBool(line, KEY("FormArtklNichtDa")) ? 1 : 0; break;
    default: break;
    }
    const Value* members = line.find(KEY("ArtklBundleArray"));
    if (members && members->isArray() && !members->toArray().isEmpty())
        result += fakturLagerOpArray(docs, docIndex, members->toArray(), factor, op, depth + 1);
    return result;
}

int64_t fakturLagerOpArray(Documents& docs, int docIndex, const Array& lines, int64_t factor, LagerOp op, int depth)
{
    int64_t sum = 0;
    for (const Value& v : lines.items()) {
        if (!v.isDict()) continue;
        Dict line = v.toDict();
        sum += fakturLagerOp(docs, docIndex, line, factor, op, depth);
    }
    return sum;
}
