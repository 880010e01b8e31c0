/*
 * Runs the dial dialog against a fake router, with the keychain and the user defaults replaced by
 * fakes as well. A test fills these stores, prepares a callback that plays the user, and calls
 * openDialPhone, which comes back with an exit code once the dialog is closed. Inside the
 * callback, clicking OK starts a sequence of requests that runs on in the event loop, so the tests
 * wait for the router before they look. Afterwards they compare the requests received with what
 * was stored.
 */
#include "contacts/dial/FakeRouter.h"
#include "contacts/widgets/ClDialPhone.h"
#include "contacts/widgets/PersonDialogFixture.h"
#include "core/state/Globals.h"
#include "support/FakeKeychain.h"
#include "support/FakeUserDefaults.h"
#include "support/LoopbackHttpServer.h"
#include "support/Shots.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {
class DialPhoneTest : public PersonDialogFixture {
protected:
    void SetUp() override
    {
        PersonDialogFixture::SetUp();
        setUserDefaults(&defaults);
        previousKeychain = &keychain();
        setKeychain(&kc);
    }
    void TearDown() override
    {
        // The dialog is destroyed first, while the keychain and the defaults it was given are
        // still in place.
        box.reset();
        uninstallDialPhone();
        setKeychain(previousKeychain);
        setUserDefaults(nullptr);
        PersonDialogFixture::TearDown();
    }
    // Program name and service name together form the key. keptPassword() has to use the same
    // pair, or it would read an empty value.
    void keepPassword(const QString& pw) { kc.secrets.insert({g.progName, QStringLiteral("FRITZ!Box")}, pw.toUtf8()); }
    QString keptPassword() const
    {
        return QString::fromUtf8(kc.secrets.value({g.progName, QStringLiteral("FRITZ!Box")}));
    }
    // Created on first use, so a test can fill the keychain and the defaults beforehand. Later
    // calls in the same test return the same dialog, with whatever state it has kept.
    ClDialPhone& dialog()
    {
        if (!box) box = std::make_unique<ClDialPhone>();
        return *box;
    }
    static void choosePort(ClDialPhone& d, long code)
    {
        const int index = d.portPopup->findData(qlonglong(code));
        ASSERT_GE(index, 0) << code;
        d.portPopup->setCurrentIndex(index);
        // A combo box sends activated only for a choice made by the user, not for
        // setCurrentIndex(), so the signal is sent by hand.
        emit d.portPopup->activated(index);
    }
    static QPushButton* okButtonOf(ClDialPhone& d) { return childNamed<QPushButton>(d, "okButton"); }

    FakeUserDefaults defaults;
    FakeKeychain kc;
    Keychain* previousKeychain = nullptr;
    std::unique_ptr<ClDialPhone> box;
};
} // namespace

TEST_F(DialPhoneTest, ANumberThatCannotBeDialledOpensNoDialog)
{
    prompts.expectMessage();
    prompts.expectMessage();
    // Blanks alone count as a missing number. The second call below has digits with a word between
    // them, and its message quotes the input. Both return -1, the result for a dialog that never
    // opened.
    EXPECT_EQ(dialog().openDialPhone(QStringLiteral("Anna Berg"), QString(), QStringLiteral("  ")), -1);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Telefonnummer fehlt!"));
    EXPECT_EQ(dialog().openDialPhone(QStringLiteral("Anna Berg"), QString(), QStringLiteral("030 1234 oder 5678")), -1);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("030 1234 oder 5678")));
    EXPECT_TRUE(prompts.dialogs.isEmpty());
}

// The dialog as it opens: the person and the number, the kept password and
// port; a new password and another port are taken, and the new password is
// kept once the router let the program in.
TEST_F(DialPhoneTest, DiallingLogsInRingsThePortChosenAndKeepsTheNewPassword)
{
    // The router takes "neu" while the keychain holds "alt", so the first login is bound to fail
    // and the second one can succeed.
    FakeRouter router(FakeRouter::Firmware::Old, QStringLiteral("neu"));
    keepPassword(QStringLiteral("alt"));
    defaults.values.insert(QStringLiteral("FritzboxPort"), 2);
    ClDialPhone& d = dialog();
    prompts.expectMessage();
    prompts.inDialogOf<ClDialPhone>([&](ClDialPhone& w) {
        // The field shows the name and the number as it was passed in; the second name "Büro" does
        // not appear.
        EXPECT_EQ(w.nameField->text(), QStringLiteral("Anna Berg (+49 (30) 123-45)"));
        EXPECT_EQ(w.pwField->text(), QStringLiteral("alt"));
        EXPECT_EQ(w.pwField->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.portPopup->currentData().toLongLong(), 2);
        // The number to dial has "+" turned into "00" and loses blanks, brackets and hyphens: "+49
        // (30) 123-45" gives 00493012345.
        EXPECT_EQ(w.telNr(), QStringLiteral("00493012345"));
        w.hostField->setText(router.base().authority());
        EXPECT_TRUE(saveShot(w.grab().toImage(), dataFolder(), QStringLiteral("dial-phone.png")));
        // The kept password is wrong: the router refuses, the dialog stays open.
        okButtonOf(w)->click();
        EXPECT_FALSE(okButtonOf(w)->isEnabled()) << "one dial sequence at a time";
        // click() returns before the router has answered; the refusal message and the enabled
        // button can be checked only once the sequence is over.
        ASSERT_TRUE(waitFor([&w] { return !w.router().busy(); }));
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Ist das Passwort vielleicht falsch?")));
        EXPECT_TRUE(okButtonOf(w)->isEnabled());
        EXPECT_EQ(keptPassword(), QStringLiteral("alt")) << "a refused password is not kept";
        choosePort(w, 612);
        // The port is stored as soon as it is chosen, before any successful dialling.
        EXPECT_EQ(defaults.values.value(QStringLiteral("FritzboxPort")).toLongLong(), 612);
        w.pwField->setText(QStringLiteral("neu"));
        okButtonOf(w)->click();
        // Nothing closes the dialog here: after a successful sequence it ends by itself, and
        // openDialPhone returns ExitOk.
        ASSERT_TRUE(waitFor([&w] { return !w.router().busy(); }));
    });
    EXPECT_EQ(d.openDialPhone(QStringLiteral("Anna Berg"), QStringLiteral("Büro"), QStringLiteral("+49 (30) 123-45")), ExitOk);
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(keptPassword(), QStringLiteral("neu"));
    EXPECT_EQ(defaults.values.value(QStringLiteral("FritzboxHost")).toString(), router.base().authority());
    EXPECT_TRUE(d.pwField->text().isEmpty()) << "the password does not stay in the closed dialog";
    ASSERT_FALSE(router.requests.isEmpty());
    // The last request dials, and the one before it sets the port, which has to be in force by
    // then. The chosen 612 is sent as DialPort=62, while the defaults keep 612.
    EXPECT_EQ(router.requests.back().body, "telcfg:command/Dial=00493012345&sid=0123456789abcdef");
    EXPECT_EQ(router.requests[router.requests.size() - 2].body,
              "telcfg:settings/UseClickToDial=1&telcfg:settings/DialPort=62&sid=0123456789abcdef");
}

// Cancel while the router has not answered ends the sequence: nothing more is sent.
TEST_F(DialPhoneTest, CancelWhileWaitingEndsTheSequence)
{
    FakeRouter router;
    router.answer = [](const FakeRouter::Request&) { return FakeRouter::Reply{200, {}, true}; };
    defaults.values.insert(QStringLiteral("FritzboxHost"), router.base().authority());
    prompts.inDialogOf<ClDialPhone>([&](ClDialPhone& w) {
        EXPECT_EQ(w.hostField->text(), router.base().authority());
        w.pwField->setText(QStringLiteral("x"));
        okButtonOf(w)->click();
        // Waits for the first request to arrive, not for the sequence to end, so that cancel()
        // comes in the middle of it.
        ASSERT_TRUE(waitFor([&router] { return router.requests.size() == 1; }));
        w.cancel();
    });
    EXPECT_EQ(dialog().openDialPhone(QStringLiteral("Anna Berg"), QString(), QStringLiteral("0301")), ExitCancel);
    EXPECT_FALSE(dialog().router().busy());
    EXPECT_TRUE(kc.secrets.isEmpty());
    // The condition is never true, so this waits its full time and lets events run. A request sent
    // after the cancel would then be counted below.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(router.requests.size(), 1);
}

TEST_F(DialPhoneTest, AnAddressThatIsNoRouterHostKeepsTheFocus)
{
    prompts.expectMessage();
    prompts.inDialogOf<ClDialPhone>([&](ClDialPhone& w) {
        w.activateWindow();
        // The field takes a host, not a URL; with scheme and path it is refused before a sequence
        // starts.
        w.hostField->setText(QStringLiteral("http://fritz.box/"));
        okButtonOf(w)->click();
        EXPECT_FALSE(w.router().busy());
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("keine Adresse der FRITZ!Box")));
        // A field has the focus only in an active window. The second half lets the test pass where
        // the platform does not activate the window.
        EXPECT_TRUE(w.hostField->hasFocus() || !w.isActiveWindow());
        w.cancel();
    });
    EXPECT_EQ(dialog().openDialPhone(QStringLiteral("Anna Berg"), QString(), QStringLiteral("0301")), ExitCancel);
    // A refused host is not stored, so the next dialog does not start with it.
    EXPECT_TRUE(defaults.values.value(QStringLiteral("FritzboxHost")).isNull());
}

// The edit dialog's dial buttons work where the router dials and are off where nothing would.
TEST_F(DialPhoneTest, ThePersonDialogsDialButtonsOpenTheDialDialog)
{
    // Has to come before the edit dialog opens, as its dial buttons are enabled only where there
    // is a dialer.
    installDialPhone();
    Dict anna = person(QStringLiteral("Anna Berg"), QStringLiteral("1"));
    persAdrSetString(anna, 0, KEY("Mobil"), QStringLiteral("0171 555"));
    pers->store().setChanged(anna);
    showList();
    // The edit dialog does not block: doubleClick() returns with it open, and the test fetches it.
    // The dial dialog does block, so its callback is prepared before the click.
    list->doubleClick(list->rowOf(anna));
    ClEditPerson* d = onlyDialog();
    ASSERT_NE(d, nullptr);
    auto* mobilButton = childNamed<QToolButton>(*d, "dialMobilButton");
    ASSERT_NE(mobilButton, nullptr);
    EXPECT_TRUE(mobilButton->isEnabled());
    prompts.inDialogOf<ClDialPhone>([](ClDialPhone& w) {
        EXPECT_EQ(w.nameField->text(), QStringLiteral("Anna Berg (0171 555)"));
        w.cancel();
    });
    mobilButton->click();
    EXPECT_TRUE(prompts.done());
    d->cancel();

    setDialer(nullptr);
    Dict bert = person(QStringLiteral("Bert Adler"), QStringLiteral("2"));
    // The list was shown before this person existed; recalculating gives him the row that rowOf()
    // looks for.
    list->calcDisp(1);
    list->doubleClick(list->rowOf(bert));
    ClEditPerson* e = dialogOf(bert);
    ASSERT_NE(e, nullptr);
    for (const char* name : {"dialTelButton", "dialMobilButton", "dialPrivatButton"})
        EXPECT_FALSE(childNamed<QToolButton>(*e, name)->isEnabled()) << name;
    e->cancel();
}
