#pragma once
#include "core/values/Key.h"

#include <QColor>
#include <QString>

// A column of a list as its window defines it: its identifier (the record key
// it shows, or one of the columns every list has), title, whether it shows
// before the user chose, and its width. The key, the kind and the module's
// slot (RecordCells) are worked out once, so a cell is answered without
// comparing texts.
struct ListColumn {
    enum class Kind { Value, Pos, Link, ChangeTime, CreateTime, Activ, Mitarbeiter };
    static constexpr int noSlot = -1;

    QString ident;
    QString title;
    bool visible = true;
    int width = 0;
    Kind kind = Kind::Value;
    Key key;
    // A flag of the record (its key 0 or 1) shown and set as a check box.
    bool checkBox = false;
    // The module's own column (RecordCells), or noSlot for a column every list has.
    int slot = noSlot;
    // The cells' background of the column settings; invalid: the view's own.
    QColor background;

    static ListColumn make(const QString& ident, const QString& title, bool visible = true, int width = 0);
};
