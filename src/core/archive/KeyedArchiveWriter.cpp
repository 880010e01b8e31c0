#include "core/archive/KeyedArchiveWriter.h"

#include "core/archive/ArchiveClasses.h"
#include "core/archive/KeyTextOrder.h"
#include "core/files/LargePages.h"
#include "core/archive/Leb128.h"
#include "core/archive/OnThreads.h"
#include "core/archive/PointerMap.h"
#include "core/richtext/TextAttributes.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <thread>

namespace {

// Key strings and constants of the archive, each written once when first used.
enum Const : int {
    CArchiverKey,
    CArchiverName,
    CVersionKey,
    CTopKey,
    CObjectsKey,
    CRootKey,
    CNullMarker,
    CClassKey,
    CClassNameKey,
    CClassesKey,
    CKeysKey,
    CObjectsArrayKey,
    CTimeKey,
    CRangeCountKey,
    CLocationKey,
    CLengthKey,
    CRangeDataKey,
    CColorSpaceKey,
    CRgbKey,
    CStringKey,
    CAttributesKey,
    CAttributeInfoKey,
    CNameKey,
    CSizeKey,
    CFontFlagsKey,
    CAlignmentKey,
    CTabStopsKey,
    CFirstLineHeadIndentKey,
    CHeadIndentKey,
    CTailIndentKey,
    CLineSpacingKey,
    CParagraphSpacingKey,
    CParagraphSpacingBeforeKey,
    CMinLineHeightKey,
    CMaxLineHeightKey,
    CLineHeightMultipleKey,
    CColumnTerminatorsKey,
    CBaseKey,
    CRelativeKey,
    CObjectName,  // "NSObject" and the other class names follow the enum below
    CConstCount
};

const char* const constTexts[CConstCount] = {
    "$archiver", "NSKeyedArchiver", "$version", "$top", "$objects", "root", "$null", "$class",
    "$classname", "$classes", "NS.keys", "NS.objects", "NS.time", "NSRangeCount", "NSLocation",
    "NSLength", "NSRangeData", "NSColorSpace", "NSRGB", "NSString", "NSAttributes",
    "NSAttributeInfo", "NSName", "NSSize", "NSfFlags", "NSAlignment", "NSTabStops", "NSFirstLineHeadIndent",
    "NSHeadIndent", "NSTailIndent", "NSLineSpacing", "NSParagraphSpacing", "NSParagraphSpacingBefore",
    "NSMinLineHeight", "NSMaxLineHeight", "NSLineHeightMultiple", "NSTabColumnTerminatorsAttributeName", "NS.base",
    "NS.relative", "NSObject",
};

constexpr uint32_t uidTag = 0x80000000u;
constexpr uint32_t pendingObject = 0xFFFFFFFFu;

// Asked once: the library reads it from a file every time.
uint64_t machineCores()
{
    static const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
    return cores;
}

int bytesFor(uint64_t v)
{
    if (v <= 0xFF) return 1;
    if (v <= 0xFFFF) return 2;
    if (v <= 0xFFFFFFFFull) return 4;
    return 8;
}

// The containers held more than once that the parts of a long list claimed,
// so that each is walked by one of them. Sized for the list once; a list
// whose items share more than that is measured by one walk.
class ClaimTable {
public:
    explicit ClaimTable(uint64_t items)
    {
        size_t n = 1024;
        while (n < 4 * items) n *= 2;
        size_ = n;
        slots_.reset(new std::atomic<uintptr_t>[n]());
    }
    enum Result { Claimed, Taken, Full };
    Result claim(uintptr_t node)
    {
        const size_t mask = size_ - 1;
        size_t i = PointerMap::hash(node) & mask;
        for (;; i = (i + 1) & mask) {
            uintptr_t seen = slots_[i].load(std::memory_order_relaxed);
            if (seen == node) return Taken;
            if (seen != 0) continue;
            if (used_.fetch_add(1, std::memory_order_relaxed) >= size_ / 2) return Full;
            if (slots_[i].compare_exchange_strong(seen, node, std::memory_order_relaxed)) return Claimed;
            used_.fetch_sub(1, std::memory_order_relaxed);
            if (seen == node) return Taken;
        }
    }

private:
    std::unique_ptr<std::atomic<uintptr_t>[]> slots_;
    size_t size_ = 0;
    std::atomic<size_t> used_{0};
};

class Writer {
public:
    // What a measuring run found. With it a writing run knows every object
    // number and the reference width in advance, so it allocates once and
    // writes each container as soon as its contents are known.
    struct Plan {
        uint64_t bytes = 0, plainObjects = 0, archiveObjects = 0;
    };

    // Measuring without a plan, writing with one. With an order, the
    // measuring walk notes the keys and the writing walk puts them in order.
    // With into, the bytes go there (the plan's length) and ready hears how far they are final.
    Writer(const Plan* plan, KeyTextOrder* order, char* into = nullptr,
           const std::function<void(int64_t)>* ready = nullptr)
        : measure_(plan == nullptr), into_(into), ready_(ready && *ready ? ready : nullptr), order_(order)
    {
        if (plan) {
            plan_ = *plan;
            if (order_) keyUidOfRank_.assign(size_t(order_->keyCount()), 0);
            refSize_ = bytesFor(plan_.plainObjects + plan_.archiveObjects - 1);
            if (!into_) out_.resize(qsizetype(plan_.bytes));
            base_ = into_ ? into_ : out_.data();
            capacity_ = plan_.bytes;
            // The caller's buffer is the caller's to advise.
            if (!into_) adviseLargePages(base_, plan_.bytes);
            offsets_.reserve(size_t(plan_.plainObjects));
            adviseLargePages(offsets_.data(), plan_.plainObjects * sizeof(uint64_t));
            archObj_.reserve(size_t(plan_.archiveObjects));
            adviseLargePages(archObj_.data(), plan_.archiveObjects * sizeof(uint32_t));
        }
        constIds_.fill(noId);
        classNameIds_.fill(noId);
        classUids_.fill(0);
        smallInt32_.fill(0);
        smallInt64_.fill(0);
        put("bplist00", 8);
        archObj_.push_back(0);  // "$null", set below
        archObj_[0] = constId(CNullMarker);
    }

    // A thread measuring items of a long list for another measuring walk,
    // main. What the archive holds once (constants, classes, keys, small
    // numbers) it only notes, and main makes each once afterwards; a container
    // held more than once it walks only if it claims it first.
    Writer(Writer& main, ClaimTable& claims)
        : measure_(true), order_(nullptr), part_(true), main_(&main), claims_(&claims)
    {
        constIds_.fill(noId);
        classNameIds_.fill(noId);
        classUids_.fill(0);
        smallInt32_.fill(0);
        smallInt64_.fill(0);
    }

    bool run(const Value& root)
    {
        uint32_t rootUid = root.isNull() ? 0 : encode(root, 0);
        if (!error_.isEmpty()) return false;
        finish(rootUid);
        if (into_ && error_.isEmpty() && pos_ != plan_.bytes) error_ = changedText();
        if (error_.isEmpty() && ready_) (*ready_)(int64_t(pos_));
        return error_.isEmpty();
    }

    QByteArray take()
    {
        out_.resize(qsizetype(pos_));
        return std::move(out_);
    }
    int64_t size() const { return int64_t(pos_); }
    Plan plan() const { return {pos_, nextId_, archObj_.size() + partArch_}; }
    QString error() const { return error_; }

private:
    static constexpr uint32_t noId = 0xFFFFFFFFu;

    // ---- bytes
    static QString changedText() { return QStringLiteral("Archiv: Daten haben sich seit dem Messen geändert"); }
    char* room(uint64_t n)
    {
        if (measure_) return nullptr;
        // The plan sized the buffer; growing only guards against a walk that differs.
        if (pos_ + n > capacity_ || pos_ + n < pos_) {
            if (into_) {
                // Another thread may be reading the buffer: it never moves; the rest goes nowhere.
                error_ = changedText();
                junk_.resize(qsizetype(std::min<uint64_t>(n, uint64_t(1) << 30)));
                return junk_.data();
            }
            out_.resize(qsizetype(std::max<uint64_t>(pos_ + n, uint64_t(out_.size()) * 2)));
            base_ = out_.data();
            capacity_ = uint64_t(out_.size());
        }
        if (ready_ && pos_ >= nextReady_) {
            (*ready_)(int64_t(pos_));
            nextReady_ = pos_ + readyStep_;
        }
        return base_ + pos_;
    }
    void put(const void* p, uint64_t n)
    {
        if (char* d = room(n)) memcpy(d, p, n);
        pos_ += n;
    }
    void putByte(uint8_t b)
    {
        if (char* d = room(1)) *d = char(b);
        pos_ += 1;
    }
    void putBig(uint64_t v, int n)
    {
        if (char* d = room(uint64_t(n)))
            for (int i = n - 1; i >= 0; --i, v >>= 8) d[i] = char(v & 0xFF);
        pos_ += uint64_t(n);
    }
    void putMarker(uint8_t type, uint64_t count)
    {
        if (count < 15) {
            putByte(uint8_t(type | count));
        } else {
            putByte(uint8_t(type | 0x0F));
            putPlainInt(count);
        }
    }
    void putPlainInt(uint64_t v)
    {
        int n = bytesFor(v);
        putByte(uint8_t(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3)));
        putBig(v, n);
    }

    // ---- plain objects, written at once
    uint32_t startObject()
    {
        if (!measure_) offsets_.push_back(pos_);
        return nextId_++;
    }
    uint32_t reserveObject()
    {
        if (!measure_) offsets_.push_back(0);
        return nextId_++;
    }
    uint32_t writeUnsigned(uint64_t v)
    {
        uint32_t id = startObject();
        putPlainInt(v);
        return id;
    }
    uint32_t writeInt32(int32_t v)
    {
        uint32_t id = startObject();
        if (v >= 0) {
            putPlainInt(uint64_t(v));
        } else {
            // The 16-byte form keeps a negative 32-bit number apart from a 64-bit one.
            putByte(0x14);
            putBig(~0ull, 8);
            putBig(uint64_t(int64_t(v)), 8);
        }
        return id;
    }
    uint32_t writeInt64(int64_t v)
    {
        uint32_t id = startObject();
        putByte(0x13);
        putBig(uint64_t(v), 8);
        return id;
    }
    uint32_t writeReal(double d)
    {
        uint32_t id = startObject();
        uint64_t bits;
        memcpy(&bits, &d, 8);
        putByte(0x23);
        putBig(bits, 8);
        return id;
    }
    uint32_t writeBool(bool b)
    {
        uint32_t id = startObject();
        putByte(b ? 0x09 : 0x08);
        return id;
    }
    uint32_t writeData(const char* p, qsizetype n)
    {
        uint32_t id = startObject();
        putMarker(0x40, uint64_t(n));
        put(p, uint64_t(n));
        return id;
    }
    uint32_t writeAscii(const char* p, size_t n)
    {
        uint32_t id = startObject();
        putMarker(0x50, n);
        put(p, n);
        return id;
    }
    uint32_t writeString(const QString& s)
    {
        uint32_t id = startObject();
        const char16_t* u = reinterpret_cast<const char16_t*>(s.utf16());
        qsizetype n = s.size();
        bool ascii = true;
        for (qsizetype i = 0; i < n; ++i)
            if (u[i] >= 0x80) {
                ascii = false;
                break;
            }
        putMarker(ascii ? 0x50 : 0x60, uint64_t(n));
        char* d = room(uint64_t(ascii ? n : 2 * n));
        if (d) {
            if (ascii)
                for (qsizetype i = 0; i < n; ++i) d[i] = char(u[i]);
            else
                for (qsizetype i = 0; i < n; ++i) {
                    d[2 * i] = char(u[i] >> 8);
                    d[2 * i + 1] = char(u[i] & 0xFF);
                }
        }
        pos_ += uint64_t(ascii ? n : 2 * n);
        return id;
    }

    uint32_t constId(int c)
    {
        if (part_) {
            usedConsts_.set(size_t(c));
            return 0;
        }
        if (constIds_[c] == noId) constIds_[c] = writeAscii(constTexts[c], strlen(constTexts[c]));
        return constIds_[c];
    }
    uint32_t classNameId(ArchiveClass c)
    {
        uint32_t& id = classNameIds_[size_t(c)];
        if (id == noId) {
            std::string_view n = archiveClassInfo(c).name;
            id = writeAscii(n.data(), n.size());
        }
        return id;
    }
    uint32_t chainNameId(std::string_view n)
    {
        if (n == "NSObject") return constId(CObjectName);
        return classNameId(archiveClassNamed(n));
    }

    // ---- containers, written at the end once the reference width is known
    // A container's references are gathered from refStart() on and the
    // container is made by addPending(); nothing else may come in between.
    uint32_t refStart() const { return uint32_t(refs_.size()); }
    void ref(uint32_t r)
    {
        if (measure_)
            ++refCount_;
        else
            refs_.push_back(r);
    }
    uint64_t resolve(uint32_t r) const { return r & uidTag ? plan_.plainObjects + (r & ~uidTag) : r; }
    uint32_t addPending(uint8_t marker, uint32_t start, uint32_t count)
    {
        if (measure_) {
            pendingBytes_ += 1 + (count < 15 ? 0 : 1 + uint64_t(bytesFor(count)));
            return nextId_++;
        }
        uint32_t id = startObject();
        putMarker(marker, count);
        const size_t end = refs_.size();
        char* d = room(uint64_t(end - start) * uint64_t(refSize_));
        for (size_t i = start; i < end; ++i) d = storeBig(d, resolve(refs_[i]), refSize_);
        pos_ += uint64_t(end - start) * uint64_t(refSize_);
        refs_.resize(start);
        return id;
    }

    // ---- archive objects
    uint32_t newUid()
    {
        archObj_.push_back(pendingObject);
        return uint32_t(archObj_.size() - 1);
    }
    uint32_t leafUid(uint32_t plistId)
    {
        archObj_.push_back(plistId);
        return uint32_t(archObj_.size() - 1);
    }
    uint32_t classUid(ArchiveClass c)
    {
        if (part_) {
            usedClasses_.set(size_t(c));
            return 0;
        }
        uint32_t& uid = classUids_[size_t(c)];
        if (uid) return uid;
        const ArchiveClassInfo& info = archiveClassInfo(c);
        uint32_t name = classNameId(c);
        uint32_t chainIds[4];
        for (int i = 0; i < info.chainLength; ++i) chainIds[i] = chainNameId(info.chain[i]);
        uint32_t start = refStart();
        for (int i = 0; i < info.chainLength; ++i) ref(chainIds[i]);
        uint32_t chain = addPending(0xA0, start, uint32_t(info.chainLength));
        uint32_t keyClasses = constId(CClassesKey), keyName = constId(CClassNameKey);
        start = refStart();
        ref(keyClasses);
        ref(keyName);
        ref(chain);
        ref(name);
        uid = leafUid(addPending(0xD0, start, 2));
        return uid;
    }
    // A dictionary object {"$class": c, key_i: value_i}; values are plist ids.
    uint32_t classedObject(ArchiveClass c, std::initializer_list<std::pair<int, uint32_t>> fields)
    {
        uint32_t cls = classUid(c);
        uint32_t classKey = constId(CClassKey);
        std::array<uint32_t, 8> keys;
        size_t n = 0;
        for (const auto& f : fields) keys[n++] = constId(f.first);
        uint32_t start = refStart();
        ref(classKey);
        for (size_t i = 0; i < n; ++i) ref(keys[i]);
        ref(uidTag | cls);
        for (const auto& f : fields) ref(f.second);
        return addPending(0xD0, start, uint32_t(n + 1));
    }

    uint32_t classedObjectOf(ArchiveClass c, const std::vector<std::pair<int, uint32_t>>& fields)
    {
        const uint32_t cls = classUid(c);
        const uint32_t classKey = constId(CClassKey);
        std::vector<uint32_t> keys;
        keys.reserve(fields.size());
        for (const auto& f : fields) keys.push_back(constId(f.first));
        const uint32_t start = refStart();
        ref(classKey);
        for (uint32_t k : keys) ref(k);
        ref(uidTag | cls);
        for (const auto& f : fields) ref(f.second);
        return addPending(0xD0, start, uint32_t(fields.size() + 1));
    }

    // A container held once appears once in what is written and lies on no
    // cycle (a cycle holds its container a second time), so only containers
    // held more than once are noted: most records' are held once, and noting
    // every one was the larger part of the measuring walk.
    bool enter(const RefNode& container, uint32_t& uid)
    {
        if (container.refs == 1) {
            uid = newUid();
            return true;
        }
        const uintptr_t node = uintptr_t(&container);
        if (uint32_t* known = shared_.find(node)) {
            uid = *known;
            if (archObj_[uid] == pendingObject) error_ = cycleText();
            return false;
        }
        if (part_ && !claim(node)) {
            uid = 0;
            return false;
        }
        uid = newUid();
        shared_.insert(node, uid);
        return true;
    }
    static QString cycleText() { return QStringLiteral("Archiv: zyklische Verweise"); }

    // A part walks a container held more than once only if main has not met
    // it and no other part claimed it first. A cycle through the walks of two
    // parts goes unseen here; the writing walk, on one thread, refuses it.
    bool claim(uintptr_t node)
    {
        if (uint32_t* known = main_->shared_.find(node)) {
            if (main_->archObj_[*known] == pendingObject) error_ = cycleText();
            return false;
        }
        switch (claims_->claim(node)) {
        case ClaimTable::Claimed: claimedNodes_.push_back(node); return true;
        case ClaimTable::Taken: return false;
        case ClaimTable::Full: error_ = QStringLiteral("Archiv: zu viele geteilte Container"); return false;
        }
        return false;
    }

    std::vector<uint32_t>& scratch(int depth)
    {
        if (size_t(depth) >= scratch_.size()) scratch_.resize(size_t(depth) + 1);
        scratch_[size_t(depth)].clear();
        return scratch_[size_t(depth)];
    }

    // A key by its rank in the text order, which the writing walk has at hand.
    uint32_t rankedKeyUid(uint32_t rank, Key k)
    {
        if (rank >= keyUidOfRank_.size()) return keyUid(k);  // never noted: by identity
        uint32_t& uid = keyUidOfRank_[rank];
        if (!uid) uid = leafUid(writeString(k.text()));
        return uid;
    }

    uint32_t keyUid(Key k)
    {
        if (uint32_t* known = keys_.find(k.id())) return *known;
        return newKeyUid(k);
    }
    Q_DECL_COLD_FUNCTION uint32_t newKeyUid(Key k)
    {
        if (part_) {
            keys_.insert(k.id(), 0);
            usedKeys_.push_back(k);
            return 0;
        }
        uint32_t uid = leafUid(writeString(k.text()));
        keys_.insert(k.id(), uid);
        if (measure_ && order_) order_->note(k);
        return uid;
    }

    uint32_t encode(const Value& v, int depth)
    {
        if (!error_.isEmpty()) return 0;
        switch (v.type()) {
        case ValueType::Null: return nullUid();
        case ValueType::Bool: return boolUid(v.toBool());
        case ValueType::Int32: {
            int32_t i = int32_t(v.toInt64());
            if (i >= -1 && i < 255) return smallIntUid(i, false);
            return leafUid(writeInt32(i));
        }
        case ValueType::Int64: {
            int64_t i = v.toInt64();
            if (i >= -1 && i < 255) return smallIntUid(int32_t(i), true);
            return leafUid(writeInt64(i));
        }
        case ValueType::Double: return leafUid(writeReal(v.toDouble()));
        case ValueType::Text: return leafUid(writeString(v.toText()));
        case ValueType::Data: {
            QByteArray d = v.toData();
            return leafUid(writeData(d.constData(), d.size()));
        }
        case ValueType::Date: {
            uint32_t uid = newUid();
            uint32_t t = writeReal(v.toDate().secondsSince2001);
            archObj_[uid] = classedObject(ArchiveClass::Date, {{CTimeKey, t}});
            return uid;
        }
        case ValueType::Color: return encodeColor(v.toColor());
        // Containers by their nodes, without a new reference: the files of a
        // save are written side by side, and two of them may share a container.
        case ValueType::Array: return encodeArray(*v.arrayNode(), depth);
        case ValueType::Dict: return encodeDict(*v.dictNode(), depth);
        case ValueType::IndexSet: return encodeIndexSet(*v.indexSetNode());
        case ValueType::RichText: return encodeRichText(*v.richTextNode(), depth);
        }
        return 0;
    }

    // ---- values the archive holds once
    uint32_t nullUid()
    {
        if (part_) {
            usedNull_ = true;
            return 0;
        }
        if (!nullUid_) {
            nullUid_ = newUid();
            archObj_[nullUid_] = classedObject(ArchiveClass::Null, {});
        }
        return nullUid_;
    }
    uint32_t boolUid(bool b)
    {
        if (part_) {
            usedBool_[b ? 1 : 0] = true;
            return 0;
        }
        uint32_t& uid = boolUids_[b ? 1 : 0];
        if (!uid) uid = leafUid(writeBool(b));
        return uid;
    }
    // i in [-1, 255), as a 32-bit number or, wide, a 64-bit one
    uint32_t smallIntUid(int32_t i, bool wide)
    {
        if (part_) {
            (wide ? usedInt64_ : usedInt32_).set(size_t(i + 1));
            return 0;
        }
        uint32_t& uid = (wide ? smallInt64_ : smallInt32_)[size_t(i + 1)];
        if (!uid) uid = leafUid(wide ? writeInt64(i) : writeInt32(i));
        return uid;
    }

    // ---- a long list measured side by side
    // What a part counted joins this walk's counts; what it only noted is made here, once.
    void absorb(const Writer& p)
    {
        pos_ += p.pos_;
        refCount_ += p.refCount_;
        pendingBytes_ += p.pendingBytes_;
        nextId_ += p.nextId_;
        partArch_ += p.archObj_.size();
        for (int c = 0; c < CConstCount; ++c)
            if (p.usedConsts_.test(size_t(c))) constId(c);
        for (size_t c = 0; c < size_t(ArchiveClass::Count); ++c)
            if (p.usedClasses_.test(c)) classUid(ArchiveClass(c));
        if (p.usedNull_) nullUid();
        for (int b = 0; b < 2; ++b)
            if (p.usedBool_[b]) boolUid(b == 1);
        for (int32_t i = -1; i < 255; ++i) {
            if (p.usedInt32_.test(size_t(i + 1))) smallIntUid(i, false);
            if (p.usedInt64_.test(size_t(i + 1))) smallIntUid(i, true);
        }
        for (Key k : p.usedKeys_) keyUid(k);
        // Met from now on, they are met again: uid 0 is never pending.
        for (uintptr_t node : p.claimedNodes_) shared_.insert(node, 0);
    }

    // Measures the items of a long list on several threads. Each object is
    // counted by one of them, so the sums are those of one walk. False when
    // the items are left to the one walk: a writing walk, a short list, one
    // core, or a fault in an item, which the one walk then meets as it always did.
    bool measureSideBySide(const std::vector<Value>& items, int depth)
    {
        if (!measure_ || part_) return false;
        const KeyedArchivePlanSizes& sizes = Sizes<KeyedArchivePlanSizes>::current();
        const uint64_t n = items.size(), perThread = std::max<uint64_t>(1, sizes.itemsPerThread);
        if (n < 2 * perThread) return false;
        const int parts =
            int(std::min<uint64_t>({machineCores(), uint64_t(std::max(1, sizes.maxThreads)), n / perThread}));
        if (parts < 2) return false;
        const uint64_t run = std::max<uint64_t>(1, sizes.itemsPerRun);
        ClaimTable claims(n);
        std::vector<std::unique_ptr<Writer>> writers;
        for (int w = 0; w < parts; ++w) writers.push_back(std::make_unique<Writer>(*this, claims));
        // Items are taken in runs as the threads come for them: a thread the
        // machine keeps waiting holds up none of the others.
        std::atomic<uint64_t> next{0};
        std::atomic<bool> failed{false};
        auto work = [&](int w) {
            Writer& p = *writers[size_t(w)];
            for (uint64_t begin; !failed.load(std::memory_order_relaxed) && (begin = next.fetch_add(run)) < n;) {
                const uint64_t end = std::min(n, begin + run);
                for (uint64_t i = begin; i < end; ++i) {
                    p.encode(items[size_t(i)], depth);
                    if (!p.error_.isEmpty()) {
                        failed.store(true, std::memory_order_relaxed);
                        return;
                    }
                }
            }
        };
        runOnThreads(parts, work);
        if (failed.load()) return false;
        for (const auto& p : writers) absorb(*p);
        return true;
    }

    bool tooDeep(int depth)
    {
        if (depth < maxArchiveDepth) return false;
        error_ = QStringLiteral("Archiv: zu tief verschachtelt");
        return true;
    }

    uint32_t encodeArray(const ArrayNode& a, int depth)
    {
        uint32_t uid;
        if (!enter(a, uid) || tooDeep(depth)) return uid;
        scratch(depth).reserve(a.items.size());
        if (measureSideBySide(a.items, depth + 1)) {
            if (!error_.isEmpty()) return uid;
            scratch_[size_t(depth)].resize(a.items.size());  // measuring counts references only
        } else {
            for (const Value& item : a.items) {
                uint32_t k = encode(item, depth + 1);
                if (!error_.isEmpty()) return uid;
                scratch_[size_t(depth)].push_back(k);  // by index: deeper levels may move the table
            }
        }
        uint32_t start = refStart();
        for (uint32_t k : scratch_[size_t(depth)]) ref(uidTag | k);
        uint32_t list = addPending(0xA0, start, uint32_t(a.items.size()));
        archObj_[uid] = classedObject(ArchiveClass::MutableArray, {{CObjectsArrayKey, list}});
        return uid;
    }

    uint32_t encodeDict(const DictNode& d, int depth, ArchiveClass cls = ArchiveClass::MutableDictionary)
    {
        uint32_t uid;
        if (!enter(d, uid) || tooDeep(depth)) return uid;
        const std::vector<DictEntry>& entries = d.entries;
        // The size does not depend on the order, so only writing puts the keys in order.
        const uint64_t* order = nullptr;
        if (order_ && !measure_) {
            if (size_t(depth) >= orders_.size()) orders_.resize(size_t(depth) + 1);
            order = order_->of(entries, orders_[size_t(depth)]);
        }
        scratch(depth).reserve(entries.size() * 2);
        auto entry = [&](const DictEntry& e, uint32_t k) {
            uint32_t val = attributes_ ? encodeAttribute(e.key, e.value, depth + 1) : encode(e.value, depth + 1);
            if (!error_.isEmpty()) return false;
            scratch_[size_t(depth)].push_back(k);
            scratch_[size_t(depth)].push_back(val);
            return true;
        };
        if (order) {
            for (size_t i = 0; i < entries.size(); ++i) {
                const DictEntry& e = entries[uint32_t(order[i])];
                if (!entry(e, rankedKeyUid(uint32_t(order[i] >> 32), e.key))) return uid;
            }
        } else {
            for (const DictEntry& e : entries)
                if (!entry(e, keyUid(e.key))) return uid;
        }
        const std::vector<uint32_t>& kids = scratch_[size_t(depth)];
        uint32_t n = uint32_t(entries.size());
        uint32_t start = refStart();
        for (uint32_t i = 0; i < n; ++i) ref(uidTag | kids[2 * i]);
        uint32_t keyList = addPending(0xA0, start, n);
        start = refStart();
        for (uint32_t i = 0; i < n; ++i) ref(uidTag | kids[2 * i + 1]);
        uint32_t valueList = addPending(0xA0, start, n);
        archObj_[uid] = classedObject(cls, {{CKeysKey, keyList}, {CObjectsArrayKey, valueList}});
        return uid;
    }

    uint32_t encodeIndexSet(const IndexSetNode& s)
    {
        uint32_t uid;
        if (!enter(s, uid)) return uid;
        const auto& ranges = s.ranges;
        uint32_t count = writeUnsigned(ranges.size());
        if (ranges.empty()) {
            archObj_[uid] = classedObject(ArchiveClass::MutableIndexSet, {{CRangeCountKey, count}});
        } else if (ranges.size() == 1 && ranges[0].first <= uint64_t(INT64_MAX) && ranges[0].count <= uint64_t(INT64_MAX)) {
            uint32_t loc = writeUnsigned(ranges[0].first);
            uint32_t len = writeUnsigned(ranges[0].count);
            archObj_[uid] = classedObject(ArchiveClass::MutableIndexSet,
                                          {{CRangeCountKey, count}, {CLocationKey, loc}, {CLengthKey, len}});
        } else {
            QByteArray packed;
            packed.reserve(qsizetype(ranges.size() * 4));
            for (const IndexRange& r : ranges) {
                appendLeb128(packed, r.first);
                appendLeb128(packed, r.count);
            }
            uint32_t data = writeData(packed.constData(), packed.size());
            archObj_[uid] = classedObject(ArchiveClass::MutableIndexSet,
                                          {{CRangeCountKey, count}, {CRangeDataKey, data}});
        }
        return uid;
    }

    uint32_t encodeColor(const Color& c)
    {
        uint32_t uid = newUid();
        char text[96];
        char* p = text;
        char* end = text + sizeof text - 1;
        // A component that is not a number would make the colour unreadable.
        auto finite = [](float f) { return std::isfinite(f) ? f : 0.0f; };
        const float parts[4] = {finite(c.red), finite(c.green), finite(c.blue), finite(c.alpha)};
        int n = c.alpha == 1.0f ? 3 : 4;
        for (int i = 0; i < n; ++i) {
            if (i) *p++ = ' ';
            p = std::to_chars(p, end, parts[i]).ptr;
        }
        *p++ = 0;
        uint32_t space = writeUnsigned(1);
        uint32_t rgb = writeData(text, p - text);
        archObj_[uid] = classedObject(ArchiveClass::Color, {{CColorSpaceKey, space}, {CRgbKey, rgb}});
        return uid;
    }

    // ---- attributes of rich texts: fonts, paragraph styles and links as the
    // platform's objects, so that other machines read the text whole
    uint32_t encodeAttributes(const DictNode& d, int depth)
    {
        const bool was = attributes_;
        attributes_ = true;
        const uint32_t uid = encodeDict(d, depth);
        attributes_ = was;
        return uid;
    }
    uint32_t encodeAttribute(Key k, const Value& v, int depth)
    {
        attributes_ = false;  // what an attribute holds is ordinary again
        uint32_t uid;
        if (k == textattr::font() && fontOfValue(v)) uid = encodeFont(*v.dictNode(), *fontOfValue(v));
        else if (k == textattr::paragraph() && v.isDict()) uid = encodeParagraph(*v.dictNode(), paragraphOfValue(v));
        else if (k == textattr::link() && v.isText()) uid = encodeUrl(v.toText());
        else uid = encode(v, depth);
        attributes_ = true;
        return uid;
    }
    uint32_t encodeFont(const DictNode& node, const FontChoice& f)
    {
        uint32_t uid;
        if (!enter(node, uid)) return uid;
        const uint32_t name = leafUid(writeString(f.name));
        const uint32_t size = writeReal(f.size);
        const uint32_t flags = writeInt32(f.flags.value_or(16));
        archObj_[uid] = classedObject(ArchiveClass::Font, {{CNameKey, uidTag | name}, {CSizeKey, size}, {CFontFlagsKey, flags}});
        return uid;
    }
    uint32_t encodeParagraph(const DictNode& node, const ParagraphFormat& p)
    {
        uint32_t uid;
        if (!enter(node, uid)) return uid;
        std::vector<std::pair<int, uint32_t>> fields;
        fields.push_back({CAlignmentKey, writeInt32(p.alignment)});
        if (!p.tabs.empty()) {
            const uint32_t listUid = newUid();
            std::vector<uint32_t> tabs;
            for (const TabStop& t : p.tabs) {
                const uint32_t tab = newUid();
                std::vector<std::pair<int, uint32_t>> tabFields;
                tabFields.push_back({CLocationKey, writeReal(t.location)});
                if (t.alignment) tabFields.push_back({CAlignmentKey, writeInt32(t.alignment)});
                // Where the platform keeps a decimal tab's terminators as a character set, ours
                // are a text under a key of their own, which the platform passes over.
                if (!t.columnTerminators.isEmpty())
                    tabFields.push_back({CColumnTerminatorsKey, uidTag | leafUid(writeString(t.columnTerminators))});
                archObj_[tab] = classedObjectOf(ArchiveClass::TextTab, tabFields);
                tabs.push_back(tab);
            }
            const uint32_t start = refStart();
            for (uint32_t t : tabs) ref(uidTag | t);
            const uint32_t list = addPending(0xA0, start, uint32_t(tabs.size()));
            archObj_[listUid] = classedObject(ArchiveClass::Array, {{CObjectsArrayKey, list}});
            fields.push_back({CTabStopsKey, uidTag | listUid});
        }
        const std::pair<int, double> lengths[] = {
            {CFirstLineHeadIndentKey, p.firstLineHeadIndent}, {CHeadIndentKey, p.headIndent},
            {CTailIndentKey, p.tailIndent}, {CLineSpacingKey, p.lineSpacing},
            {CParagraphSpacingKey, p.paragraphSpacing}, {CParagraphSpacingBeforeKey, p.paragraphSpacingBefore},
            {CMinLineHeightKey, p.minimumLineHeight}, {CMaxLineHeightKey, p.maximumLineHeight},
            {CLineHeightMultipleKey, p.lineHeightMultiple}};
        for (const auto& [key, v] : lengths)
            if (v != 0) fields.push_back({key, writeReal(v)});
        archObj_[uid] = classedObjectOf(ArchiveClass::MutableParagraphStyle, fields);
        return uid;
    }
    uint32_t encodeUrl(const QString& address)
    {
        const uint32_t uid = newUid();
        const uint32_t relative = leafUid(writeString(address));
        archObj_[uid] = classedObject(ArchiveClass::Url, {{CBaseKey, uidTag | 0}, {CRelativeKey, uidTag | relative}});
        return uid;
    }

    struct Run {
        int length;
        const DictNode* attributes;
    };
    uint32_t encodeRichText(const RichTextNode& r, int depth)
    {
        uint32_t uid;
        if (!enter(r, uid) || tooDeep(depth)) return uid;
        uint32_t text = leafUid(writeString(r.text));
        // Runs exactly covering the text, as the reader insists: empty runs
        // dropped, an overlong one cut, a missing tail without attributes.
        std::vector<Run> runs;
        int left = int(r.text.size());
        for (const RichTextRun& run : r.runs) {
            int n = std::min(run.length, left);
            if (n <= 0) continue;
            runs.push_back({n, run.attributes.node()});
            left -= n;
        }
        // Each tail a dictionary of its own, kept until the writer ends, so that no later one takes its address.
        if (left > 0) runs.push_back({left, &tails_.emplace_back()});
        if (runs.empty()) {
            archObj_[uid] = classedObject(ArchiveClass::MutableAttributedString, {{CStringKey, uidTag | text}});
            return uid;
        }
        if (runs.size() == 1) {
            uint32_t attrs = encodeAttributes(*runs[0].attributes, depth + 1);
            if (!error_.isEmpty()) return uid;
            archObj_[uid] = classedObject(ArchiveClass::MutableAttributedString,
                                          {{CStringKey, uidTag | text}, {CAttributesKey, uidTag | attrs}});
            return uid;
        }
        // Several runs: a list of attribute dictionaries and, per run, its length and list index.
        uint32_t listUid = newUid();
        std::vector<uint32_t> dicts;
        dicts.reserve(runs.size());
        QByteArray info;
        for (size_t i = 0; i < runs.size(); ++i) {
            dicts.push_back(encodeAttributes(*runs[i].attributes, depth + 2));
            if (!error_.isEmpty()) return uid;
            appendLeb128(info, uint64_t(runs[i].length));
            appendLeb128(info, i);
        }
        uint32_t start = refStart();
        for (uint32_t d : dicts) ref(uidTag | d);
        uint32_t list = addPending(0xA0, start, uint32_t(dicts.size()));
        archObj_[listUid] = classedObject(ArchiveClass::Array, {{CObjectsArrayKey, list}});
        uint32_t infoId = writeData(info.constData(), info.size());
        archObj_[uid] = classedObject(ArchiveClass::MutableAttributedString,
                                      {{CStringKey, uidTag | text},
                                       {CAttributesKey, uidTag | listUid},
                                       {CAttributeInfoKey, infoId}});
        return uid;
    }

    // ---- the frame and the deferred parts
    void finish(uint32_t rootUid)
    {
        uint32_t version = writeUnsigned(100000);
        uint32_t archiver = constId(CArchiverName);
        uint32_t kArchiver = constId(CArchiverKey), kVersion = constId(CVersionKey);
        uint32_t kTop = constId(CTopKey), kObjects = constId(CObjectsKey), kRoot = constId(CRootKey);
        uint32_t start = refStart();
        ref(kRoot);
        ref(uidTag | rootUid);
        uint32_t top = addPending(0xD0, start, 1);
        uint64_t nArch = archObj_.size();
        uint32_t objects = reserveObject();  // written last, from archObj_
        start = refStart();
        ref(kArchiver);
        ref(kObjects);
        ref(kTop);
        ref(kVersion);
        ref(archiver);
        ref(objects);
        ref(top);
        ref(version);
        uint32_t frame = addPending(0xD0, start, 4);

        const uint64_t nPlain = nextId_;
        if (measure_) nArch += partArch_;
        const uint64_t total = nPlain + nArch;
        const int uidSize = bytesFor(nArch - 1);
        const uint64_t uidObjectSize = 1 + uint64_t(uidSize);
        const uint64_t listHeader = 1 + (nArch < 15 ? 0 : 1 + uint64_t(bytesFor(nArch)));

        if (total >= uidTag) {  // object numbers must stay clear of the UID mark
            error_ = QStringLiteral("Archiv: zu viele Objekte");
            return;
        }
        if (measure_) {
            const int refSize = bytesFor(total - 1);
            uint64_t tableStart = pos_ + nArch * uidObjectSize + pendingBytes_ + listHeader
                                + (refCount_ + nArch) * uint64_t(refSize);
            pos_ = tableStart + total * uint64_t(bytesFor(tableStart)) + 32;
            return;
        }
        if (into_ && (nPlain != plan_.plainObjects || nArch != plan_.archiveObjects)) {
            error_ = changedText();
            return;
        }
        Q_ASSERT(nPlain == plan_.plainObjects && nArch == plan_.archiveObjects);
        // UID objects, one per archive object, in a block of equal-sized entries.
        const uint64_t uidBase = pos_;
        char* d = room(nArch * uidObjectSize);
        for (uint32_t u = 0; u < nArch; ++u) {
            *d++ = char(0x80 | (uidSize - 1));
            d = storeBig(d, u, uidSize);
        }
        if (!error_.isEmpty()) return;
        pos_ = uint64_t(d - base_);
        offsets_[objects] = pos_;
        putMarker(0xA0, nArch);
        d = room(uint64_t(nArch) * uint64_t(refSize_));
        if (!error_.isEmpty()) return;
        for (uint32_t u = 0; u < nArch; ++u) d = storeBig(d, archObj_[u], refSize_);
        const uint64_t tableStart = uint64_t(d - base_);
        const int offsetSize = bytesFor(tableStart);
        pos_ = tableStart;
        d = room(total * uint64_t(offsetSize) + 32);
        if (!error_.isEmpty()) return;
        for (uint64_t id = 0; id < nPlain; ++id) d = storeBig(d, offsets_[id], offsetSize);
        for (uint64_t u = 0; u < nArch; ++u) d = storeBig(d, uidBase + u * uidObjectSize, offsetSize);
        memset(d, 0, 6);
        d += 6;
        *d++ = char(offsetSize);
        *d++ = char(refSize_);
        d = storeBig(d, total, 8);
        d = storeBig(d, frame, 8);
        d = storeBig(d, tableStart, 8);
        pos_ = uint64_t(d - base_);
        Q_ASSERT(into_ || pos_ == plan_.bytes);
    }
    static char* storeBig(char* d, uint64_t v, int n)
    {
        switch (n) {
        case 1: *d = char(v); return d + 1;
        case 2: d[0] = char(v >> 8); d[1] = char(v); return d + 2;
        case 4: qToBigEndian(uint32_t(v), d); return d + 4;
        default: qToBigEndian(v, d); return d + 8;
        }
    }
    bool measure_;
    QByteArray out_;
    char* into_ = nullptr;
    char* base_ = nullptr;       // where the bytes go: into_ or out_
    uint64_t capacity_ = 0;
    QByteArray junk_;            // what a walk that differs from its plan writes
    const std::function<void(int64_t)>* ready_ = nullptr;
    const uint64_t readyStep_ = Sizes<KeyedArchivePlanSizes>::current().readyStep;
    uint64_t nextReady_ = readyStep_;
    uint64_t pos_ = 0;
    uint32_t nextId_ = 0;
    std::vector<uint64_t> offsets_;
    Plan plan_;
    int refSize_ = 0;
    std::vector<uint32_t> refs_;  // references of the container being made
    uint64_t refCount_ = 0;       // measuring: all references
    uint64_t pendingBytes_ = 0;   // measuring: container headers
    std::vector<uint32_t> archObj_;  // archive UID -> plist id of its entry
    std::array<uint32_t, CConstCount> constIds_;
    std::array<uint32_t, size_t(ArchiveClass::Count)> classNameIds_;
    std::array<uint32_t, size_t(ArchiveClass::Count)> classUids_;
    std::array<uint32_t, 256> smallInt32_, smallInt64_;
    uint32_t boolUids_[2] = {0, 0};
    uint32_t nullUid_ = 0;
    PointerMap shared_, keys_;
    std::vector<std::vector<uint32_t>> scratch_;
    KeyTextOrder* order_;
    std::vector<KeyTextOrder::Slot> orders_;     // per depth: the entry order of the dictionary there
    std::vector<uint32_t> keyUidOfRank_;         // writing in order: per key rank, its UID or 0
    bool attributes_ = false;  // encoding the attribute dictionary of a rich-text run
    // Measuring a long list side by side: what the parts counted and noted.
    const bool part_ = false;
    Writer* const main_ = nullptr;
    ClaimTable* const claims_ = nullptr;
    std::vector<uintptr_t> claimedNodes_;
    uint64_t partArch_ = 0;  // archive objects the parts counted
    std::bitset<CConstCount> usedConsts_;
    std::bitset<size_t(ArchiveClass::Count)> usedClasses_;
    std::bitset<256> usedInt32_, usedInt64_;
    bool usedBool_[2] = {false, false};
    bool usedNull_ = false;
    std::vector<Key> usedKeys_;
    std::deque<DictNode> tails_;  // the empty attributes of texts whose runs end early
    QString error_;
};

} // namespace

QByteArray writeKeyedArchive(const Value& root, QString* error)
{
    // A measuring walk first costs far less than growing large buffers step by step.
    KeyTextOrder order;
    Writer m(nullptr, &order);
    if (!m.run(root)) {
        if (error) *error = m.error();
        return QByteArray();
    }
    const Writer::Plan plan = m.plan();
    order.rank();
    Writer w(&plan, &order);
    if (!w.run(root)) {
        if (error) *error = w.error();
        return QByteArray();
    }
    if (error) error->clear();
    return w.take();
}

struct KeyedArchivePlan::State {
    KeyTextOrder order;
    Writer::Plan plan;
};

KeyedArchivePlan::KeyedArchivePlan() = default;
KeyedArchivePlan::~KeyedArchivePlan() = default;

int64_t KeyedArchivePlan::measure(const Value& root, QString* error)
{
    s_ = std::make_unique<State>();
    Writer m(nullptr, &s_->order);
    if (!m.run(root)) {
        if (error) *error = m.error();
        s_.reset();
        return -1;
    }
    s_->plan = m.plan();
    s_->order.rank();
    if (error) error->clear();
    return int64_t(s_->plan.bytes);
}

bool KeyedArchivePlan::write(const Value& root, char* out, const std::function<void(int64_t)>& ready, QString* error)
{
    if (!s_) {
        if (error) *error = QStringLiteral("Archiv: nicht gemessen");
        return false;
    }
    Writer w(&s_->plan, &s_->order, out, &ready);
    const bool ok = w.run(root);
    if (error) *error = ok ? QString() : w.error();
    return ok;
}

int64_t measureKeyedArchive(const Value& root, QString* error)
{
    Writer w(nullptr, nullptr);
    if (!w.run(root)) {
        if (error) *error = w.error();
        return -1;
    }
    if (error) error->clear();
    return w.size();
}

void prepareKeyedArchiveWriter()
{
    machineCores();
    ParagraphFormat paragraph;
    paragraph.tabs.push_back({10, AlignRight, decimalTabTerminators()});
    paragraph.headIndent = 1;
    RichText text;
    text.append(QStringLiteral("a"), Dict{{textattr::font(), fontValue({QStringLiteral("Helvetica"), 12, {}})},
                                          {textattr::paragraph(), paragraphValue(paragraph)},
                                          {textattr::link(), Value(QStringLiteral("https://a"))}});
    text.append(QStringLiteral("b"), Dict());
    QString error;
    writeKeyedArchive(Value(text), &error);
}
