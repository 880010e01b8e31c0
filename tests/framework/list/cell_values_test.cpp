#include "framework/list/CellValues.h"
#include "framework/neighbours/PersonNames.h"
#include "core/units/DayNumbers.h"
#include "framework/StoreFixture.h"

#include <gtest/gtest.h>

using CellValuesTest = StoreFixture;

namespace {
class Names : public PersonNames {
public:
    QString displayName(Link person) override { return person == 7 ? QStringLiteral("Eva Ernst") : QString(); }
};
Date dayAt(int y, int m, int d, int h = 12) { return dateOfDateTime(QDateTime(QDate(y, m, d), QTime(h, 5, 9))); }
} // namespace

TEST_F(CellValuesTest, CommonColumns)
{
    Names names;
    setPersonNames(&names);
    setCompanyStarted(true);
    Dict r = linkedRecord(0x02000A1F, QStringLiteral("Müller"));
    r.set(KEY("CreateTime"), Value(dayAt(2026, 3, 4)));
    r.set(KEY("ChangeTime"), Value(dayAt(2026, 12, 19, 10)));
    r.set(KEY("Changed"), Value(true));
    r.set(KEY("Mitarbeiter"), Value::int64(7));
    r.set(KEY("Preis"), Value(12.5));
    r.set(KEY("Menge"), Value::int32(3));
    r.set(KEY("Termin"), Value(dayAt(2027, 1, 2)));
    struct Case {
        const char* column;
        int row;
        const char* text;
    };
    const Case cases[] = {
        {"Pos", 0, "1"},
        {"Pos", 41, "42"},
        {"Link", 0, "2000A1F"},
        {"CreateTime", 0, "04.03.26/2"},
        {"ChangeTime", 0, "*  19.12.26"},
        {"Mitarbeiter", 0, "Eva Ernst"},
        {"Activ", 0, ""},
        {"Name", 0, "Müller"},
        {"Preis", 0, "12,5"},
        {"Menge", 0, "3"},
        {"Termin", 0, "02.01.27"},
        {"Fehlt", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(commonColumnText(r, c.row, QString::fromUtf8(c.column)), QString::fromUtf8(c.text));
    }
    g.debug = 1;
    EXPECT_EQ(commonColumnText(r, 0, QStringLiteral("ChangeTime")), QStringLiteral("* :19.12.26 10:05:09"));
    g.debug = 0;
    // A record of this station shows its creation date alone; before the start no names are asked for.
    Dict own = linkedRecord(5);
    own.set(KEY("CreateTime"), Value(dayAt(2026, 3, 4)));
    own.set(KEY("Mitarbeiter"), Value::int64(7));
    EXPECT_EQ(commonColumnText(own, 0, QStringLiteral("CreateTime")), QStringLiteral("04.03.26"));
    EXPECT_EQ(commonColumnText(linkedRecord(0x03000001), 0, QStringLiteral("CreateTime")), QStringLiteral("/3"));
    setCompanyStarted(false);
    EXPECT_EQ(commonColumnText(own, 0, QStringLiteral("Mitarbeiter")), QString());
    setPersonNames(nullptr);
}

TEST_F(CellValuesTest, TextColoursAndCheckBoxes)
{
    Dict r;
    EXPECT_FALSE(recordTextColor(r).isValid());
    r.set(KEY("Color"), Value(Color{0, 0, 1, 1}));
    EXPECT_EQ(recordTextColor(r), QColor(Qt::blue));
    r.set(KEY("Inaktiv"), Value(true));
    EXPECT_EQ(recordTextColor(r), QColor(Qt::gray));
    EXPECT_EQ(posTextColor(r), QColor(Qt::gray));
    r.set(KEY("OpenDialog"), Value::int64(1));
    EXPECT_EQ(posTextColor(r), QColor(Qt::red));

    Dict group;
    EXPECT_EQ(activState(group), 0);
    group.set(KEY("Activ"), Value::int64(-1));
    EXPECT_EQ(activState(group), -1);
    group.set(KEY("Activ"), Value::int64(1));
    EXPECT_EQ(activState(group), 1);
    EXPECT_TRUE(activEnabled(group));
    group.set(KEY("Combination"), Value(true));
    EXPECT_FALSE(activEnabled(group));
}
