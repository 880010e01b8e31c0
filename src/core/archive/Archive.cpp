/*
 * Joins the archive formats behind one set of calls. Writing and measuring use the keyed writer
 * and share one report, which logs the reason and shows it in a box. Reading picks the format by
 * its signature and leaves the reason to the caller, without a box.
 */
#include "core/archive/Archive.h"

#include "core/archive/KeyedArchiveReader.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/archive/TypedStreamReader.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/text/Format.h"

namespace {
void reportArchiveError(const QString& why)
{
    logError(fmt(QStringLiteral("archiveObject: %@"), why));
    errBox(fmt(QStringLiteral("Die Daten konnten nicht archiviert werden:|%@"), why));
}
} // namespace

QByteArray archiveObject(const Value& object)
{
    QString why;
    QByteArray data = writeKeyedArchive(object, &why);
    // Empty data is the writer's sign of failure; measuring uses a negative size instead.
    if (data.isEmpty()) reportArchiveError(why);
    return data;
}

Value unarchiveObject(const QByteArray& data, QString* error)
{
    if (isTypedStream(data)) return readTypedStream(data, error);
    return readKeyedArchive(data, error);
}

int64_t archivedSize(const Value& object)
{
    QString why;
    int64_t size = measureKeyedArchive(object, &why);
    if (size < 0) reportArchiveError(why);
    return size;
}

Dict deepCopyDictionary(const Dict& d)
{
    return d.deepCopy();
}

Array deepCopyArray(const Array& a)
{
    return a.deepCopy();
}
