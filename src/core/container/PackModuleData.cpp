/*
 * Turns a root dictionary into the bytes of a record table and back. With the built-in keyed
 * archive this takes two steps: pack() only measures and reserves room, and complete() writes the
 * bytes later, while a non-null root_ marks the table as pending. An installed archive function
 * makes its bytes at once in pack(). The free functions work on one shared PackedRoot, and
 * unpackModuleData completes a pending table before reading it.
 */
#include "core/container/PackModuleData.h"

#include "core/archive/Archive.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/units/Clock.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {
RootArchiveCodec codec{nullptr, nullptr};

// The cipher and the block descriptor count in 32 bits.
constexpr qsizetype packLimit = std::numeric_limits<int32_t>::max() - 64;

IoResult packFailure(int64_t bytes, const QString& why)
{
    return IoResult::failure(loc(QStringLiteral("NSArchiver Error (vermutlich 4 GB-Grenze überschritten)")))
        .log(fmt(QStringLiteral("packModuleData: %@ Byte: %@"), bytes, why));
}

PackedRoot& shared()
{
    static PackedRoot p;
    return p;
}

// The keyed archive without a box of its own: the saver shows what failed after packing.
QByteArray archive(const Value& root, QString* why) { return writeKeyedArchive(root, why); }
Value unarchive(const QByteArray& bytes, QString* error) { return unarchiveObject(bytes, error); }
} // namespace

// A record size of 1 makes the table's size a plain byte count.
void initDictionaryTable(RecordListHeader& t, void** holder)
{
    t.setHolder(holder);
    t.struct_size = 1;
    t.encrypt = 1;
    t.growth = 1;
}

void setRootArchiveCodec(const RootArchiveCodec& c) { codec = c; }

const RootArchiveCodec& rootArchiveCodec()
{
    static const RootArchiveCodec keyed{archive, unarchive};
    // Both functions must be installed, else the keyed pair serves both ways, so that one format
    // is never written and another read.
    return codec.archive && codec.unarchive ? codec : keyed;
}

void giveRootFileId(Dict& root)
{
    // A stored 0 counts as no id. The low 32 bits of the millisecond clock are kept and
    // reinterpreted as signed, so 0x180000000 becomes -2147483648.
    if (root.value(KEY("FileId")).toInt64() == 0)
        root.set(KEY("FileId"), Value::int32(int32_t(uint32_t(uint64_t(msClock()) & 0xFFFFFFFFu))));
}

PackedRoot::PackedRoot() { initDictionaryTable(table_, &bytes_); }

PackedRoot::~PackedRoot() { freeRecordArray(&table_); }

// Measures the pending dictionary and makes room for its bytes.
IoResult PackedRoot::measure()
{
    QString why;
    plan_ = std::make_unique<KeyedArchivePlan>();
    const int64_t n = plan_->measure(root_, &why);
    // Zero until room is there, so that a failure leaves an empty table instead of an old length.
    table_.size = 0;
    // Not cleared first: the archive writes every byte, and only bytes it wrote are ever taken.
    if (n <= 0 || n > packLimit || growRecordArray(&table_, n, /* zeroNew: */ false) != 0) {
        // Dropping the dictionary ends the pending state: nothing later tries to complete a table
        // without room.
        root_ = Value();
        plan_.reset();
        return packFailure(n < 0 ? 0 : n, why);
    }
    table_.size = n;
    return IoResult();
}

// Always returns this object's own table; failure shows only as size 0 and in result or the log.
RecordListHeader* PackedRoot::pack(const Dict* root, bool giveFileId, IoResult* result)
{
    // A table whose bytes were handed on (a snapshot took them) is made anew.
    initDictionaryTable(table_, &bytes_);
    table_.size = 0;
    root_ = Value();
    plan_.reset();
    if (!root) return &table_;
    Dict d = *root;
    if (giveFileId) giveRootFileId(d);
    auto report = [&](const IoResult& failure) {
        if (result) result->add(failure);
        else logError(failure.logLines().join(QLatin1Char('\n')));
    };
    // Only the raw codec pointer decides here: when it is null the bytes are left for complete(),
    // and the dictionary stays in root_ until then.
    if (!codec.archive) {
        root_ = Value(d);
        if (IoResult measured = measure(); !measured.ok()) report(measured);
        return &table_;
    }
    QString why;
    QByteArray bytes = rootArchiveCodec().archive(Value(d), &why);
    if (bytes.isEmpty() || bytes.size() > packLimit || growRecordArray(&table_, bytes.size()) != 0) {
        report(packFailure(bytes.size(), why));
        return &table_;
    }
    std::memcpy(table_.bytes(), bytes.constData(), size_t(bytes.size()));
    table_.size = bytes.size();
    return &table_;
}

// Does nothing, successfully, when no bytes are due. On success the dictionary and plan are
// dropped, which ends the pending state; ready is passed on to the writing plan.
IoResult PackedRoot::complete(const std::function<void(int64_t)>& ready, bool again)
{
    if (!pending()) return IoResult();
    // The plan is missing after a failed write, so a retry measures anew even without again.
    if (again || !plan_) {
        if (IoResult measured = measure(); !measured.ok()) return measured;
    }
    QString why;
    if (plan_->write(root_, reinterpret_cast<char*>(table_.bytes()), ready, &why)) {
        root_ = Value();
        plan_.reset();
        return IoResult();
    }
    // root_ is kept, so the table stays pending and can be completed again.
    plan_.reset();  // the next completion measures again
    return packFailure(table_.size, why);
}

void PackedRoot::release()
{
    root_ = Value();
    plan_.reset();
    // Points the table back at bytes_ first, since a snapshot may have changed its holder; the
    // free then concerns this object's own bytes.
    initDictionaryTable(table_, &bytes_);
    freeRecordArray(&table_);
}

RecordListHeader* packModuleData(const Dict* root, bool giveFileId, IoResult* result)
{
    return shared().pack(root, giveFileId, result);
}

// Recognised by address: the table of any other PackedRoot gives null, so packPending says false
// and completePack succeeds without doing anything for it.
PackedRoot* sharedPackedRoot(const RecordListHeader* t) { return t == shared().table() ? &shared() : nullptr; }

bool packPending(const RecordListHeader* t)
{
    PackedRoot* p = sharedPackedRoot(t);
    return p && p->pending();
}

IoResult completePack(RecordListHeader* t, const std::function<void(int64_t)>& ready, bool again)
{
    PackedRoot* p = sharedPackedRoot(t);
    return p ? p->complete(ready, again) : IoResult();
}

Value unpackModuleData(const RecordListHeader* t, QString* error)
{
    if (packPending(t)) {
        // Unpacked bytes not yet written would be read as garbage: say why instead.
        if (const IoResult r = completePack(const_cast<RecordListHeader*>(t)); !r.ok()) {
            if (error) *error = r.failureText();
            return {};
        }
    }
    if (!t || !t->bytes() || t->size <= 0) {
        if (error) *error = QStringLiteral("no dictionary");
        return {};
    }
    // Wraps the table's memory without copying it, so the table must not be changed or freed while
    // the codec reads.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(t->bytes()), qsizetype(t->size));
    Value v = rootArchiveCodec().unarchive(bytes, error);
    if (!v.isDict()) {
        if (error && error->isEmpty()) *error = QStringLiteral("not a dictionary");
        return {};
    }
    return v;
}
