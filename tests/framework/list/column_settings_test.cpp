#include "framework/list/ColumnSettings.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using ColumnSettingsTest = StoreFixture;

TEST_F(ColumnSettingsTest, TheStoredArrayFollowsTheColumnsOfTheView)
{
    // The settings know "Name" (renamed by the user), "Alt" (gone from the view).
    Array stored;
    for (auto [ident, name, activ] : {std::tuple{"Name", "Kunde", 1}, {"Alt", "Alt", 1}}) {
        Dict e;
        e.set(KEY("Ident"), Value(QString::fromUtf8(ident)));
        e.set(KEY("Name"), Value(QString::fromUtf8(name)));
        e.set(KEY("Activ"), Value::int64(activ));
        stored.append(Value(e));
    }
    prefSetObject(KEY("PersonColumnArray"), Value(stored));
    const std::vector<ViewColumn> view = {
        {QStringLiteral("Pos"), QStringLiteral("Pos"), true},
        {QStringLiteral("Name"), QStringLiteral("Name"), true},
        {QStringLiteral("Ort"), QStringLiteral("Ort"), false},
        {QStringLiteral("Link"), QStringLiteral("Link"), true},
    };
    Array a = fillColumnArray(QStringLiteral("Person"), view, false);
    EXPECT_TRUE(a.sameAs(prefArray(KEY("PersonColumnArray"))));  // the stored setting itself
    ASSERT_EQ(a.size(), 5);
    EXPECT_TRUE(dicBool(a.at(1).toDict(), KEY("Deleted")));      // "Alt"
    EXPECT_TRUE(dicBool(a.at(0).toDict(), KEY("NoDelete")));
    EXPECT_FALSE(a.at(0).toDict().contains(KEY("Deleted")));
    std::vector<std::tuple<QString, QString, bool>> layout;
    for (const ColumnLayout& c : columnLayout(a)) layout.emplace_back(c.ident, c.title, c.shown);
    const std::vector<std::tuple<QString, QString, bool>> expected = {
        {"Name", "Kunde", true}, {"Pos", "Pos", true}, {"Ort", "Ort", false}, {"Link", "Link", false}};
    EXPECT_EQ(layout, expected);
    // With the Debug switch the Link column shows.
    a = fillColumnArray(QStringLiteral("Person"), view, true);
    EXPECT_TRUE(columnLayout(a).back().shown);
}

TEST_F(ColumnSettingsTest, ColumnColoursAndClearingThem)
{
    Array a = fillColumnArray(QStringLiteral("Artikel"), {{QStringLiteral("Name"), QStringLiteral("Name"), true}}, false);
    EXPECT_FALSE(columnColor(a, QStringLiteral("Name")).has_value());
    a.at(0).toDict().set(KEY("Color"), Value(Color{1, 1, 0, 1}));
    EXPECT_EQ(columnColor(a, QStringLiteral("Name")), (Color{1, 1, 0, 1}));
    EXPECT_FALSE(columnColor(a, QStringLiteral("Fehlt")).has_value());
    clearColumnColors(a);
    EXPECT_FALSE(columnColor(a, QStringLiteral("Name")).has_value());
}
