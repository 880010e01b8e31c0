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
void* packedBytes = nullptr;
RecordListHeader packedTable;
// The dictionary measured for the table, whose bytes are still to be made.
struct PendingPack {
    Value root;
    std::unique_ptr<KeyedArchivePlan> plan;
} pending;

// The cipher and the block descriptor count in 32 bits.
constexpr qsizetype packLimit = std::numeric_limits<int32_t>::max() - 64;

IoResult packFailure(int64_t bytes, const QString& why)
{
    return IoResult::failure(loc(QStringLiteral("NSArchiver Error (vermutlich 4 GB-Grenze überschritten)")))
        .log(fmt(QStringLiteral("packModuleData: %@ Byte: %@"), bytes, why));
}

// Measures the pending dictionary and makes room for its bytes.
IoResult measurePending(RecordListHeader& t)
{
    QString why;
    pending.plan = std::make_unique<KeyedArchivePlan>();
    const int64_t n = pending.plan->measure(pending.root, &why);
    t.size = 0;
    // Not cleared first: the archive writes every byte, and only bytes it wrote are ever taken.
    if (n <= 0 || n > packLimit || growRecordArray(&t, n, /* zeroNew: */ false) != 0) {
        pending = {};
        return packFailure(n < 0 ? 0 : n, why);
    }
    t.size = n;
    return IoResult();
}

RecordListHeader& table()
{
    initDictionaryTable(packedTable, &packedBytes);
    return packedTable;
}

// The keyed archive without a box of its own: the saver shows what failed after packing.
QByteArray archive(const Value& root, QString* why) { return writeKeyedArchive(root, why); }
Value unarchive(const QByteArray& bytes, QString* error) { return unarchiveObject(bytes, error); }
} // namespace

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
    return codec.archive && codec.unarchive ? codec : keyed;
}

RecordListHeader* packModuleData(const Dict* root, bool giveFileId, IoResult* result)
{
    RecordListHeader& t = table();
    t.size = 0;
    pending = {};
    if (!root) return &t;
    Dict d = *root;
    if (giveFileId && d.value(KEY("FileId")).toInt64() == 0)
        d.set(KEY("FileId"), Value::int32(int32_t(uint32_t(uint64_t(msClock()) & 0xFFFFFFFFu))));
    auto report = [&](const IoResult& failure) {
        if (result) result->add(failure);
        else logError(failure.logLines().join(QLatin1Char('\n')));
    };
    if (!codec.archive) {
        pending.root = Value(d);
        if (IoResult measured = measurePending(t); !measured.ok()) report(measured);
        return &t;
    }
    QString why;
    QByteArray bytes = rootArchiveCodec().archive(Value(d), &why);
    if (bytes.isEmpty() || bytes.size() > packLimit || growRecordArray(&t, bytes.size()) != 0) {
        report(packFailure(bytes.size(), why));
        return &t;
    }
    std::memcpy(t.bytes(), bytes.constData(), size_t(bytes.size()));
    t.size = bytes.size();
    return &t;
}

bool packPending(const RecordListHeader* t) { return t == &packedTable && !pending.root.isNull(); }

IoResult completePack(RecordListHeader* t, const std::function<void(int64_t)>& ready, bool again)
{
    if (!packPending(t)) return IoResult();
    if (again || !pending.plan) {
        if (IoResult measured = measurePending(*t); !measured.ok()) return measured;
    }
    QString why;
    if (pending.plan->write(pending.root, reinterpret_cast<char*>(t->bytes()), ready, &why)) {
        pending = {};
        return IoResult();
    }
    pending.plan.reset();  // the next completion measures again
    return packFailure(t->size, why);
}

Value unpackModuleData(const RecordListHeader* t, QString* error)
{
    if (packPending(t)) {
        // Unpacked bytes not yet written would be read as garbage: say why instead.
        if (const IoResult r = completePack(&packedTable); !r.ok()) {
            if (error) *error = r.failureText();
            return {};
        }
    }
    if (!t || !t->bytes() || t->size <= 0) {
        if (error) *error = QStringLiteral("no dictionary");
        return {};
    }
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(t->bytes()), qsizetype(t->size));
    Value v = rootArchiveCodec().unarchive(bytes, error);
    if (!v.isDict()) {
        if (error && error->isEmpty()) *error = QStringLiteral("not a dictionary");
        return {};
    }
    return v;
}
