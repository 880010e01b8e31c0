#pragma once
#include "core/values/Values.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <optional>

// How one record of a list appears as a pop-up or menu item.
struct RecordMenuItem {
    QString title;
    int64_t tag = 0;
    std::optional<QColor> color;  // a record with "Color" shows its "Name" in that colour
    bool marked = false;
    bool enabled = true;
};

struct RecordMenuRules {
    int firstIndex = 0;
    Key titleKey;
    bool tagByPosition = false;
    int64_t linkToMark = 0;
    int limit = 0;
    int64_t tagBase = 0;
};

// Nothing for a record marked "Deleted". The record index counts deleted records too.
std::optional<RecordMenuItem> recordMenuItem(const Value& record, int recordIndex, const RecordMenuRules& rules);
