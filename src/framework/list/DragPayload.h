#pragma once
#include "framework/store/Link.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// What a drag of records carries: their Links, in row order, under a type
// named after the list, so that only the same list takes the drop. The data
// is a count and the 64-bit Links; anything else is refused.
QString recordDragType(const QString& moduleName);
QByteArray encodeRecordDrag(const std::vector<Link>& links);
std::optional<std::vector<Link>> decodeRecordDrag(const QByteArray& data);
