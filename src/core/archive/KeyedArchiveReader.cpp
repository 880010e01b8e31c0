/*
 * Reads a binary property list written by NSKeyedArchiver and builds the tree of Values it
 * describes. After the header checks, control recurses: a reference (UID) is decoded, a dictionary
 * object is sent to the builder for its class, and the builder decodes the references it holds. A
 * table with one slot per UID, together with a memo of finished values, gives shared objects one
 * value and exposes cycles. Long arrays can be spread over worker threads that claim slots in the
 * same table; if one of them fails, a single reader starts afresh. The first error is kept and
 * ends the reading.
 */
#include "core/archive/KeyedArchiveReader.h"

#include "core/archive/ArchiveClasses.h"
#include "core/archive/BinaryPlistReader.h"
#include "core/archive/DictBuilder.h"
#include "core/files/LargePages.h"
#include "core/archive/Leb128.h"
#include "core/archive/OnThreads.h"
#include "core/archive/PointerMap.h"
#include "core/archive/ValueMemo.h"
#include "core/archive/ZeroedTable.h"

#include <QList>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <thread>

namespace {

// Keys the reader looks for; anything else in an object is ignored.
enum Field : int8_t {
    // The order must match fieldNames, since a field's number is its index there. Numbers are
    // cached as number + 2 in an int8_t, so they must not exceed 125.
    FClass, FKeys, FObjects, FString, FBytes, FTime, FRangeCount, FLocation, FLength, FRangeData,
    FColorSpace, FRgb, FWhite, FAttrString, FAttributes, FAttributeInfo, FClassName,
    FArchiver, FVersion, FTop, FObjectList, FRoot,
    // fonts, paragraph styles, tabs, addresses and colours of rich texts
    FName, FSize, FFontFlags, FAlignment, FTabStops, FFirstLineHeadIndent, FHeadIndent, FTailIndent, FLineSpacing,
    FParagraphSpacing, FParagraphSpacingBefore, FBase, FRelative, FCatalogName, FColorName, FColor, FCmyk,
    FMinLineHeight, FMaxLineHeight, FLineHeightMultiple, FColumnTerminators,
    FieldCount
};
// In the zeroed tables a value is stored less notLooked, that is plus 2: 0 reads back as
// notLooked, 1 as unknownField and 2 as field 0, FClass.
constexpr int8_t unknownField = -1, notLooked = -2;

struct FieldName {
    const char* text;
    size_t length;
};
// sizeof counts the closing NUL, so one is taken off: "$class" gives 6.
#define F(s) {s, sizeof(s) - 1}
const FieldName fieldNames[FieldCount] = {
    F("$class"), F("NS.keys"), F("NS.objects"), F("NS.string"), F("NS.bytes"), F("NS.time"),
    F("NSRangeCount"), F("NSLocation"), F("NSLength"), F("NSRangeData"), F("NSColorSpace"),
    F("NSRGB"), F("NSWhite"), F("NSString"), F("NSAttributes"), F("NSAttributeInfo"),
    F("$classname"), F("$archiver"), F("$version"), F("$top"), F("$objects"), F("root"),
    F("NSName"), F("NSSize"), F("NSfFlags"), F("NSAlignment"), F("NSTabStops"), F("NSFirstLineHeadIndent"),
    F("NSHeadIndent"), F("NSTailIndent"), F("NSLineSpacing"), F("NSParagraphSpacing"), F("NSParagraphSpacingBefore"),
    F("NS.base"), F("NS.relative"), F("NSCatalogName"), F("NSColorName"), F("NSColor"), F("NSCMYK"),
    F("NSMinLineHeight"), F("NSMaxLineHeight"), F("NSLineHeightMultiple"), F("NSTabColumnTerminatorsAttributeName"),
};
#undef F

// Slots hold memo index + 1, so these two values at the top of the range must stay out of reach;
// decode refuses to let the memo grow that far.
constexpr uint32_t busy = 0xFFFFFFFFu, seenOnce = 0xFFFFFFFEu;
constexpr uint64_t none = ~0ull;

// A large array of records is read by several threads, each a range of it.
// While they do, a slot taken by worker w (1 .. maxWorkers) holds w in its
// top four bits and, below, the worker's own memo index + 1, or seenByWorker
// or busyInWorker (the calling reader's own slots stay below 2^28 meanwhile);
// once they are joined, the slots they took are turned into the calling reader's.
constexpr int maxWorkers = 14;
// Worker 3 with its memo index 4 writes 0x30000005. Number 15 must not be given out, because busy
// and seenOnce carry 15 in their top four bits.
constexpr uint32_t workerShift = 28, lowMask = (1u << workerShift) - 1;
// The two highest low parts are markers, so a worker's memo has to stop below them; remember sees
// to that.
constexpr uint32_t seenByWorker = lowMask, busyInWorker = lowMask - 1;

// Gives 0 for an empty slot or one the calling reader filled with a memo index, and 15 for busy
// and seenOnce.
uint32_t workerOf(uint32_t s) { return s >> workerShift; }

using Obj = BinaryPlistReader::Object;

// What the readers of one archive share: the objects and what was found of them.
struct SharedTables {
    // Opened once by the calling reader before any worker exists; the workers then read from the
    // same instance.
    BinaryPlistReader pl;
    // Kept as what they say less notLooked, so that zero is "not looked at yet".
    ZeroedTable<int8_t> fieldOf;   // per plist object: which field name it is
    ZeroedTable<uint32_t> slot;    // per UID: 0 not read, busy, or memo index + 1
    ZeroedTable<int8_t> classOf;   // per UID of a class entry
    std::atomic<bool> stop{false};  // a worker failed: the others end too
};

// One reading of one archive. The calling reader uses its own tables, while a worker's references
// lead to the tables of the reader that made it. Memo, key caches, nesting counters and error
// belong to each reader alone, so they need no locking.
class Reader {
public:
    explicit Reader(bool parallel = true)
        : t_(own_), pl_(own_.pl), fieldOf_(own_.fieldOf), slot_(own_.slot), classOf_(own_.classOf),
          parallel_(parallel)
    {
    }
    // A worker reading part of an array for main, under its number.
    Reader(Reader& main, int worker)
        : t_(main.t_), pl_(main.pl_), fieldOf_(main.fieldOf_), slot_(main.slot_), classOf_(main.classOf_),
          objects_(main.objects_), count_(main.count_), parallel_(false), worker_(uint32_t(worker))
    {
    }

    // Returns the root value and clears the error text, or returns a null Value and sets it. A
    // null result alone does not mean failure, since the root may be null itself. The error
    // pointer may be null.
    Value run(const QByteArray& data, QString* error)
    {
        Value v = readAll(data);
        // What the threads could not read alike (a container shared between
        // their ranges, any fault) is read again by one, exactly as ever.
        if (restart_) {
            // The partial result is let go before the second reading builds its own. That reader
            // is made with parallel off, so it cannot ask for another restart.
            v = Value();
            Reader serial(false);
            return serial.run(data, error);
        }
        if (!error_.isEmpty()) {
            if (error) *error = error_;
            return Value();
        }
        if (error) error->clear();
        return v;
    }

private:
    bool fail(const QString& why)
    {
        // Only the first reason is kept, so callers further up may add their more general message
        // without hiding the cause. Returning false lets a check end in "|| fail(...)".
        if (error_.isEmpty()) error_ = why;
        return false;
    }
    bool fail(const char* why) { return fail(QString::fromUtf8(why)); }
    bool damaged() { return fail("Archiv beschädigt: ungültiges Objekt"); }

    // The fields of a dictionary object, as object indices (none when absent).
    bool fields(const Obj& dict, uint64_t (&out)[FieldCount])
    {
        // Fields start as none, and each builder has to test for it before using an index, except
        // where kindField does so. When a name occurs twice, the later entry wins.
        std::fill(std::begin(out), std::end(out), none);
        for (uint64_t i = 0; i < dict.count; ++i) {
            uint64_t k, v;
            if (!pl_.dictKeyRef(dict, i, k) || !pl_.dictValueRef(dict, i, v)) return damaged();
            // Several threads may work out the same key at once. Relaxed order is enough, because
            // each gets the same answer from the same key object and nothing else depends on the
            // store.
            std::atomic_ref<int8_t> cached(fieldOf_[k]);
            int8_t f = int8_t(cached.load(std::memory_order_relaxed) + notLooked);
            if (f == notLooked) {
                f = unknownField;
                Obj key;
                if (!pl_.object(k, key)) return damaged();
                // The names are compared only the first time a key object is met. Records that
                // share their key objects then cost one table lookup per key, and a name that
                // matches nothing is remembered too.
                for (int n = 0; n < FieldCount; ++n)
                    if (pl_.stringEquals(key, fieldNames[n].text, fieldNames[n].length)) {
                        f = int8_t(n);
                        break;
                    }
                cached.store(int8_t(f - notLooked), std::memory_order_relaxed);
            }
            if (f >= 0) out[f] = v;
        }
        return true;
    }

    // The result is false exactly when the error has been set, so callers can simply return.
    bool objectAt(uint64_t index, Obj& o) { return pl_.object(index, o) || damaged(); }

    // An object index whose object is a UID, resolved to the UID.
    bool uidAt(uint64_t index, uint64_t& uid)
    {
        // The quick way answers well-formed references. Anything else goes through the slower
        // steps below, which find out which message fits. On success uid is below count_ and can
        // index slot_ and classOf_.
        if (pl_.uidObject(index, uid) && uid < count_) [[likely]]
            return true;
        Obj o;
        if (!objectAt(index, o)) return false;
        if (!pl_.uid(o, uid)) return fail("Archiv beschädigt: Verweis erwartet");
        if (uid >= count_) return fail("Archiv beschädigt: Verweis außerhalb der Objektliste");
        return true;
    }
    bool intField(uint64_t index, int64_t& v)
    {
        // The index must not be none here; callers test for that first, as most of these fields
        // are optional or have a message of their own.
        Obj o;
        if (!objectAt(index, o)) return false;
        return pl_.integer(o, v) || fail("Archiv beschädigt: Zahl erwartet");
    }
    bool kindField(uint64_t index, uint8_t kind, Obj& o)
    {
        // Unlike intField and realField, this one accepts none and reports the missing field
        // itself.
        if (index == none) return fail("Archiv beschädigt: Feld fehlt");
        if (!objectAt(index, o)) return false;
        return o.kind == kind || fail("Archiv beschädigt: Feld hat falsche Art");
    }

    // The order matters: fieldOf_ needs the object count before fields can run, uidAt needs
    // count_, and decode needs the tables sized per UID. Any failure leaves error_ set and returns
    // a null Value.
    Value readAll(const QByteArray& data)
    {
        QString why;
        if (!own_.pl.open(data, &why)) {
            fail(why);
            return Value();
        }
        fieldOf_.assign(size_t(pl_.objectCount()));
        Obj top;
        if (!objectAt(pl_.topObject(), top)) return Value();
        if (top.kind != BinaryPlistReader::DictKind) {
            fail("Archiv: kein Schlüsselarchiv");
            return Value();
        }
        uint64_t f[FieldCount];
        if (!fields(top, f)) return Value();
        Obj o;
        // Any property list with a dictionary on top gets this far; the archiver's name is what
        // tells a keyed archive from the others.
        if (f[FArchiver] == none || !objectAt(f[FArchiver], o) || !pl_.stringEquals(o, "NSKeyedArchiver", 15)) {
            fail("Archiv: kein Schlüsselarchiv");
            return Value();
        }
        int64_t version = 0;
        if (f[FVersion] == none || !intField(f[FVersion], version) || version != 100000) {
            fail("Archiv: unbekannte Archivversion");
            return Value();
        }
        if (!kindField(f[FObjectList], BinaryPlistReader::ArrayKind, objects_)) return Value();
        count_ = objects_.count;
        // With an empty list no reference could be valid, not even UID 0, which stands for null.
        if (count_ == 0) {
            fail("Archiv beschädigt: leere Objektliste");
            return Value();
        }
        Obj topDict;
        if (!kindField(f[FTop], BinaryPlistReader::DictKind, topDict)) return Value();
        uint64_t tf[FieldCount];
        if (!fields(topDict, tf)) return Value();
        uint64_t root;
        if (tf[FRoot] == none) {
            fail("Archiv beschädigt: Wurzel fehlt");
            return Value();
        }
        if (!uidAt(tf[FRoot], root)) return Value();
        slot_.assign(size_t(count_));  // advised before the first touch
        adviseLargePages(slot_.data(), count_ * sizeof(uint32_t));
        classOf_.assign(size_t(count_));
        return decode(root, 0);
    }

    // Turns a UID into its value. UID 0 is null and no error, so a null result says nothing about
    // success: callers must look at error_. Once an error is set, further calls return at once and
    // the recursion unwinds quickly.
    Value decode(uint64_t uid, int depth)
    {
        if (worker_) return decodeInWorker(uid, depth);
        if (!error_.isEmpty() || uid == 0) return Value();
        if (uid >= count_) {
            fail("Archiv beschädigt: Verweis außerhalb der Objektliste");
            return Value();
        }
        uint32_t s = slot_[uid];
        // The object is still being built further up this very recursion, so it contains itself.
        if (s == busy) {
            fail("Archiv: zyklische Verweise");
            return Value();
        }
        // Slots count from 1 so that 0 can mean "not read": slot 5 is memo_[4].
        if (s && s != seenOnce) return memo_[s - 1];
        uint64_t index;
        Obj o;
        if (!pl_.arrayRef(objects_, uid, index) || !objectAt(index, o)) {
            damaged();
            return Value();
        }
        Value v;
        switch (o.kind) {
        case BinaryPlistReader::Simple:
            // Info 0 is the property list's own null, which is refused here; archives express null
            // through UID 0 or a null object. Of the rest, 9 is true and other values give false.
            if (o.info == 0) {
                damaged();
                return Value();
            }
            return Value(o.info == 0x9);
        case BinaryPlistReader::Int: return number(o);
        case BinaryPlistReader::Real: {
            double d;
            pl_.real(o, d);
            return Value(d);
        }
        case BinaryPlistReader::DateKind: {
            double d;
            pl_.real(o, d);
            return Value(Date{d});
        }
        case BinaryPlistReader::DataKind:
        case BinaryPlistReader::Ascii:
        case BinaryPlistReader::Utf16:
            // Most texts are used once; one used again is kept, so that many
            // references to one long text cannot multiply it.
            v = o.kind == BinaryPlistReader::DataKind ? Value(pl_.bytes(o)) : Value(pl_.string(o));
            // A text referenced three times is built twice: the first use only marks the slot, the
            // second falls through to the memo below, and the third is answered from the memo.
            if (s != seenOnce) {
                slot_[uid] = seenOnce;
                return v;
            }
            break;
        case BinaryPlistReader::DictKind:
            // Bounds the recursion, and so the stack. Callers also use it on purpose: passing
            // maxArchiveDepth lets plain values through but refuses any dictionary object.
            if (depth >= maxArchiveDepth) {
                fail("Archiv: zu tief verschachtelt");
                return Value();
            }
            // Must be set before the builder runs, or a reference back to this object would
            // recurse until the depth limit instead of being recognised. After a failure it stays
            // busy, which no longer matters as the reading is over.
            slot_[uid] = busy;
            v = classed(o, depth);
            if (!error_.isEmpty()) return Value();
            break;
        default:
            fail("Archiv beschädigt: unerwartete Objektart");
            return Value();
        }
        // Keeps memo index + 1 below seenOnce, so a slot number cannot be mistaken for a marker.
        if (memo_.size() >= seenOnce - 1) {
            fail("Archiv: zu viele Objekte");
            return Value();
        }
        // Pushed first, so that the new size is already index + 1, the form the slot expects.
        // Contained objects finish earlier and have lower numbers.
        memo_.push_back(v);
        slot_[uid] = uint32_t(memo_.size());
        return v;
    }

    // The plain objects every reader makes the same way; false for texts,
    // data and dictionaries, which have a slot.
    bool plainValue(const Obj& o, Value& v)
    {
        // True means "dealt with", also when the object was damaged: then v stays null and error_
        // tells the caller.
        switch (o.kind) {
        case BinaryPlistReader::Simple:
            if (o.info == 0) damaged();
            else v = Value(o.info == 0x9);
            return true;
        case BinaryPlistReader::Int: v = number(o); return true;
        case BinaryPlistReader::Real: {
            double d;
            pl_.real(o, d);
            v = Value(d);
            return true;
        }
        case BinaryPlistReader::DateKind: {
            double d;
            pl_.real(o, d);
            v = Value(Date{d});
            return true;
        }
        default: return false;
        }
    }

    // ---- a worker's reading, its slots taken with compare-and-swap
    uint32_t mine(uint32_t low) const { return worker_ << workerShift | low; }
    bool remember(const Value& v)
    {
        // The size after the push is the largest low part written to a slot, and it must stay
        // below busyInWorker.
        if (memo_.size() >= busyInWorker - 1) {
            fail("Archiv: zu viele Objekte");
            return false;
        }
        memo_.push_back(v);
        return true;
    }

    // The counterpart of decode on a worker thread, with the same limits. It differs in how a slot
    // is taken, and in what happens when another reader holds it: texts are copied, containers
    // make the worker give up.
    Value decodeInWorker(uint64_t uid, int depth)
    {
        if (!error_.isEmpty() || uid == 0) return Value();
        if (uid >= count_) {
            fail("Archiv beschädigt: Verweis außerhalb der Objektliste");
            return Value();
        }
        uint64_t index;
        Obj o;
        if (!pl_.arrayRef(objects_, uid, index) || !objectAt(index, o)) {
            damaged();
            return Value();
        }
        Value v;
        // Numbers, booleans and dates are done before the slot is touched, so threads do not
        // contend for them.
        if (plainValue(o, v)) return v;
        // Relaxed order suffices because a slot carries only a number. The value behind it lies in
        // its owner's memo, which the other workers do not read while they run.
        std::atomic_ref<uint32_t> slot(slot_[uid]);
        uint32_t s = slot.load(std::memory_order_relaxed);
        switch (o.kind) {
        case BinaryPlistReader::DataKind:
        case BinaryPlistReader::Ascii:
        case BinaryPlistReader::Utf16:
            for (;;) {
                if (s == 0) {
                    // A failed exchange puts the slot's present content into s, and the weak form
                    // may also fail with s still 0. Either way the loop judges s anew.
                    if (slot.compare_exchange_weak(s, mine(seenByWorker), std::memory_order_relaxed)) {
                        // readSpread goes through this list afterwards to translate the slots. A
                        // UID fits 32 bits because array spreads nothing when the object list is
                        // longer.
                        claimed_.push_back(uint32_t(uid));
                        return textValue(o);
                    }
                    continue;
                }
                // The second use by this worker: the text is now worth keeping. This must be
                // tested before the memo lookup below, which would take the marker for an index.
                if (s == mine(seenByWorker)) {
                    v = textValue(o);
                    if (!remember(v)) return Value();
                    slot.store(mine(uint32_t(memo_.size())), std::memory_order_relaxed);
                    return v;
                }
                if (workerOf(s) == worker_) return memo_[(s & lowMask) - 1];
                // Read elsewhere: one copy of our own, however often it is used here.
                if (uint32_t* known = foreign_.find(uintptr_t(uid) + 1)) return memo_[*known];
                v = textValue(o);
                if (!remember(v)) return Value();
                foreign_.insert(uintptr_t(uid) + 1, uint32_t(memo_.size() - 1));
                return v;
            }
        case BinaryPlistReader::DictKind:
            for (;;) {
                // Either the calling reader is still building this object, as it is the array
                // being spread, or this worker is. Both mean that the object contains itself.
                // Another worker's busy mark is no cycle and is handled further down.
                if (s == busy || s == mine(busyInWorker)) {
                    fail("Archiv: zyklische Verweise");
                    return Value();
                }
                if (s != 0 && workerOf(s) == worker_) return memo_[(s & lowMask) - 1];
                if (s != 0) {
                    // Shared with another range or with what was read before:
                    // one reader keeps it one container.
                    giveUp();
                    return Value();
                }
                if (depth >= maxArchiveDepth) {
                    fail("Archiv: zu tief verschachtelt");
                    return Value();
                }
                // On failure s holds what is there now and the tests above run again. If another
                // worker was quicker, the next round gives up instead of building the container
                // twice.
                if (slot.compare_exchange_weak(s, mine(busyInWorker), std::memory_order_relaxed)) {
                    claimed_.push_back(uint32_t(uid));
                    break;
                }
            }
            v = classed(o, depth);
            // The slot may only leave its busy state after remember has pushed the value, since
            // the new memo size is what it is given.
            if (!error_.isEmpty() || !remember(v)) return Value();
            slot.store(mine(uint32_t(memo_.size())), std::memory_order_relaxed);
            return v;
        default:
            fail("Archiv beschädigt: unerwartete Objektart");
            return Value();
        }
    }

    Value textValue(const Obj& o)
    {
        return o.kind == BinaryPlistReader::DataKind ? Value(pl_.bytes(o)) : Value(pl_.string(o));
    }

    void giveUp()
    {
        // Stops the other workers at their next item. The error set with it makes readSpread ask
        // for the restart, so this message itself does not reach the caller of run.
        t_.stop.store(true, std::memory_order_relaxed);
        fail("Archiv: geteilter Container");
    }

    // The items of a large array, read by workers over ranges of it. False
    // when it is read here after all; with restart_ set the whole archive is
    // read again by one reader.
    bool readSpread(const Obj& items, int depth, std::vector<Value>& out)
    {
        // hardware_concurrency may return 0 when the number is unknown; that counts as one core.
        const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
        // With 8 cores and items enough for 20 workers, 8 are used; with items enough for one, the
        // array is read by the caller. The list is still untouched when false is returned, so the
        // caller can fill it itself.
        const int workers = int(std::min<uint64_t>({cores, uint64_t(maxWorkers), items.count / sizes_.itemsPerWorker}));
        if (workers < 2) return false;
        // A quarter more room, never touched until used: a list this long is a
        // store's records, and its first new records would otherwise move it all.
        out.reserve(size_t(items.count) + size_t(items.count / 4));
        // Sized in full before the threads start: each writes its results in place by index, and
        // the vector must not move while they do. It also keeps the items in order, whichever
        // thread finishes first.
        out.resize(size_t(items.count));
        std::vector<std::unique_ptr<Reader>> readers;
        // Numbers start at 1, since 0 marks the calling reader and an empty slot.
        for (int w = 0; w < workers; ++w) readers.push_back(std::make_unique<Reader>(*this, w + 1));
        // The items are taken in runs as the threads come for them, so that a
        // thread the machine keeps waiting holds up none of the others.
        std::atomic<uint64_t> next{0};
        auto work = [&](int w) {
            Reader& r = *readers[size_t(w)];
            // fetch_add gives each run to one thread. With 1000 items and runs of 256 the starts
            // are 0, 256, 512 and 768, the last run ends at 1000, and a later start lies past the
            // end and finishes the thread.
            for (uint64_t begin; r.error_.isEmpty() && (begin = next.fetch_add(sizes_.itemsPerRun)) < items.count;) {
                const uint64_t end = std::min(items.count, begin + sizes_.itemsPerRun);
                for (uint64_t i = begin; i < end && r.error_.isEmpty(); ++i) {
                    // Looked at for each item, so that one worker's failure ends the others soon.
                    // The abort counts as an error of this worker as well.
                    if (t_.stop.load(std::memory_order_relaxed)) {
                        r.fail("Archiv: abgebrochen");
                        break;
                    }
                    uint64_t ii, iu;
                    if (!pl_.arrayRef(items, i, ii)) r.damaged();
                    else if (r.uidAt(ii, iu)) out[size_t(i)] = r.decode(iu, depth + 1);
                }
            }
            if (!r.error_.isEmpty()) t_.stop.store(true, std::memory_order_relaxed);
        };
        runOnThreads(workers, work);
        // Added up before anything is merged, so that the joined memo is known to keep its indices
        // below the markers.
        uint64_t memoTotal = memo_.size();
        for (const auto& r : readers) memoTotal += r->memo_.size();
        for (const auto& r : readers) {
            // One failed worker spoils the whole spread, as its range has gaps. The error set here
            // only serves to unwind the recursion up to run, which sees restart_. True tells array
            // that nothing is left for it to read.
            if (!r->error_.isEmpty() || memoTotal >= seenOnce - 1) {
                restart_ = true;
                fail(r->error_.isEmpty() ? QStringLiteral("Archiv: zu viele Objekte") : r->error_);
                return true;
            }
        }
        // The workers' memos follow ours, and the slots they took point there.
        for (const auto& r : readers) {
            // Taken before the append: the worker's index i becomes start + i. Its slots hold i +
            // 1, so adding start is enough. With start 100, low part 5 is the worker's index 4,
            // memo index 104 and thus slot 105.
            const uint32_t start = uint32_t(memo_.size());
            for (uint32_t uid : r->claimed_) {
                const uint32_t low = slot_[uid] & lowMask;
                // A text the worker used just once has no memo entry; it becomes seenOnce, so a
                // later use by the calling reader is treated as a second one.
                slot_[uid] = low == seenByWorker ? seenOnce : start + low;
            }
            memo_.append(std::move(r->memo_));
        }
        return true;
    }

    Value number(const Obj& o)
    {
        int64_t v;
        if (!pl_.integer(o, v)) {
            fail("Archiv: Zahl außerhalb des Bereichs");
            return Value();
        }
        // Info is the exponent of the byte width: 0 to 2 are one to four bytes, 3 is eight, 4 is
        // sixteen. Eight-byte numbers stay int64 even when small, while the other widths become
        // int32 if the value fits. A four-byte 3000000000 would therefore be int64.
        bool narrow = o.info <= 2 || o.info == 4;
        if (narrow && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return Value::int32(int32_t(v));
        return Value::int64(v);
    }

    // Finds the class of an object through its class entry, looking each entry up by name just
    // once in the usual case. Classes for text attributes are accepted only while attributeDepth_
    // says a rich text's attributes are being read.
    ArchiveClass classOf(const uint64_t (&f)[FieldCount])
    {
        uint64_t uid;
        if (f[FClass] == none) {
            fail("Archiv beschädigt: Objekt ohne Klasse");
            return ArchiveClass::None;
        }
        if (!uidAt(f[FClass], uid)) return ArchiveClass::None;
        std::atomic_ref<int8_t> known(classOf_[uid]);
        if (const int8_t c = int8_t(known.load(std::memory_order_relaxed) + notLooked); c != notLooked) {
            // The place is checked again on a cached class, because the same entry may be met
            // inside a rich text first and outside one later.
            if (c < 0) fail("Archiv: unbekannte Klasse");
            else if (isTextAttributeClass(ArchiveClass(c)) && attributeDepth_ == 0)
                fail("Archiv: Textattribut außerhalb eines formatierten Textes");
            return ArchiveClass(c);
        }
        // Nothing is noted before the class is known: a thread meeting it at
        // the same time looks it up too, rather than taking it for unknown.
        const auto note = [&](ArchiveClass c) { known.store(int8_t(int8_t(c) - notLooked), std::memory_order_relaxed); };
        uint64_t index;
        Obj o, name;
        uint64_t cf[FieldCount];
        if (!pl_.arrayRef(objects_, uid, index) || !objectAt(index, o)
            || o.kind != BinaryPlistReader::DictKind || !fields(o, cf) || cf[FClassName] == none
            || !objectAt(cf[FClassName], name) || !pl_.isString(name)) {
            // A bad entry is noted as None, so meeting it again fails without reading it a second
            // time.
            note(ArchiveClass::None);
            fail("Archiv beschädigt: ungültige Klassenangabe");
            return ArchiveClass::None;
        }
        QString n = pl_.string(name);
        ArchiveClass c = archiveClassNamed(n.toStdString());
        // Number is refused like an unknown name; numbers come as plain property list objects and
        // go through number.
        if (c == ArchiveClass::None || c == ArchiveClass::Number) {
            note(ArchiveClass::None);
            fail(QStringLiteral("Archiv: unbekannte Klasse \"%1\"").arg(n.left(80)));
            return c;
        }
        // Noted before the place is checked: the class itself is known, and only its use here may
        // be wrong.
        note(c);
        if (isTextAttributeClass(c) && attributeDepth_ == 0) {
            fail(QStringLiteral("Archiv: Klasse \"%1\" außerhalb eines formatierten Textes").arg(n.left(80)));
            return ArchiveClass::None;
        }
        return c;
    }

    Value classed(const Obj& o, int depth)
    {
        uint64_t f[FieldCount];
        if (!fields(o, f)) return Value();
        // An error from classOf needs no test here. Even if a builder still runs, the first
        // message stays, and both decode and decodeInWorker drop the value once error_ is set.
        ArchiveClass c = classOf(f);
        switch (c) {
        case ArchiveClass::MutableDictionary:
        case ArchiveClass::Dictionary: return Value(dictionary(f, depth));
        case ArchiveClass::MutableArray:
        case ArchiveClass::Array: return Value(array(f, depth));
        case ArchiveClass::MutableString:
        case ArchiveClass::String: {
            // The text is stored in the field itself and not behind a reference, hence objectAt
            // without uidAt; data and dates below are the same.
            Obj s;
            if (f[FString] == none || !objectAt(f[FString], s) || !pl_.isString(s)) {
                fail("Archiv beschädigt: Text fehlt");
                return Value();
            }
            return Value(pl_.string(s));
        }
        case ArchiveClass::MutableData:
        case ArchiveClass::Data: {
            Obj d;
            if (!kindField(f[FBytes], BinaryPlistReader::DataKind, d)) return Value();
            return Value(pl_.bytes(d));
        }
        case ArchiveClass::Date: {
            Obj t;
            double secs;
            if (f[FTime] == none || !objectAt(f[FTime], t) || !pl_.real(t, secs)) {
                fail("Archiv beschädigt: Datum ohne Zeit");
                return Value();
            }
            return Value(Date{secs});
        }
        case ArchiveClass::MutableIndexSet:
        case ArchiveClass::IndexSet: return indexSet(f);
        case ArchiveClass::Color: return color(f);
        case ArchiveClass::MutableAttributedString:
        case ArchiveClass::AttributedString: return richText(f, depth);
        case ArchiveClass::Null: return Value();
        case ArchiveClass::Font: return font(f);
        case ArchiveClass::ParagraphStyle:
        case ArchiveClass::MutableParagraphStyle: return paragraphStyle(f, depth);
        case ArchiveClass::TextTab: return textTab(f);
        case ArchiveClass::Url: return url(f, depth);
        default: return Value();
        }
    }

    // ---- attributes of rich texts: the dictionaries the value model keeps for them
    bool realField(uint64_t index, double& v)
    {
        Obj o;
        if (!objectAt(index, o)) return false;
        // An infinite or NaN real is not accepted; it goes on to the integer test and ends as an
        // error. A whole number is fine, so a size stored as integer 12 reads as 12.0.
        if (pl_.real(o, v) && std::isfinite(v)) return true;
        int64_t i;
        if (pl_.integer(o, i)) {
            v = double(i);
            return true;
        }
        return fail("Archiv beschädigt: Zahl erwartet");
    }
    // A string field, given directly or as a reference to a string object.
    bool textField(uint64_t index, int depth, QString& out)
    {
        Obj o;
        if (!objectAt(index, o)) return false;
        if (pl_.isString(o)) {
            out = pl_.string(o);
            return true;
        }
        // Through a reference the text passes through decode and may be a plain string or a string
        // object, as far as the given depth allows. A reference to null is an error here.
        uint64_t uid;
        if (!uidAt(index, uid)) return false;
        const Value v = decode(uid, depth + 1);
        if (!v.isText()) return fail("Archiv beschädigt: Text erwartet");
        out = v.toText();
        return true;
    }

    Value font(const uint64_t (&f)[FieldCount])
    {
        QString name;
        double size = 12;
        // textField decodes one level deeper, at maxArchiveDepth, so the name may be a direct or
        // referenced plain string but no dictionary object.
        if (f[FName] == none || !textField(f[FName], maxArchiveDepth - 1, name)) {
            fail("Archiv beschädigt: Schrift ohne Namen");
            return Value();
        }
        if (f[FSize] != none && !realField(f[FSize], size)) return Value();
        Dict d;
        d.set(KEY("NSName"), Value(name));
        // Sizes of 0 or less and from 10000 up fall back to 12, the same as a missing size.
        d.set(KEY("NSSize"), Value(size > 0 && size < 10000 ? size : 12.0));
        int64_t flags;
        if (f[FFontFlags] != none) {
            if (!intField(f[FFontFlags], flags)) return Value();
            d.set(KEY("NSfFlags"), Value::int32(int32_t(flags)));
        }
        return Value(d);
    }

    Value textTab(const uint64_t (&f)[FieldCount])
    {
        double location = 0;
        if (f[FLocation] != none && !realField(f[FLocation], location)) return Value();
        Dict d;
        d.set(KEY("NSLocation"), Value(location));
        int64_t alignment = 0;
        if (f[FAlignment] != none && !intField(f[FAlignment], alignment)) return Value();
        // Alignment 0 is left out, so a missing entry and 0 give the same dictionary.
        if (alignment) d.set(KEY("NSAlignment"), Value::int32(int32_t(alignment)));
        // A decimal tab's column terminators, as our texts keep them.
        if (f[FColumnTerminators] != none) {
            QString terminators;
            if (!textField(f[FColumnTerminators], maxArchiveDepth - 1, terminators)) return Value();
            // At most 16 characters are kept, and an empty text is stored as if there were none.
            if (!terminators.isEmpty()) d.set(KEY("NSTabColumnTerminatorsAttributeName"), Value(terminators.left(16)));
        }
        return Value(d);
    }

    Value paragraphStyle(const uint64_t (&f)[FieldCount], int depth)
    {
        Dict d;
        // Unlike a tab's alignment this one is written even when the archive has none, so the
        // dictionary holds an explicit value in either case.
        int64_t alignment = 4;  // natural, when the style gives none
        if (f[FAlignment] != none && !intField(f[FAlignment], alignment)) return Value();
        d.set(KEY("NSAlignment"), Value::int32(int32_t(alignment)));
        if (f[FTabStops] != none) {
            uint64_t uid;
            if (!uidAt(f[FTabStops], uid)) return Value();
            const Value tabs = decode(uid, depth + 1);
            if (!error_.isEmpty()) return Value();
            // A reference to null means no tab stops and is no error. An empty list is also left
            // out below, so both give the same dictionary.
            if (!tabs.isNull()) {
                if (!tabs.isArray()) {
                    fail("Archiv beschädigt: ungültige Tabulatoren");
                    return Value();
                }
                // Each tab must have become a dictionary, as textTab makes it; a null entry in the
                // list is refused.
                for (const Value& t : tabs.toArray())
                    if (!t.isDict()) {
                        fail("Archiv beschädigt: ungültige Tabulatoren");
                        return Value();
                    }
                if (!tabs.toArray().isEmpty()) d.set(KEY("NSTabStops"), tabs);
            }
        }
        const std::pair<Field, const char*> lengths[] = {
            {FFirstLineHeadIndent, "NSFirstLineHeadIndent"}, {FHeadIndent, "NSHeadIndent"},
            {FTailIndent, "NSTailIndent"}, {FLineSpacing, "NSLineSpacing"},
            {FParagraphSpacing, "NSParagraphSpacing"}, {FParagraphSpacingBefore, "NSParagraphSpacingBefore"},
            {FMinLineHeight, "NSMinLineHeight"}, {FMaxLineHeight, "NSMaxLineHeight"},
            {FLineHeightMultiple, "NSLineHeightMultiple"}};
        for (const auto& [field, key] : lengths) {
            double v = 0;
            if (f[field] != none && !realField(f[field], v)) return Value();
            // Zero means the same as absent and is not stored; negative lengths are kept.
            if (v != 0) d.set(Key(key), Value(v));
        }
        return Value(d);
    }

    // An address is kept as its text, resolved against its base.
    Value url(const uint64_t (&f)[FieldCount], int depth)
    {
        QString relative;
        if (f[FRelative] == none || !textField(f[FRelative], depth, relative)) {
            fail("Archiv beschädigt: Adresse ohne Text");
            return Value();
        }
        if (f[FBase] != none) {
            uint64_t uid;
            if (!uidAt(f[FBase], uid)) return Value();
            // A base that is an address object comes back as text, since this method returns text,
            // and its own base has been applied by then. With a null base the relative text is
            // returned unchanged.
            const Value base = decode(uid, depth + 1);
            if (!error_.isEmpty()) return Value();
            if (base.isText()) return Value(QUrl(base.toText()).resolved(QUrl(relative)).toString());
        }
        return Value(relative);
    }

    Key keyOf(uint64_t uid)
    {
        // The map is keyed by UID + 1, here as in the insert below, and gives the index into
        // keys_. The same key object thus becomes a Key only once per reader.
        if (uint32_t* known = keyIndex_.find(uintptr_t(uid) + 1)) return keys_[*known];
        Value v = decode(uid, maxArchiveDepth);  // keys are plain texts, never containers
        if (!v.isText()) {
            fail("Archiv: Schlüssel ist kein Text");
            return Key();
        }
        std::optional<Key> k = Key::fromOutside(v.toText());
        if (!k) {
            fail("Archiv: zu viele verschiedene Schlüssel");
            return Key();
        }
        keys_.push_back(*k);
        keyIndex_.insert(uintptr_t(uid) + 1, uint32_t(keys_.size() - 1));
        return keys_.back();
    }

    // Pairs the key and value references by position. A null Dict is no proof of failure, so
    // decode checks error_ after the builder returns.
    Dict dictionary(const uint64_t (&f)[FieldCount], int depth)
    {
        Obj keys, values;
        if (!kindField(f[FKeys], BinaryPlistReader::ArrayKind, keys)
            || !kindField(f[FObjects], BinaryPlistReader::ArrayKind, values))
            return Dict();
        if (keys.count != values.count) {
            fail("Archiv beschädigt: Schlüssel und Werte passen nicht zusammen");
            return Dict();
        }
        // The entries are gathered in a buffer of this nesting level, kept for the next dictionary.
        if (openDicts_ == entryBuffers_.size()) entryBuffers_.emplace_back();
        // This reference is held while decode below may open deeper dictionaries and add buffers.
        // The deque keeps existing elements in place when it grows at the end; a vector of buffers
        // could move them.
        std::vector<DictEntry>& entries = entryBuffers_[openDicts_++];
        struct Close {
            size_t& open;
            std::vector<DictEntry>& entries;
            ~Close()
            {
                // Runs on each way out, errors included, so the level is free again and its buffer
                // empty for the next dictionary at this depth.
                entries.clear();
                --open;
            }
        } close{openDicts_, entries};
        // The count comes from the file, so at most 65536 entries are reserved ahead; beyond that
        // the buffer grows with what is really read.
        entries.reserve(size_t(std::min<uint64_t>(keys.count, 1 << 16)));
        for (uint64_t i = 0; i < keys.count; ++i) {
            uint64_t ki, vi, ku = 0, vu;
            if (!pl_.arrayRef(keys, i, ki) || !pl_.arrayRef(values, i, vi)) {
                damaged();
                return Dict();
            }
            // A key object once resolved resolves alike: records repeat the same few.
            KnownKey& known = knownKeys_[ki % std::size(knownKeys_)];
            const bool hit = known.index == ki;
            if ((!hit && !uidAt(ki, ku)) || !uidAt(vi, vu)) return Dict();
            Key k = hit ? known.key : keyOf(ku);
            // Not filled after an error, as keyOf then returned an empty key that does not belong
            // to this object.
            if (!hit && error_.isEmpty()) known = {ki, k};
            Value v = decode(vu, depth + 1);
            if (!error_.isEmpty()) return Dict();
            entries.push_back(DictEntry{k, std::move(v)});
        }
        return dictFromEntries(std::move(entries));
    }

    // Spreads the list over threads or reads it one by one. Two conditions for spreading protect
    // the slots: UIDs must fit the 32 bits of claimed_, and the memo must stay below lowMask, so
    // that the numbers already in slots have empty top bits and read as worker 0.
    Array array(const uint64_t (&f)[FieldCount], int depth)
    {
        Obj items;
        if (!kindField(f[FObjects], BinaryPlistReader::ArrayKind, items)) return Array();
        auto* node = new ArrayNode;
        Array out(node);
        // The slots of this reader must not look like a worker's.
        if (parallel_ && items.count >= sizes_.spreadItems && count_ <= std::numeric_limits<uint32_t>::max()
            && memo_.size() < lowMask && readSpread(items, depth, node->items))
            return error_.isEmpty() ? out : Array();
        // Also reached when readSpread declined. As with dictionaries, the room reserved from the
        // file's count is capped at 65536.
        node->items.reserve(size_t(std::min<uint64_t>(items.count, 1 << 16)));
        for (uint64_t i = 0; i < items.count; ++i) {
            uint64_t ii, iu;
            if (!pl_.arrayRef(items, i, ii)) {
                damaged();
                return Array();
            }
            if (!uidAt(ii, iu)) return Array();
            // Null references stay in the list as null items, so positions are those of the
            // archive.
            node->items.push_back(decode(iu, depth + 1));
            if (!error_.isEmpty()) return Array();
        }
        return out;
    }

    Value indexSet(const uint64_t (&f)[FieldCount])
    {
        int64_t n = 0;
        if (f[FRangeCount] == none || !intField(f[FRangeCount], n) || n < 0) {
            fail("Archiv beschädigt: Indexmenge ohne Bereichszahl");
            return Value();
        }
        auto* node = new IndexSetNode;
        IndexSet out(node);
        // Keeps the ranges ascending, apart and not empty. After {0,3}, adding {3,2} touches and
        // extends it to {0,5}, while {2,1} overlaps and is refused. The test for wrap-around makes
        // the later sums of first and count sound.
        auto add = [&](uint64_t first, uint64_t count) {
            if (count == 0 || first + count < first) return fail("Archiv beschädigt: ungültiger Indexbereich");
            auto& r = node->ranges;
            if (!r.empty() && first < r.back().first + r.back().count)
                return fail("Archiv beschädigt: Indexbereiche nicht aufsteigend");
            if (!r.empty() && first == r.back().first + r.back().count)
                r.back().count += count;
            else
                r.push_back({first, count});
            return true;
        };
        // A count of 0 is an empty set, whatever the other fields say.
        if (n == 0) return Value(out);
        // Without packed data there can be just one range, given by location and length; any other
        // count is an error.
        if (f[FRangeData] == none) {
            int64_t loc, len;
            if (n != 1 || f[FLocation] == none || f[FLength] == none || !intField(f[FLocation], loc)
                || !intField(f[FLength], len) || loc < 0 || len < 0) {
                fail("Archiv beschädigt: ungültiger Indexbereich");
                return Value();
            }
            if (!add(uint64_t(loc), uint64_t(len))) return Value();
            return Value(out);
        }
        Obj d;
        if (!kindField(f[FRangeData], BinaryPlistReader::DataKind, d)) return Value();
        // Checked before the reserve below, which would otherwise ask for whatever the archive
        // claims: 10 bytes can hold 5 ranges at most.
        if (uint64_t(n) > d.count / 2) {  // every range takes at least two bytes
            fail("Archiv beschädigt: zu viele Indexbereiche");
            return Value();
        }
        QByteArray packed = pl_.bytes(d);
        qsizetype pos = 0;
        node->ranges.reserve(size_t(n));
        for (int64_t i = 0; i < n; ++i) {
            uint64_t first, count;
            if (!readLeb128(packed, pos, first) || !readLeb128(packed, pos, count)) {
                fail("Archiv beschädigt: Indexbereiche abgeschnitten");
                return Value();
            }
            if (!add(first, count)) return Value();
        }
        return Value(out);
    }

    // Up to four numbers "r g b a" as the platform writes them, NUL-terminated.
    bool floats(const QByteArray& text, float* out, int min, int max)
    {
        // The out array must have room for max numbers. Places the text does not fill keep the
        // caller's defaults: "0.5 0.25 1" with min 3 and max 4 leaves the fourth as it was. After
        // a false result the content of out is not to be used, as some places may be written
        // already.
        if (text.size() > 256) return false;
        QByteArray t = text;
        if (t.endsWith('\0')) t.chop(1);
        const QList<QByteArray> parts = t.simplified().split(' ');
        if (parts.size() < min || parts.size() > max) return false;
        for (int i = 0; i < parts.size(); ++i) {
            bool ok;
            double v = parts[i].toDouble(&ok);
            if (!ok || !std::isfinite(v)) return false;
            out[i] = float(v);
        }
        return true;
    }

    // The number of the colour space decides which field holds the components. The result is a
    // red, green, blue and alpha colour in each case, and alpha is 1 when the text leaves it out.
    Value color(const uint64_t (&f)[FieldCount])
    {
        int64_t space = 0;
        if (f[FColorSpace] == none || !intField(f[FColorSpace], space)) {
            fail("Archiv beschädigt: Farbe ohne Farbraum");
            return Value();
        }
        Color c;
        float v[4] = {0, 0, 0, 1};
        // A colour space, when named, is ignored: the components are those of the colour.
        Obj d;
        if (space == 1 || space == 2) {
            if (!kindField(f[FRgb], BinaryPlistReader::DataKind, d) || !floats(pl_.bytes(d), v, 3, 4)) {
                fail("Archiv beschädigt: ungültige Farbe");
                return Value();
            }
            c = {v[0], v[1], v[2], v[3]};
        } else if (space == 3 || space == 4) {
            // Here the second number is alpha, so its default moves there: "0.5" gives 0.5 for
            // red, green and blue with alpha 1.
            v[1] = 1;
            if (!kindField(f[FWhite], BinaryPlistReader::DataKind, d) || !floats(pl_.bytes(d), v, 1, 2)) {
                fail("Archiv beschädigt: ungültige Farbe");
                return Value();
            }
            c = {v[0], v[0], v[0], v[1]};
        } else if (space == 5) {
            float k[5] = {0, 0, 0, 0, 1};
            if (!kindField(f[FCmyk], BinaryPlistReader::DataKind, d) || !floats(pl_.bytes(d), k, 4, 5)) {
                fail("Archiv beschädigt: ungültige Farbe");
                return Value();
            }
            // Each ink is taken from white and darkened by black: 0.2 0 0 0.5 gives red 0.8 * 0.5
            // = 0.4, and green and blue 0.5.
            c = {(1 - k[0]) * (1 - k[3]), (1 - k[1]) * (1 - k[3]), (1 - k[2]) * (1 - k[3]), k[4]};
        } else if (space == 6) {
            // A named colour of a catalog: the colour it stands for, archived with it.
            uint64_t uid;
            if (f[FColor] == none) {
                // A named colour that brings no substitute becomes opaque black instead of an
                // error.
                c = {0, 0, 0, 1};
            } else {
                if (!uidAt(f[FColor], uid)) return Value();
                // The decode below passes the same depth each time, so the depth limit cannot end
                // a chain of named colours; this counter does. Four steps from one colour to the
                // next are allowed.
                if (colorDepth_ >= 4) {
                    fail("Archiv beschädigt: ungültige Farbe");
                    return Value();
                }
                ++colorDepth_;
                const Value fallback = decode(uid, maxArchiveDepth - 1);
                --colorDepth_;
                if (!error_.isEmpty()) return Value();
                if (!fallback.isColor()) {
                    fail("Archiv beschädigt: ungültige Farbe");
                    return Value();
                }
                c = fallback.toColor();
            }
        } else {
            fail("Archiv: Farbraum wird nicht unterstützt");
            return Value();
        }
        return Value(c);
    }

    // Builds the text first and then the runs, each a length with its attribute dictionary. The
    // runs cover the text exactly, and an empty text has none.
    Value richText(const uint64_t (&f)[FieldCount], int depth)
    {
        uint64_t su;
        if (f[FAttrString] == none) {
            fail("Archiv beschädigt: formatierter Text ohne Text");
            return Value();
        }
        if (!uidAt(f[FAttrString], su)) return Value();
        Value text = decode(su, depth + 1);
        if (!error_.isEmpty()) return Value();
        if (!text.isText()) {
            fail("Archiv beschädigt: formatierter Text ohne Text");
            return Value();
        }
        auto* node = new RichTextNode;
        RichText out(node);
        node->text = text.toText();
        // Counted in QString's UTF-16 units, the measure the run lengths below are held against.
        const int length = int(node->text.size());
        if (f[FAttributes] == none) {
            if (length) node->runs.push_back({length, Dict()});
            return Value(out);
        }
        uint64_t au;
        if (!uidAt(f[FAttributes], au)) return Value();
        // Raised only around this decode, which lets fonts, paragraph styles and the like through
        // classOf. It is lowered before the error check, so the early return cannot skip it.
        ++attributeDepth_;
        Value attrs = decode(au, depth + 1);
        --attributeDepth_;
        if (!error_.isEmpty()) return Value();
        // Without run information there is a single dictionary, and it holds for the whole text.
        if (f[FAttributeInfo] == none) {
            if (!attrs.isDict()) {
                fail("Archiv beschädigt: ungültige Textattribute");
                return Value();
            }
            if (length) node->runs.push_back({length, attrs.toDict()});
            return Value(out);
        }
        Obj d;
        if (!attrs.isArray() || !kindField(f[FAttributeInfo], BinaryPlistReader::DataKind, d)) {
            fail("Archiv beschädigt: ungültige Textattribute");
            return Value();
        }
        const Array list = attrs.toArray();
        QByteArray info = pl_.bytes(d);
        qsizetype pos = 0;
        int64_t covered = 0;
        // Pairs of length and index into the list. For a text of 5 units, the bytes 3 0 2 1 give
        // the first 3 units dictionary 0 and the next 2 dictionary 1.
        while (pos < info.size()) {
            uint64_t len, index;
            // The order of the tests matters: the index is compared with the list's size before
            // the list is asked. As len may not exceed what is left, covered stays within length
            // and the conversion to int loses nothing.
            if (!readLeb128(info, pos, len) || !readLeb128(info, pos, index) || len == 0
                || len > uint64_t(length - covered) || index >= uint64_t(list.size())
                || !list.at(int(index)).isDict()) {
                fail("Archiv beschädigt: ungültige Textattribute");
                return Value();
            }
            node->runs.push_back({int(len), list.at(int(index)).toDict()});
            covered += int64_t(len);
        }
        // Runs that end early are an error too. An empty text with empty run information passes,
        // with 0 on both sides.
        if (covered != length) {
            fail("Archiv beschädigt: Textattribute decken den Text nicht ab");
            return Value();
        }
        return Value(out);
    }

    SharedTables own_;
    // These references lead to own_ in the calling reader, and to the calling reader's tables in a
    // worker, whose own own_ stays unused.
    SharedTables& t_;
    BinaryPlistReader& pl_;
    ZeroedTable<int8_t>& fieldOf_;
    ZeroedTable<uint32_t>& slot_;
    ZeroedTable<int8_t>& classOf_;
    // The list of objects that UIDs count into; count_ is its length and the bound for each UID.
    Obj objects_;
    uint64_t count_ = 0;
    // Finished values, only ever added at the end, because slots refer to them by position.
    ValueMemo memo_;
    const bool parallel_;      // large arrays may be spread over threads
    const KeyedArchiveReadSizes sizes_ = Sizes<KeyedArchiveReadSizes>::current();
    const uint32_t worker_ = 0;  // a worker's number, 0 on the calling thread
    bool restart_ = false;     // read again by one reader
    std::vector<uint32_t> claimed_;  // the slots a worker took
    PointerMap foreign_;       // a worker's copies of texts read elsewhere
    std::deque<std::vector<DictEntry>> entryBuffers_;  // by nesting of the dictionaries being read
    size_t openDicts_ = 0;
    // From UID + 1 to the index in keys_.
    PointerMap keyIndex_;
    std::vector<Key> keys_;
    struct KnownKey {
        uint64_t index = none;  // the plist object of the key's reference
        Key key;
    };
    // A small cache in front of keyIndex_, looked up by the index of the reference object, so that
    // a hit saves resolving the UID as well.
    KnownKey knownKeys_[128];
    // A worker starts at 0 even when the array it helps with lies inside a rich text. A font met
    // there makes it fail, and the single reader that follows counts correctly.
    int attributeDepth_ = 0;  // inside the attributes of a rich text
    int colorDepth_ = 0;      // catalog colours standing for one another
    // Empty means no error so far; the decoding methods take this as the signal to go on.
    QString error_;
};

} // namespace

bool isKeyedArchive(const QByteArray& data)
{
    // Looks only at the header of a binary property list. Whether a keyed archive is inside shows
    // when readKeyedArchive checks the archiver's name.
    return data.startsWith("bplist00");
}

Value readKeyedArchive(const QByteArray& data, QString* error)
{
    // A new reader for each archive, since slots, memo and key caches hold indices that mean
    // something only within one file.
    Reader r;
    return r.run(data, error);
}
