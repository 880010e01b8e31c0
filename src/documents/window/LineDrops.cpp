/*
 * Carries document lines through a drag and puts them in their new place. makeLineDrag and
 * encodeLineDrag build the bytes at the start; at the drop, decodeLineDrag checks their form and
 * resolveLineDrag checks them against the documents as they are now. The row helpers turn a drop
 * row into a line index, which moveLines or copyLines then uses. Line indices hold only until the
 * line array changes, so both functions secure their lines before altering it.
 */
#include "documents/window/LineDrops.h"

#include "core/access/RecordAccess.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/lines/FormArtkl.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktLookups.h"
#include "documents/totals/FaktSummen.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <set>

namespace {
constexpr char magic[4] = {'T', 'V', 'F', '1'};
// Also keeps the offset arithmetic in decodeLineDrag within 32 bits: a million lines need
// 16,000,016 bytes.
constexpr quint32 maxLines = 1'000'000;

// copyLines inserts into the returned Array and never sets it back, so it relies on the Array
// sharing its content with the document.
Array linesOf(Documents& docs, int index)
{
    Dict d = docs.dict(index);
    return dicArray(d, KEY("FormArtklArray"));
}
} // namespace

QString lineDragType() { return QStringLiteral("application/x-tavolin-records-Formular"); }

// The identity is a memory address, so it means something only within the running program and
// while the dictionary exists. It is compared, never turned back into a pointer.
quint64 lineIdentity(const Dict& line) { return quint64(reinterpret_cast<quintptr>(line.node())); }

// Layout, little-endian: 4 bytes of magic, 8 of document Link, 4 of line count, then 16 per line
// for index and identity. Two lines make 16 + 32 = 48 bytes. decodeLineDrag has these offsets
// built in, so both must change together.
QByteArray encodeLineDrag(const LineDrag& drag)
{
    QByteArray out;
    out.append(magic, 4);
    char b[8];
    qToLittleEndian<qint64>(drag.document, b);
    out.append(b, 8);
    qToLittleEndian<quint32>(quint32(drag.lines.size()), b);
    out.append(b, 4);
    for (const LineDrag::Line& l : drag.lines) {
        qToLittleEndian<qint64>(l.index, b);
        out.append(b, 8);
        qToLittleEndian<quint64>(l.identity, b);
        out.append(b, 8);
    }
    return out;
}

std::optional<LineDrag> decodeLineDrag(const QByteArray& data)
{
    if (data.size() < 16 || std::memcmp(data.constData(), magic, 4) != 0) return std::nullopt;
    LineDrag drag;
    drag.document = qFromLittleEndian<qint64>(data.constData() + 4);
    const quint32 n = qFromLittleEndian<quint32>(data.constData() + 12);
    // The size must match exactly, so cut-off data and extra bytes are both refused before the
    // loop reads. The sum is done in 64 bits so that a huge count can't wrap round.
    if (n > maxLines || qint64(data.size()) != 16 + qint64(n) * 16) return std::nullopt;
    for (quint32 i = 0; i < n; ++i) {
        const char* p = data.constData() + 16 + i * 16;
        drag.lines.push_back({qFromLittleEndian<qint64>(p), qFromLittleEndian<quint64>(p + 8)});
    }
    return drag;
}

LineDrag makeLineDrag(Documents& docs, int index, const std::vector<int64_t>& lines)
{
    LineDrag drag;
    const FaktRecord* r = docs.record(index);
    if (!r) return drag;
    drag.document = r->f_link;
    const Array all = linesOf(docs, index);
    std::set<int64_t> seen;
    for (int64_t l : lines) {
        // Indices out of range and repeats are dropped silently; the rest keep the order in which
        // they were given.
        if (l < 0 || l >= all.size() || !seen.insert(l).second) continue;
        drag.lines.push_back({l, lineIdentity(all.at(int(l)).toDict())});
    }
    return drag;
}

// All or nothing: one line that has moved or been replaced rejects the whole drag. The output is
// written only on success, and lines may be null.
int resolveLineDrag(Documents& docs, const LineDrag& drag, std::vector<int64_t>* lines)
{
    const int source = findFakturByLink(docs, drag.document);
    if (source < 0) return -1;
    const Array all = linesOf(docs, source);
    std::vector<int64_t> out;
    for (const LineDrag::Line& l : drag.lines) {
        if (l.index < 0 || l.index >= all.size()) return -1;
        const Value v = all.at(int(l.index));
        if (!v.isDict() || lineIdentity(v.toDict()) != l.identity) return -1;
        out.push_back(l.index);
    }
    if (lines) *lines = std::move(out);
    return source;
}

int validateLineDrop(const std::vector<LayoutRow>& rows, int proposed)
{
    const int n = int(rows.size());
    if (n == 0) return 0;
    proposed = std::clamp(proposed, 0, n);
    // A proposal of n means the end and has no row of its own, so the last row is examined
    // instead.
    const int i = std::min(proposed, n - 1);
    const int kind = rows[size_t(i)].kind;
    if (kind == FaktRow::line || kind == FaktRow::afterLines) return proposed;
    if (kind == FaktRow::lineText || kind == FaktRow::member) {
        // Climbs from a text or member row to the first row of its line, so a drop can't split a
        // line. With rows line, lineText, member, a proposal of 2 becomes 0.
        for (int j = i - 1; j >= 0; --j)
            if (rows[size_t(j)].kind != FaktRow::lineText && rows[size_t(j)].kind != FaktRow::member) return j;
        return proposed;
    }
    // On any other kind of row the drop goes to the first row after the lines, if there is one.
    for (int j = 0; j < n; ++j)
        if (rows[size_t(j)].kind == FaktRow::afterLines) return j;
    return proposed;
}

int64_t articleDropPosition(const std::vector<LayoutRow>& rows, int childIndex)
{
    if (childIndex < 0 || childIndex >= int(rows.size())) return lineAtEnd;
    const LayoutRow& r = rows[size_t(childIndex)];
    return r.kind == FaktRow::line ? r.index : lineAtEnd;
}

int64_t lineDropTarget(const std::vector<LayoutRow>& rows, int childIndex, int64_t lineCount)
{
    if (childIndex < 0 || childIndex >= int(rows.size())) return lineCount;
    const int64_t t = rows[size_t(childIndex)].index;
    return t < 0 ? lineCount : std::min(t, lineCount);
}

void moveLines(Documents& docs, int index, const std::vector<int64_t>& lines, int64_t t)
{
    if (!docs.store().contains(index)) return;
    Array all = linesOf(docs, index);
    for (int64_t l : lines)
        if (l >= 0 && l < all.size()) {
            Dict line = all.at(int(l)).toDict();
            dicSetLong(line, KEY("FormArtklMove"), 1);
        }
    t = std::clamp<int64_t>(t, 0, all.size());
    for (int64_t i = 0; i < all.size();) {
        Dict line = all.at(int(i)).toDict();
        // Removing the mark also tests for it, so a line is moved once and no mark stays in the
        // document.
        if (!line.remove(KEY("FormArtklMove"))) {
            ++i;
            continue;
        }
        if (i < t) {
            // Taken out above t, the line lands before it: the lines in between
            // move up, so the same index is looked at again.
            moveFormArtkl(docs, index, i, t - 1);
        } else {
            moveFormArtkl(docs, index, i, t);
            ++t;
            ++i;
        }
    }
}

void copyLines(Documents& docs, int target, int source, const std::vector<int64_t>& lines, int64_t t)
{
    if (!docs.store().contains(target) || !docs.store().contains(source)) return;
    Array to = linesOf(docs, target);
    const Array from = linesOf(docs, source);
    std::vector<Dict> copies;
    // All copies are taken before the first insert. If source and target are the same document,
    // inserting would shift the indices still to be read.
    for (int64_t l : lines)
        if (l >= 0 && l < from.size()) copies.push_back(from.at(int(l)).toDict().deepCopy());
    if (copies.empty()) return;
    t = std::clamp<int64_t>(t, 0, to.size());
    for (const Dict& c : copies) to.insert(int(t++), Value(c));
    markFakturChanged(docs, target);
}
