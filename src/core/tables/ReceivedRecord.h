#pragma once
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "core/values/Values.h"

#include <QByteArray>
#include <QString>
#include <cstring>
#include <optional>

// The bytes of one record of type R that another machine sent (its
// "StructData"): exactly sizeof(R) of them, naming the block's Link in the
// record's own Link field and in the dictionary's "Link". None, with the
// reason in why, otherwise. The sender's display column is cleared, as it
// names a row of the sender's list.
template <class R>
std::optional<R> receivedRecordBytes(const Value* structData, uint32_t link, const Dict& dictionary,
                                     int32_t R::*linkField, QString* why)
{
    auto refuse = [why](const QString& text) -> std::optional<R> {
        if (why) *why = text;
        return std::nullopt;
    };
    if (!structData || !structData->isData()) return refuse(QStringLiteral("ohne Datensatz"));
    const QByteArray bytes = structData->toData();
    if (bytes.size() != qsizetype(sizeof(R)))
        return refuse(fmt(QStringLiteral("Datensatz mit %ld statt %ld Bytes"), int64_t(bytes.size()),
                          int64_t(sizeof(R))));
    R r;
    std::memcpy(&r, bytes.constData(), sizeof r);
    if (link == 0 || uint32_t(r.*linkField) != link) return refuse(QStringLiteral("Link passt nicht"));
    if (const Value* l = dictionary.find(KEY("Link")); l && (!l->isInteger() || uint32_t(l->toInt64()) != link))
        return refuse(QStringLiteral("Link passt nicht"));
    r.disp = 0;
    return r;
}
