/*
 * Condenses the price fields of article records and their "VkArray" rows into small blocks, found
 * by the address of the record's node in a hash table with linear probing. The rows of all blocks
 * share one vector, in which each block owns a run. Adding a record builds its block in a scratch
 * vector and then places it, over the old run if it fits there. Blocks hold references to the
 * nodes they name, so these addresses cannot pass to other records meanwhile. A block goes stale
 * when its record changes; matches and isCurrent detect that, renew rebuilds it.
 */
#include "articles/store/ArticlePriceBlocks.h"

#include "framework/store/DictStore.h"

#include <algorithm>
#include <climits>

namespace {
// One index serves for priceKeys, the positions in pos and the bits of present, so the order here
// and in priceKeys must agree. RowsKey is 4, hence bit 16 of present.
enum { NettoKey, EuroKey, VatKey, UnitKey, RowsKey, KeyCount };

const Key* priceKeys()
{
    static const Key keys[KeyCount] = {KEY("Netto"), KEY("Euro"), KEY("MwstIdx"), KEY("Preiseinheit"), KEY("VkArray")};
    return keys;
}

constexpr uint64_t addressMask = (uint64_t(1) << 48) - 1;

// An address with a count in the top 16 bits (user space addresses need 47 bits).
bool packed(const void* p, size_t count, uint64_t& out)
{
    const auto a = reinterpret_cast<uint64_t>(p);
    if ((a & ~addressMask) || count > 0xFFFF) return false;
    // Three entries at 0x7F0000001000 give 0x00037F0000001000, so one comparison notices a moved
    // buffer as well as another size.
    out = a | (uint64_t(count) << 48);
    return true;
}

// Slots 0 to 6 stand as they are; anything else, such as -1 or 7, becomes 2.
int8_t vatSlotOf(int64_t idx) { return int8_t(idx >= 0 && idx < 7 ? idx : 2); }

bool fitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

size_t hashOf(const DictNode* key, size_t mask)
{
    // The low address bits hardly differ between aligned nodes and are shifted out; the high bits
    // are folded down because the mask keeps only low ones.
    uint64_t h = (reinterpret_cast<uint64_t>(key) >> 4) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
    return size_t(h) & mask;
}

// Whether the key stands at p, or, when it is absent, would stand there.
bool keyAt(const std::vector<DictEntry>& e, size_t p, Key k, bool present)
{
    if (present) return p < e.size() && e[p].key == k;
    // Entries are sorted by key, so an absent key is proved by its two neighbours alone; at either
    // end one of them is missing.
    return p <= e.size() && (p == 0 || e[p - 1].key < k) && (p == e.size() || k < e[p].key);
}

bool buildRow(const Value& item, PriceBlockRow& r)
{
    r = PriceBlockRow{};
    // An item that is no dictionary keeps an empty row with a null node, so that row i still
    // belongs to item i.
    if (!item.isDict()) return true;
    static const Key idKey = KEY("ArtklVkKundenID");
    static const Key thresholdKey = KEY("ArtklAnzahl");
    static const Key priceKey = KEY("ArtklPreis");
    const Dict row = item.toDict();
    const std::vector<DictEntry>& e = row.entries();
    r.node = row.node();
    if (!packed(e.data(), e.size(), r.entries)) return false;
    for (const DictEntry& x : e) {
        if (x.key != idKey && x.key != thresholdKey && x.key != priceKey) continue;
        // Another kind is reported where it is read: such a row is read from the record.
        if (!x.value.isNumber()) return false;
        const int64_t v = x.value.toInt64();
        if (x.key == idKey) {
            r.id = v;
        } else {
            // Threshold and price have 32 bits here, the id 64. A larger number makes the whole
            // build fail, and the article gets no block.
            if (!fitsInt32(v)) return false;
            (x.key == thresholdKey ? r.threshold : r.price) = int32_t(v);
        }
    }
    return true;
}
} // namespace

ArticlePriceBlocks::~ArticlePriceBlocks() { clear(); }

void ArticlePriceBlocks::clear()
{
    // Releasing reads the rows, so it has to come before rows_ is emptied.
    for (const PriceBlock& b : slots_)
        if (b.key) release(b);
    slots_.clear();
    rows_.clear();
    count_ = 0;
    garbage_ = 0;
}

// Counts up the record, its row array and each row dictionary by hand; release must later give
// back exactly these, going by the same rows.
void ArticlePriceBlocks::hold(const PriceBlock& b, const PriceBlockRow* rows) const
{
    ++const_cast<DictNode*>(b.key)->refs;
    if (!b.rowsNode) return;
    ++const_cast<ArrayNode*>(b.rowsNode)->refs;
    for (size_t i = 0; i < b.itemCount; ++i)
        if (rows[i].node) ++const_cast<DictNode*>(rows[i].node)->refs;
}

void ArticlePriceBlocks::release(const PriceBlock& b) const
{
    // Each handle takes over one reference and gives it back.
    if (b.rowsNode) {
        const PriceBlockRow* r = rows(b);
        for (size_t i = 0; i < b.itemCount; ++i)
            if (r[i].node) Dict(const_cast<DictNode*>(r[i].node));
        Array(const_cast<ArrayNode*>(b.rowsNode));
    }
    Dict(const_cast<DictNode*>(b.key));
}

// Fills b and out without taking references and leaves firstRow to place. After false both may be
// half filled and must not be used.
bool ArticlePriceBlocks::build(const Dict& record, PriceBlock& b, std::vector<PriceBlockRow>& out)
{
    out.clear();
    b = PriceBlock{};
    const std::vector<DictEntry>& e = record.entries();
    if (e.size() > 0xFFFF) return false;
    b.key = record.node();
    b.entries = e.data();
    b.entryCount = uint16_t(e.size());
    const Key* keys = priceKeys();
    const Value* values[KeyCount] = {};
    for (int k = 0; k < KeyCount; ++k) {
        // The lower bound is also the place where an absent key would stand, which keyAt needs
        // later.
        const auto it = std::lower_bound(e.begin(), e.end(), keys[k],
                                         [](const DictEntry& x, Key key) { return x.key < key; });
        const size_t p = size_t(it - e.begin());
        // Positions are kept in one byte, so a key standing at 256 or beyond refuses the record.
        if (p > 0xFF) return false;
        b.pos[k] = uint8_t(p);
        if (it != e.end() && it->key == keys[k]) {
            b.present |= uint8_t(1 << k);
            values[k] = &it->value;
        }
    }
    if (values[NettoKey]) b.netto = values[NettoKey]->toBool();
    if (values[EuroKey]) b.euro = values[EuroKey]->toBool();
    if (const Value* v = values[VatKey]) {
        if (!v->isNumber()) return false;
        b.vatSlot = vatSlotOf(v->toInt64());
    }
    if (const Value* v = values[UnitKey]) {
        if (!v->isNumber()) return false;
        b.unit = v->toInt64();
    }
    // A missing "VkArray" or one of another kind is no failure: the block then has a null rowsNode
    // and no rows.
    if (const Value* v = values[RowsKey]; v && v->isArray()) {
        const Array rows = v->toArray();
        const std::vector<Value>& items = rows.items();
        if (items.size() > 0xFFFF) return false;
        b.rowsNode = rows.node();
        b.items = items.data();
        b.itemCount = uint16_t(items.size());
        out.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i)
            if (!buildRow(items[i], out[i])) return false;
    }
    return true;
}

// Compares the block with the record without searching, through the kept positions. Rows are
// compared by node, buffer and size, not by their numbers; isCurrent compares those too. The block
// must be one of this table, as its rows are read from rows_.
bool ArticlePriceBlocks::matches(const PriceBlock& b, const Dict& article) const
{
    const std::vector<DictEntry>& e = article.entries();
    if (e.data() != b.entries || e.size() != b.entryCount) return false;
    const Key* keys = priceKeys();
    for (int k = 0; k < KeyCount; ++k)
        if (!keyAt(e, b.pos[k], keys[k], b.present & (1 << k))) return false;
    auto value = [&](int k) -> const Value* { return b.present & (1 << k) ? &e[b.pos[k]].value : nullptr; };
    const Value* netto = value(NettoKey);
    const Value* euro = value(EuroKey);
    const Value* vat = value(VatKey);
    const Value* unit = value(UnitKey);
    const Value* rows = value(RowsKey);
    if ((netto ? netto->toBool() : false) != b.netto || (euro ? euro->toBool() : false) != b.euro) return false;
    if (vat && (!vat->isNumber() || vatSlotOf(vat->toInt64()) != b.vatSlot)) return false;
    if (unit && (!unit->isNumber() || unit->toInt64() != b.unit)) return false;
    if (!b.rowsNode) return !rows || !rows->isArray();
    if (!rows || !rows->isArray() || rows->toArray().node() != b.rowsNode) return false;
    const std::vector<Value>& items = b.rowsNode->items;
    if (items.data() != b.items || items.size() != b.itemCount) return false;
    const PriceBlockRow* r = this->rows(b);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].isDict() != (r[i].node != nullptr)) return false;
        if (!r[i].node) continue;
        if (items[i].toDict().node() != r[i].node) return false;
        const std::vector<DictEntry>& re = r[i].node->entries;
        uint64_t now = 0;
        if (!packed(re.data(), re.size(), now) || now != r[i].entries) return false;
    }
    return true;
}

void ArticlePriceBlocks::prefetch(const PriceBlock& b) const
{
    for (int k = 0; k < KeyCount; ++k) {
        const size_t p = b.pos[k];
        if (p < b.entryCount) __builtin_prefetch(b.entries + p);
        // For an absent key keyAt also reads the entry to the left.
        if (!(b.present & (1 << k)) && p > 0) __builtin_prefetch(b.entries + p - 1);
    }
    if (!b.rowsNode) return;
    __builtin_prefetch(b.rowsNode);
    const char* items = reinterpret_cast<const char*>(b.items);
    for (size_t off = 0; off < b.itemCount * sizeof(Value); off += 64) __builtin_prefetch(items + off);
    const PriceBlockRow* r = rows(b);
    const char* rowBytes = reinterpret_cast<const char*>(r);
    for (size_t off = 0; off < b.itemCount * sizeof(PriceBlockRow); off += 64) __builtin_prefetch(rowBytes + off);
    for (size_t i = 0; i < b.itemCount; ++i)
        if (r[i].node) __builtin_prefetch(r[i].node);
}

size_t ArticlePriceBlocks::findSlot(const DictNode* key) const
{
    if (slots_.empty() || !key) return SIZE_MAX;
    // The number of slots is a power of two, which makes this a bit mask. The probe ends because
    // insert leaves at least half of the slots empty.
    const size_t mask = slots_.size() - 1;
    for (size_t i = hashOf(key, mask);; i = (i + 1) & mask) {
        if (slots_[i].key == key) return i;
        if (!slots_[i].key) return SIZE_MAX;
    }
}

// The answer points into the table, so a later add, renew, forget or clear may move or remove what
// it points to.
const PriceBlock* ArticlePriceBlocks::find(const DictNode* article) const
{
    const size_t at = findSlot(article);
    return at == SIZE_MAX ? nullptr : &slots_[at];
}

void ArticlePriceBlocks::grow()
{
    std::vector<PriceBlock> old = std::move(slots_);
    // Doubling from 64 keeps the size a power of two. The blocks take their references along, so
    // nothing is held or released here.
    slots_.assign(std::max<size_t>(64, old.size() * 2), PriceBlock{});
    count_ = 0;
    for (const PriceBlock& s : old)
        if (s.key) insert(s);
}

void ArticlePriceBlocks::insert(const PriceBlock& b)
{
    // With 64 slots the 33rd block makes the table grow, as 33 * 2 exceeds 64.
    if (size_t(count_ + 1) * 2 > slots_.size()) grow();
    const size_t mask = slots_.size() - 1;
    size_t i = hashOf(b.key, mask);
    while (slots_[i].key && slots_[i].key != b.key) i = (i + 1) & mask;
    if (!slots_[i].key) ++count_;
    slots_[i] = b;
}

void ArticlePriceBlocks::eraseAt(size_t slot)
{
    // Linear probing without tombstones: later members of the run move up
    // into the hole unless their home lies between the hole and them.
    const size_t mask = slots_.size() - 1;
    release(slots_[slot]);
    garbage_ += slots_[slot].itemCount;
    size_t hole = slot;
    for (size_t i = (hole + 1) & mask; slots_[i].key; i = (i + 1) & mask) {
        const size_t home = hashOf(slots_[i].key, mask);
        // Distances are taken modulo the table size, so runs may wrap round its end. With the hole
        // at 5 and a block at 7, home 4 moves it (3 >= 2), while home 6 leaves it (1 < 2), since a
        // search from 6 never passes 5.
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            slots_[hole] = slots_[i];
            hole = i;
        }
    }
    slots_[hole] = PriceBlock{};
    --count_;
}

// Stores the block whose rows build left in scratch_; at is the slot of the record's old block, or
// SIZE_MAX. Five old rows replaced by three stay in place and leave two as garbage.
const PriceBlock* ArticlePriceBlocks::place(size_t at, PriceBlock b)
{
    if (at != SIZE_MAX && slots_[at].itemCount >= scratch_.size()) {
        // The new references first: the old block may hold the same dictionaries.
        hold(b, scratch_.data());
        // The old rows are read here, so this must precede the copy over them.
        release(slots_[at]);
        b.firstRow = slots_[at].firstRow;
        garbage_ += slots_[at].itemCount - scratch_.size();
        std::copy(scratch_.begin(), scratch_.end(), rows_.begin() + b.firstRow);
        slots_[at] = b;
        return &slots_[at];
    }
    if (at != SIZE_MAX) eraseAt(at);
    // Rows that outgrew their place go to the end; the places left behind
    // are closed up once they are most of the rows.
    if (garbage_ > rows_.size() / 2 + 4096) compact();
    // firstRow has 32 bits. Giving up before hold leaves no reference behind, but an old block is
    // gone by now.
    if (rows_.size() + scratch_.size() > UINT32_MAX) return nullptr;
    b.firstRow = uint32_t(rows_.size());
    rows_.insert(rows_.end(), scratch_.begin(), scratch_.end());
    hold(b, scratch_.data());
    insert(b);
    // Inserting may have grown the table, so the slot is looked up afresh.
    return find(b.key);
}

// Copies the live runs together in slot order and resets each firstRow; references stay untouched.
// With 10000 rows place calls this from 9097 garbage rows on.
void ArticlePriceBlocks::compact()
{
    std::vector<PriceBlockRow> kept;
    kept.reserve(rows_.size() - std::min(garbage_, rows_.size()));
    for (PriceBlock& b : slots_) {
        if (!b.key) continue;
        const auto first = uint32_t(kept.size());
        kept.insert(kept.end(), rows_.begin() + b.firstRow, rows_.begin() + b.firstRow + b.itemCount);
        b.firstRow = first;
    }
    rows_ = std::move(kept);
    garbage_ = 0;
}

const PriceBlock* ArticlePriceBlocks::add(const Dict& record)
{
    const size_t at = findSlot(record.node());
    PriceBlock b;
    if (!build(record, b, scratch_)) {
        // An old block would no longer describe the record, so it goes too, and the caller gets
        // null.
        if (at != SIZE_MAX) eraseAt(at);
        return nullptr;
    }
    return place(at, b);
}

// Rebuilds only a block that exists already; other records are not taken in.
void ArticlePriceBlocks::renew(const Dict& record)
{
    if (findSlot(record.node()) != SIZE_MAX) add(record);
}

void ArticlePriceBlocks::forget(const Dict& record)
{
    const size_t at = findSlot(record.node());
    if (at != SIZE_MAX) eraseAt(at);
}

// Builds the block anew into local storage and compares each field with the kept one, changing
// nothing. firstRow is left out, as build does not set it.
bool ArticlePriceBlocks::isCurrent(const Dict& record) const
{
    const PriceBlock* kept = find(record.node());
    PriceBlock now;
    std::vector<PriceBlockRow> rows;
    if (!kept || !build(record, now, rows) || rows.size() != kept->itemCount) return false;
    auto same = [](const PriceBlockRow& a, const PriceBlockRow& b) {
        return a.id == b.id && a.threshold == b.threshold && a.price == b.price && a.node == b.node
            && a.entries == b.entries;
    };
    return now.entries == kept->entries && now.entryCount == kept->entryCount && now.rowsNode == kept->rowsNode
        && now.items == kept->items && now.itemCount == kept->itemCount && now.unit == kept->unit
        && now.present == kept->present && std::equal(now.pos, now.pos + KeyCount, kept->pos)
        && now.netto == kept->netto && now.euro == kept->euro && now.vatSlot == kept->vatSlot
        && std::equal(rows.begin(), rows.end(), this->rows(*kept), same);
}

size_t ArticlePriceBlocks::memoryBytes() const
{
    // Capacities count, not sizes; the record nodes kept alive by the blocks are not included.
    return slots_.capacity() * sizeof(PriceBlock) + rows_.capacity() * sizeof(PriceBlockRow)
        + scratch_.capacity() * sizeof(PriceBlockRow);
}
