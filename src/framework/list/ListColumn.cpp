/*
 * Builds a column and settles its key and kind once; an identifier that Key::fromOutside refuses
 * gets a default Key.
 */
#include "framework/list/ListColumn.h"

ListColumn ListColumn::make(const QString& ident, const QString& title, bool visible, int width)
{
    ListColumn c;
    c.ident = ident;
    c.title = title;
    c.visible = visible;
    c.width = width;
    // Column identifiers come from the settings file: interned within the outside budget.
    c.key = Key::fromOutside(ident).value_or(Key());
    struct Named {
        const char* ident;
        Kind kind;
    };
    static const Named named[] = {{"Pos", Kind::Pos},         {"Link", Kind::Link},
                                  {"ChangeTime", Kind::ChangeTime}, {"CreateTime", Kind::CreateTime},
                                  {"Activ", Kind::Activ},     {"Mitarbeiter", Kind::Mitarbeiter}};
    // An identifier that matches no name keeps Kind::Value; the comparison is case-sensitive, so
    // "Pos" gives Kind::Pos but "pos" does not.
    for (const Named& n : named)
        if (ident == QLatin1String(n.ident)) c.kind = n.kind;
    return c;
}
