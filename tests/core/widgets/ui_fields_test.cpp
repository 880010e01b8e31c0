#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/ViewState.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <gtest/gtest.h>
#include <cmath>

namespace {
TEST(TextFields, TextAndWholeNumbers)
{
    QLineEdit f;
    setFieldString(&f, "Müller");
    EXPECT_EQ(fieldString(&f), "Müller");
    setFieldString(&f, QString());
    EXPECT_EQ(fieldString(&f), "");
    setFieldLong(&f, 0);
    EXPECT_EQ(f.text(), "");
    setFieldLong(&f, -1234567890123LL);
    EXPECT_EQ(f.text(), "-1234567890123");
    // A missing field is no crash.
    setFieldLong(nullptr, 3);
    EXPECT_EQ(fieldString(nullptr), "");
    EXPECT_EQ(fieldDouble(nullptr), 0.0);
}

TEST(TextFields, ReadsGermanDecimals)
{
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"1.234,5", 1234.5}, {"1,5", 1.5},         {"1.5", 1.5},       {"1.234", 1234},
        {"1.234.567,25", 1234567.25}, {"-12,345", -12.345}, {"  7 ", 7}, {"1.2345", 1.2345},
        {"12,5 kg", 12.5},   {",5", 0.5},          {"", 0},            {"abc", 0},
        {"1,5e3", 1500},     {"-", 0},             {"1e", 1},
    };
    QLineEdit f;
    for (const Case& c : cases) {
        f.setText(c.text);
        EXPECT_DOUBLE_EQ(fieldDouble(&f), c.value) << c.text;
    }
}

TEST(TextFields, DoublesRoundTrip)
{
    QLineEdit f;
    setFieldDouble(&f, 0.0);
    EXPECT_EQ(f.text(), "");
    setFieldDouble(&f, 1234.5);
    EXPECT_EQ(f.text(), "1234,5");
    for (double v : {1234.5, -0.25, 0.1, 1.0 / 3.0, 12345678.9, 1e15, 2.5e-7, -98765.4321}) {
        setFieldDouble(&f, v);
        const double back = fieldDouble(&f);
        EXPECT_NEAR(back, v, std::abs(v) * 1e-11) << f.text().toStdString();
    }
}

TEST(TextFields, EnabledColourAndViews)
{
    QLineEdit f;
    const QPalette app = QApplication::palette(&f);
    setFieldEnabledColor(&f, false);
    EXPECT_EQ(f.palette().color(QPalette::Active, QPalette::Text), app.color(QPalette::Disabled, QPalette::Text));
    setFieldEnabledColor(&f, true);
    EXPECT_EQ(f.palette().color(QPalette::Active, QPalette::Text), app.color(QPalette::Active, QPalette::Text));

    QWidget parent;
    auto* child = new QLineEdit(&parent);
    parent.show();
    setViewVisible(child, false);
    EXPECT_FALSE(child->isVisible());
    setViewVisible(child, true);
    EXPECT_TRUE(child->isVisible());
    setControlEnabled(child, false);
    EXPECT_FALSE(child->isEnabled());
    setControlEnabled(child, true);
    EXPECT_TRUE(child->isEnabled());
    setViewVisible(nullptr, true);
    setControlEnabled(nullptr, true);
}
} // namespace
