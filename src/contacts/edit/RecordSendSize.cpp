/*
 * Measures a record in the form the sync would send it and asks the user when the resulting block
 * is over the limit.
 */
#include "contacts/edit/RecordSendSize.h"

#include "core/archive/Archive.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/SyncServices.h"
#include "core/text/Format.h"
#include "framework/store/RecordStore.h"

namespace {
constexpr int64_t blockHeaderBytes = 32;
constexpr int64_t cipherBlockBytes = 8;
} // namespace

bool RecordSendSize::fits() const { return block <= SyncServices::maxCommandBytes; }

// An archive of 7 bytes gives 32 + 8 = 40, one of 8 bytes gives 32 + 16 = 48.
int64_t syncBlockBytes(int64_t archived)
{
    // PKCS#7 always pads: a whole block more when the length is a multiple of 8.
    return blockHeaderBytes + (archived / cipherBlockBytes + 1) * cipherBlockBytes;
}

RecordSendSize recordSendSize(RecordStore& store, const Dict& record)
{
    // preTrans works on a deep copy, since it prepares the dictionary it is given for sending.
    Dict sent = record.deepCopy();
    store.preTrans(sent);
    RecordSendSize s;
    s.archived = archivedSize(Value(sent));
    // A negative archive size is passed on as it is, without header or padding.
    s.block = s.archived < 0 ? s.archived : syncBlockBytes(s.archived);
    return s;
}

bool confirmRecordSize(const RecordSendSize& size)
{
    if (size.fits()) return true;
    return askBox(fmt(QStringLiteral("Achtung!\nDer Datensatz ist größer als 2 MB (%ld Bytes). Er kann im Netzwerk nicht synchronisiert werden."),
                      size.block),
                  QStringLiteral("Zurück"), QString(), QStringLiteral("Macht nichts"))
        == BoxAnswer::Last;
}
