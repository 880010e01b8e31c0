#pragma once
#include "core/values/Key.h"

#include <QString>

// A column of a list as its window defines it: its identifier (the record key
// it shows, or one of the columns every list has), title, whether it shows
// before the user chose, and its width. The key and the kind are worked out
// once, so a cell is answered without comparing texts.
struct ListColumn {
    enum class Kind { Value, Pos, Link, ChangeTime, CreateTime, Activ, Mitarbeiter };

    QString ident;
    QString title;
    bool visible = true;
    int width = 0;
    Kind kind = Kind::Value;
    Key key;
    // A flag of the record (its key 0 or 1) shown and set as a check box.
    bool checkBox = false;

    static ListColumn make(const QString& ident, const QString& title, bool visible = true, int width = 0);
};
