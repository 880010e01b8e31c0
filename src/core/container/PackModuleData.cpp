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

namespace {
RootArchiveCodec codec{nullptr, nullptr};
void* packedBytes = nullptr;
RecordListHeader packedTable;

RecordListHeader& table()
{
    packedTable.setHolder(&packedBytes);
    packedTable.struct_size = 1;
    packedTable.encrypt = 1;
    packedTable.growth = 1;
    return packedTable;
}

// The keyed archive without a box of its own: the saver shows what failed after packing.
QByteArray archive(const Value& root, QString* why) { return writeKeyedArchive(root, why); }
Value unarchive(const QByteArray& bytes, QString* error) { return unarchiveObject(bytes, error); }
} // namespace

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
    if (!root) return &t;
    Dict d = *root;
    if (giveFileId && d.value(KEY("FileId")).toInt64() == 0)
        d.set(KEY("FileId"), Value::int32(int32_t(uint32_t(uint64_t(msClock()) & 0xFFFFFFFFu))));
    QString why;
    QByteArray bytes = rootArchiveCodec().archive(Value(d), &why);
    // The cipher and the block descriptor count in 32 bits.
    constexpr qsizetype limit = std::numeric_limits<int32_t>::max() - 64;
    if (bytes.isEmpty() || bytes.size() > limit || growRecordArray(&t, bytes.size()) != 0) {
        const QString line = fmt(QStringLiteral("packModuleData: %@ Byte: %@"), int64_t(bytes.size()), why);
        if (result)
            result->fail(loc(QStringLiteral("NSArchiver Error (vermutlich 4 GB-Grenze überschritten)"))).log(line);
        else
            logError(line);
        return &t;
    }
    std::memcpy(t.bytes(), bytes.constData(), size_t(bytes.size()));
    t.size = bytes.size();
    return &t;
}

Value unpackModuleData(const RecordListHeader* t, QString* error)
{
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
