/*
 * Exercises the line edit helpers: German text and numbers written to a field and read back,
 * colour and enabling, and the check of typed text against a field's kind. The first tests need
 * nothing but a QLineEdit. The later ones run on TypedFields, which installs a hand-set clock so
 * that dates typed without a year do not depend on the day of the run. There, acceptField reports
 * a refusal through the prompts fake, and each test announces the message with expectMessage
 * before it provokes one.
 */
#include "core/units/Clock.h"
#include "core/units/DecimalText.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/ViewState.h"
#include "support/Fakes.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPalette>
#include <QTabWidget>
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
    // Zero is written as an empty field, so a field showing nothing and one holding 0 look the
    // same.
    setFieldLong(&f, 0);
    EXPECT_EQ(f.text(), "");
    // Too large for 32 bits, so a value cut to int on the way would show here; the text also
    // carries no grouping points.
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
    // A lone point before exactly three digits groups thousands, so "1.234" is 1234, while "1.5"
    // and "1.2345" take it as the decimal point. Reading keeps the leading part that makes a
    // number: "12,5 kg" gives 12.5, "1e" gives 1, and "abc" gives 0.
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
        // The tolerance grows with the value: 1e15 may be off by 1e4, 2.5e-7 by only 2.5e-18. The
        // text must therefore keep about eleven significant digits, but need not be exact.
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
    // isVisible is true only if the parent is shown too, so without this the check after
    // setViewVisible(child, true) would fail.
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

class TypedFields : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setClock(&clock);
    }
    void TearDown() override
    {
        // The global clock pointer refers to a member of this fixture and must be taken back
        // before that member is destroyed.
        setClock(nullptr);
        GlobalsFixture::TearDown();
    }
    ManualClock clock{QDateTime(QDate(2026, 12, 19), QTime(9, 0))};
};

TEST_F(TypedFields, EachKindReadsItsTextsAndNoOthers)
{
    using K = FieldKind;
    // These rules are stricter than fieldDouble, which reads a number out of "12,5 kg": here
    // trailing text makes a number unreadable, except the sign that Percent or Money takes. A Date
    // refuses a time of day, and blank text counts as readable.
    const struct {
        K kind;
        const char* text;
        bool readable;
    } cases[] = {
        {K::Text, "12,5x", true},        {K::Integer, "12", true},        {K::Integer, "1.000", true},
        {K::Integer, "2,5", false},      {K::Integer, "abc", false},      {K::Decimal, "0,333333333333", true},
        {K::Decimal, "12,5x", false},    {K::Percent, "12,5 %", true},    {K::Percent, "12,5x", false},
        {K::Money, "1.234,50", true},    {K::Money, "1.234,50 €", true},  {K::Money, "abc", false},
        {K::Date, "15.3.80", true},      {K::Date, "15031980", true},     {K::Date, "31.2.", false},
        {K::Date, "15.3. 9:00", false},  {K::DateTime, "15.3. 9:00", true}, {K::Money, "  ", true},
        {K::Date, "", true},
    };
    QLineEdit f;
    for (const auto& c : cases) {
        setFieldKind(&f, c.kind);
        f.setText(QString::fromUtf8(c.text));
        // fieldReadable takes the kind stored on the field, textReadable gets it as an argument;
        // both have to agree.
        EXPECT_EQ(fieldReadable(&f), c.readable) << int(c.kind) << " " << c.text;
        EXPECT_EQ(textReadable(c.kind, f.text()), c.readable) << int(c.kind) << " " << c.text;
    }
    // A date outside the field's days cannot be read either.
    setFieldKind(&f, K::Date);
    f.setText(QStringLiteral("1.1.1900"));
    EXPECT_FALSE(fieldReadable(&f));
    // Both ends belong to the range: 1 January 2027 is one day too late, while "1.1." gives its
    // first day.
    setFieldDateRange(&f, QDate(2026, 1, 1), QDate(2026, 12, 31));
    f.setText(QStringLiteral("1.1.27"));
    EXPECT_FALSE(fieldReadable(&f));
    f.setText(QStringLiteral("1.1."));
    EXPECT_EQ(readFieldDate(&f).date, QDate(2026, 1, 1));
}

// A field that cannot be read says so in German, by its label, and takes the
// focus; the tab that holds it comes to the front.
TEST_F(TypedFields, AFieldThatCannotBeReadIsNamedAndGetsTheFocus)
{
    QTabWidget window;
    auto* first = new QWidget;
    auto* second = new QWidget;
    auto* form = new QFormLayout(second);
    auto* rabatt = new QLineEdit;
    auto* geburtstag = new QLineEdit;
    setFieldKind(rabatt, FieldKind::Percent);
    setFieldKind(geburtstag, FieldKind::Date, QStringLiteral("Geburtstag"));
    // rabatt was given no name, so its message uses this label, without the colon.
    form->addRow(QStringLiteral("Rabatt %:"), rabatt);
    form->addRow(QStringLiteral("Tag:"), geburtstag);
    window.addTab(first, QStringLiteral("Eins"));
    window.addTab(second, QStringLiteral("Zwei"));
    // Qt reports a focus widget only in an active window, so the window is shown, activated and
    // its events handled before the focus is checked. The first tab is in front at this point, so
    // finding the second one there later shows that acceptField switched.
    window.show();
    window.activateWindow();
    QApplication::processEvents();

    rabatt->setText(QStringLiteral("12,5x"));
    prompts.expectMessage();
    EXPECT_FALSE(acceptField(rabatt));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„12,5x“ ist keine Zahl"))) << prompts.shown.back().text.toStdString();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("im Feld „Rabatt %“"))) << prompts.shown.back().text.toStdString();
    EXPECT_EQ(window.currentWidget(), second);
    EXPECT_EQ(QApplication::focusWidget(), rabatt);
    EXPECT_EQ(rabatt->selectedText(), QStringLiteral("12,5x"));
    EXPECT_EQ(rabatt->text(), QStringLiteral("12,5x")) << "what was typed stays to be mended";

    // The name given to the field wins over its label; a date names the days it takes.
    geburtstag->setText(QStringLiteral("31.02.1980"));
    prompts.expectMessage();
    EXPECT_FALSE(acceptField(geburtstag));
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„31.02.1980“ ist kein Datum"))) << prompts.shown.back().text.toStdString();
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("„Geburtstag“")));
    // No range was set on this field, so the day named here comes from the default one.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("05.06.2083")));

    rabatt->setText(QStringLiteral("12,5"));
    EXPECT_TRUE(acceptField(rabatt));
    EXPECT_EQ(prompts.shown.size(), 2u) << "a readable field says nothing";
}
} // namespace
