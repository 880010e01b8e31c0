/*
 * Merges the columns a list view has now with the column array stored in the preferences, and
 * reads layout and colours from the result. Entries are matched by "Ident". Dict copies share
 * their content, so a change made through a copied entry reaches the array.
 */
#include "framework/list/ColumnSettings.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"

Key columnArrayKey(const QString& moduleName) { return Key(moduleName + QStringLiteral("ColumnArray")); }

Array fillColumnArray(const QString& moduleName, const std::vector<ViewColumn>& viewColumns, bool debug)
{
    Array columns = prefArray(columnArrayKey(moduleName));
    // Every entry is first marked deleted and the mark is taken off below for columns the view
    // still has. The others stay in the array with their settings.
    for (const Value& v : columns)
        if (v.isDict()) v.toDict().set(KEY("Deleted"), Value(true));
    for (const ViewColumn& c : viewColumns) {
        Dict entry;
        bool found = false;
        for (const Value& v : columns) {
            if (v.isDict() && dicString(v.toDict(), KEY("Ident")) == c.ident) {
                entry = v.toDict();
                found = true;
                break;
            }
        }
        // A known entry keeps its stored name and visibility; title and visible only fill new
        // ones.
        if (found) {
            entry.remove(KEY("Deleted"));
            dicSetBool(entry, KEY("NoDelete"), true);
        } else {
            dicSetString(entry, KEY("Ident"), c.ident);
            dicSetString(entry, KEY("Name"), c.title);
            dicSetLong(entry, KEY("Activ"), c.visible ? 1 : 0);
            dicSetBool(entry, KEY("NoDelete"), true);
            columns.append(Value(entry));
        }
        // Set anew on each call, so these two follow the current debug mode, and it works on an
        // entry already appended too.
        if (c.ident == QLatin1String("Link") || c.ident == QLatin1String("Debug")) dicSetBool(entry, KEY("Hide"), !debug);
    }
    return columns;
}

std::vector<ColumnLayout> columnLayout(const Array& columnArray)
{
    std::vector<ColumnLayout> out;
    for (const Value& v : columnArray) {
        if (!v.isDict()) continue;
        const Dict e = v.toDict();
        if (dicBool(e, KEY("Deleted"))) continue;
        // Hidden columns stay in the layout as not visible: "Activ" 1 with "Hide" set gives false.
        out.push_back(ColumnLayout{dicString(e, KEY("Ident")), dicString(e, KEY("Name")),
                                   dicLong(e, KEY("Activ")) != 0 && !dicBool(e, KEY("Hide"))});
    }
    return out;
}

std::optional<Color> columnColor(const Array& columnArray, const QString& ident)
{
    for (const Value& v : columnArray) {
        if (!v.isDict()) continue;
        const Dict e = v.toDict();
        if (dicString(e, KEY("Ident")) != ident) continue;
        const Value* c = e.find(KEY("Color"));
        if (c && c->isColor()) return c->toColor();
        // The first entry with this identifier decides, even when it has no colour.
        return std::nullopt;
    }
    return std::nullopt;
}

void clearColumnColors(Array& columnArray)
{
    for (const Value& v : columnArray)
        if (v.isDict()) v.toDict().remove(KEY("Color"));
}
