// Money fields, the VAT and currency pop-ups and the period chooser.
#include "core/access/PrefAccess.h"
#include "core/state/Globals.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/MoneyFields.h"
#include "core/units/PeriodChoice.h"
#include "core/units/PeriodText.h"
#include "core/widgets/UnitPopups.h"
#include "support/Fakes.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
class UnitFields : public GlobalsFixture {};

// Takes the place of the period dialog: it records what it was asked, answers with preset values
// and counts the change notices.
class FakePeriodServices : public PeriodServices {
public:
    int openPeriodDialog(PeriodValues& v, bool hideMonat, bool gewinnPopup) override
    {
        ++dialogs;
        // Copied before v is overwritten below, so a test can see what the dialog was given and
        // not what it returned.
        seen = v;
        lastHideMonat = hideMonat;
        lastGewinnPopup = gewinnPopup;
        // Only exit code 0 hands values back; any other code leaves v as it came, like a dialog
        // that was cancelled.
        if (exitCode == 0) v = chosen;
        return exitCode;
    }
    void periodChanged() override { ++changes; }

    int exitCode = 0;
    PeriodValues chosen{100, 200, 3, 2026};
    PeriodValues seen;
    int dialogs = 0, changes = 0;
    bool lastHideMonat = false, lastGewinnPopup = false;
};

class PeriodChooser : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        setPeriodServices(&services);
    }
    void TearDown() override
    {
        // The global pointer refers to the member below, so it is cleared before the fixture goes
        // away.
        setPeriodServices(nullptr);
        GlobalsFixture::TearDown();
    }
    FakePeriodServices services;
};
} // namespace

TEST_F(UnitFields, MoneyFieldsReadWhatTheyShow)
{
    QLineEdit field;
    // Amounts are whole cents. A third decimal is rounded, with halves away from zero: "12,345"
    // becomes 1235 and "-12,345" becomes -1235. Text that is no number counts as 0, just like an
    // empty field.
    struct Case {
        const char* typed;
        int64_t cents;
    } typed[] = {{"12,345", 1235}, {"-12,345", -1235}, {"1.234,50", 123450}, {"", 0}, {"abc", 0}, {"7", 700}};
    for (const Case& c : typed) {
        field.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(fieldMoney(&field), c.cents) << c.typed;
        EXPECT_EQ(fieldHundredths(&field), c.cents) << c.typed;
    }
    // Each writer has its own notation, but the cents must come back unchanged. -5 has no whole
    // part to carry the sign, and 99999999999 does not fit into 32 bits.
    for (int64_t cents : {int64_t(123450), int64_t(-5), int64_t(1), int64_t(99999999999)}) {
        setFieldMoney(&field, cents);
        EXPECT_EQ(fieldMoney(&field), cents) << field.text().toStdString();
        setFieldAmountGrouped(&field, cents);
        EXPECT_EQ(fieldMoney(&field), cents) << field.text().toStdString();
        setFieldHundredths(&field, cents);
        EXPECT_EQ(fieldHundredths(&field), cents) << field.text().toStdString();
    }
    setFieldMoney(&field, 123450);
    EXPECT_EQ(field.text(), QStringLiteral("1234,50"));
    setFieldAmountGrouped(&field, 123450);
    EXPECT_EQ(field.text(), QStringLiteral("1.234,50"));
    // Unlike the two money formats, this one drops trailing zeros: 150 is shown as "1,5", not
    // "1,50".
    setFieldHundredths(&field, 150);
    EXPECT_EQ(field.text(), QStringLiteral("1,5"));
    setFieldMoney(&field, 0);
    EXPECT_EQ(field.text(), QString());
    setFieldHundredths(&field, 0);
    EXPECT_EQ(field.text(), QString());
    setFieldAmountGrouped(&field, 0);
    // The grouped format is the only one of the three that writes out zero; the other two leave
    // the field empty.
    EXPECT_EQ(field.text(), QStringLiteral("0,00"));

    EXPECT_EQ(fieldMoney(nullptr), 0);
    EXPECT_EQ(fieldHundredths(nullptr), 0);
    setFieldMoney(nullptr, 5);
    setFieldHundredths(nullptr, 5);
    setFieldAmountGrouped(nullptr, 5);
}

TEST_F(UnitFields, VatPopupListsTheTableAndCallsTheActionOnce)
{
    // Rates are kept in hundredths of a percent, so 550 shows as "5,5%". It is set before the fill
    // because the titles are made there.
    tavo.mwst[3] = 550;
    QComboBox popup;
    popup.addItem(QStringLiteral("old"));
    std::vector<int> first, second;
    fillVatPopup(&popup, [&](int slot) { first.push_back(slot); });
    ASSERT_EQ(popup.count(), 7);
    // Whole rates of one digit get a leading blank, which brings them to the width of "19%".
    EXPECT_EQ(popup.itemText(0), QStringLiteral(" 0% Mwst"));
    EXPECT_EQ(popup.itemText(1), QStringLiteral(" 7% Mwst"));
    EXPECT_EQ(popup.itemText(2), QStringLiteral("19% Mwst"));
    EXPECT_EQ(popup.itemText(3), QStringLiteral("5,5% Mwst"));
    // Each item carries its slot in the table, and that number is what the action receives.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(popup.itemData(i).toInt(), i);

    // A refill replaces the action along with the items. If the earlier one stayed connected, a
    // single choice would run both.
    fillVatPopup(&popup, [&](int slot) { second.push_back(slot); });
    EXPECT_EQ(popup.count(), 7);
    emit popup.activated(2);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, std::vector<int>{2});
    // Filling without an action also removes the previous one, so the next choice adds nothing to
    // second.
    fillVatPopup(&popup, nullptr);
    emit popup.activated(1);
    EXPECT_EQ(second, std::vector<int>{2});
    fillVatPopup(nullptr, nullptr);
}

TEST_F(UnitFields, CurrencyPopup)
{
    prefs.set(KEY("SymbolEuro"), Value(QStringLiteral("EUR")));
    prefs.set(KEY("SymbolCHF"), Value(QStringLiteral("CHF")));
    QComboBox popup;
    // The second argument is a flag for the euro and not an index: 1 selects the first item, 0 the
    // second.
    fillCurrencyPopup(&popup, 1);
    ASSERT_EQ(popup.count(), 2);
    EXPECT_EQ(popup.itemText(0), QStringLiteral("EUR"));
    EXPECT_EQ(popup.itemText(1), QStringLiteral("CHF"));
    EXPECT_EQ(popup.currentIndex(), 0);
    fillCurrencyPopup(&popup, 0);
    EXPECT_EQ(popup.count(), 2);
    EXPECT_EQ(popup.currentIndex(), 1);
}

TEST_F(PeriodChooser, OptionKeyChoosesEverythingWithoutADialog)
{
    // Without values of its own the call works on the settings: it writes the widest range, 0 to
    // 65535, and sends one change notice.
    EXPECT_TRUE(chooseZeitraum(nullptr, false, false, true));
    EXPECT_EQ(services.dialogs, 0);
    EXPECT_EQ(prefLong(KEY("TimeStart"), -1), 0);
    EXPECT_EQ(prefLong(KEY("TimeEnd"), -1), 65535);
    EXPECT_EQ(prefLong(KEY("Zeitraum"), -1), periodDefined);
    EXPECT_EQ(services.changes, 1);
    EXPECT_EQ(periodText(0, 0, 0, 0), QStringLiteral(" Alle "));

    PeriodValues v{5, 6, 1, 2020};
    EXPECT_TRUE(chooseZeitraum(&v, false, false, true));
    EXPECT_EQ(v.start, 0);
    EXPECT_EQ(v.end, 65535);
    EXPECT_EQ(v.code, periodDefined);
    // The year is left as it was; only start, end and code are set.
    EXPECT_EQ(v.year, 2020);
    // On this path a notice is sent even though the caller passed its own values. With the dialog,
    // own values cause none.
    EXPECT_EQ(services.changes, 2);
}

TEST_F(PeriodChooser, DialogEditsTheSettings)
{
    prefSetLong(KEY("TimeStart"), 10);
    prefSetLong(KEY("TimeEnd"), 20);
    prefSetLong(KEY("Zeitraum"), 17);
    prefSetLong(KEY("AktJahr"), 2025);
    // The four settings are loaded into the values shown by the dialog and written back when it is
    // accepted. The first flag reaches it as hideMonat, the second as gewinnPopup.
    EXPECT_TRUE(chooseZeitraum(nullptr, true, false, false));
    EXPECT_EQ(services.seen.start, 10);
    EXPECT_EQ(services.seen.end, 20);
    EXPECT_EQ(services.seen.code, 17);
    EXPECT_EQ(services.seen.year, 2025);
    EXPECT_TRUE(services.lastHideMonat);
    EXPECT_FALSE(services.lastGewinnPopup);
    EXPECT_EQ(prefLong(KEY("TimeStart"), -1), 100);
    EXPECT_EQ(prefLong(KEY("TimeEnd"), -1), 200);
    EXPECT_EQ(prefLong(KEY("Zeitraum"), -1), 3);
    EXPECT_EQ(prefLong(KEY("AktJahr"), -1), 2026);
    EXPECT_EQ(services.changes, 1);

    services.exitCode = 1;
    EXPECT_FALSE(chooseZeitraum(nullptr, false, true, false));
    // Still the value from the accepted run above: a cancelled dialog writes nothing back.
    EXPECT_EQ(prefLong(KEY("TimeStart"), -1), 100);
    EXPECT_TRUE(services.lastGewinnPopup);
}

TEST_F(PeriodChooser, DialogEditsTheGivenValuesOnly)
{
    PeriodValues v{1, 2, 17, 2024};
    EXPECT_TRUE(chooseZeitraum(&v, false, false, false));
    EXPECT_EQ(services.seen.start, 1);
    EXPECT_EQ(v.start, 100);
    EXPECT_EQ(v.year, 2026);
    // The key was never written, so the chosen period went to the caller's values and left the
    // settings alone.
    EXPECT_FALSE(prefHas(KEY("TimeStart")));
    EXPECT_EQ(services.changes, 0);
}

// Runs on UnitFields because that fixture installs no period services. With no dialog to ask, the
// call returns false and leaves the values untouched.
TEST_F(UnitFields, WithoutAPeriodDialogNothingIsChosen)
{
    PeriodValues v{1, 2, 17, 2024};
    EXPECT_FALSE(chooseZeitraum(&v, false, false, false));
    EXPECT_EQ(v.start, 1);
}
