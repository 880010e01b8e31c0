// The settings panel as the program opens it from its menu: what each field
// loads and stores, what is taken at once and what only at OK, the fields it
// refuses, the master password through its hash, and what survives a restart.
#include "app/widgets/ClTavoPrefs.h"
#include "app/widgets/InstallPreferences.h"
#include "app/widgets/ProgramFixture.h"
#include "support/Children.h"
#include "support/ModifierKeys.h"
#include "support/DialogFit.h"
#include "support/Shots.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/app/InitGlobals.h"
#include "core/app/ClTavo.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/crypto/PasswordHash.h"
#include "core/modules/ChangeFlags.h"
#include "core/modules/ModuleSet.h"
#include "core/modules/RecordModule.h"
#include "core/neighbours/BookkeepingServices.h"
#include "core/neighbours/InertSyncServices.h"
#include "core/settings/SecData.h"
#include "core/state/CompanyState.h"
#include "core/state/SyncState.h"
#include "forms/placeholders/PlaceholderDispatch.h"
#include "forms/text/PreparedFormText.h"
#include "forms/widgets/ClFormularListbox.h"
#include "forms/widgets/FormWindowServices.h"
#include "sync/net/SyncEndpoint.h"
#include "sync/services/RealSyncServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

class PreferencesPanel : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start();
        ASSERT_EQ(ended, 0);
    }
    void TearDown() override
    {
        holdOption(false);
        ProgramFixture::TearDown();
    }
    static QAction* settingsItem() { return itemNamed(menuNamed("Bearbeiten"), "Einstellungen …"); }
    // Opens the panel from the menu, as the user does, and acts in it.
    void inPanel(std::function<void(ClTavoPrefs&)> step)
    {
        prompts.inDialogOf<ClTavoPrefs>(std::move(step));
        choose(menuNamed("Bearbeiten"), settingsItem());
        EXPECT_TRUE(prompts.done());
    }

    // What a control shows, and typing or choosing in it.
    static QVariant shown(QWidget* w)
    {
        if (auto* c = qobject_cast<QCheckBox*>(w)) return c->isChecked();
        if (auto* f = qobject_cast<QLineEdit*>(w)) return f->text();
        if (auto* p = qobject_cast<QComboBox*>(w)) return p->currentIndex();
        if (auto* t = qobject_cast<QTimeEdit*>(w)) return t->time().toString("HH:mm");
        if (auto* s = qobject_cast<QSlider*>(w)) return s->value();
        return QVariant();
    }
    static void enter(QWidget* w, const QVariant& v)
    {
        if (auto* c = qobject_cast<QCheckBox*>(w)) c->setChecked(v.toBool());
        else if (auto* f = qobject_cast<QLineEdit*>(w)) f->setText(v.toString());
        else if (auto* p = qobject_cast<QComboBox*>(w)) p->setCurrentIndex(v.toInt());
        else if (auto* t = qobject_cast<QTimeEdit*>(w)) t->setTime(QTime::fromString(v.toString(), "HH:mm"));
        else if (auto* s = qobject_cast<QSlider*>(w)) s->setValue(v.toInt());
    }
    static void choosePopup(ClTavoPrefs& p, const char* name, int index, void (ClTavoPrefs::*action)())
    {
        childNamed<QComboBox>(p, name)->setCurrentIndex(index);
        (p.*action)();
    }

    // A calendar of the vdir the settings name.
    QString makeCalendar(const QString& title)
    {
        const QString root = makeFolder("calendars");
        const QString folder = makeFolder("calendars/" + title.toLower());
        writeBytes(folder + "displayname", title.toUtf8());
        prefSetObject(KEY("IcalFolder"), Value(root));
        return root;
    }
};

struct Place {
    bool secret = false;
    Dict& dict() const { return secret ? secData : prefs; }
};

// The settings of every tab as the panel shows and stores them: the value
// stored before it opens (none: the key is missing), what the control shows,
// what the user enters and what OK stores.
TEST_F(PreferencesPanel, EachTabShowsAndStoresItsSettings)
{
    const Value missing;
    const struct Case {
        const char* control;
        const char* key;
        Value stored;
        QVariant shows;
        QVariant entered;
        Value expected;
        bool secret = false;
    } cases[] = {
        // Allgemein
        {"autosavePopup", "AutosaveAktiv", Value::int64(1), 1, 2, Value::int64(2)},
        {"autoSaveMinField", "AutosaveMinuten", Value::int64(30), "30", "0", Value::int64(1)},
        {"autoSaveClockField", "AutosaveClock", missing, "04:15", "06:30", Value::int64(23400)},
        // The interval and time the mode uses, as shown, also where they were missing.
        {"autosavePopup", "AutosaveMinuten", missing, 2, 1, Value::int64(15)},
        {"autosavePopup", "AutosaveClock", missing, 1, 2, Value::int64(15300)},
        {"transparenzSlider", "Transparenz", Value(0.8), 20, 50, Value(0.5)},
        {"askDeleteCheck", "AskDelete", missing, true, false, Value(false)},
        {"editClosePopup", "EditCloseMode", Value::int64(2), 2, 1, Value::int64(1)},
        // Netzwerk: shown within 10 to 180, and stored as shown
        {"secNextSyncField", "SecNextSync", Value::int64(5), "10", "10", Value::int64(10)},
        {"secNextSyncField", "SecNextSync", Value::int64(500), "180", "60", Value::int64(60)},
        // Mwst und Währung
        {"EuroFaktorField", "EuroFaktor", Value(1.08), "1,08", "1,1", Value(1.1)},
        {"verzugsZinsField", "VerzugsZins", Value::int32(750), "7,5", "8,25", Value::int32(825)},
        {"rappenRundenCheck", "RappenRunden", missing, false, true, Value(true)},
        // Vorgaben
        {"checkDoublette", "CheckDoublette", missing, true, false, Value(false)},
        {"presetArtklNrCheck", "PresetArtklNr", Value(true), true, false, Value(false)},
        {"persRemindPopup", "ShowPersRemind", Value::int64(2), 2, 0, Value::int64(0)},
        {"picPixelField", "PicPixel", missing, "128", "40", Value::int64(64)},
        // Belege
        {"startStatusPopup", "StartStatus", Value::int64(4), 4, 1, Value::int64(1)},
        {"warnStatusPopup", "WarnMahnung", missing, 3, 1, Value::int64(1)},
        {"fristAngebotField", "FristAngebot", Value::int64(0), "", "14", Value::int64(14)},
        {"rabatt1ProzField", "Rabatt1Proz", Value::int64(300), "3", "2,5", Value::int64(250)},
        {"rabatt1SumField", "Rabatt1Sum", Value::int32(123450), "1234,50", "1.500,00", Value::int32(150000)},
        {"unserZeichenField", "UnserZeichen", Value("ab"), "ab", "xy/z", Value("xy/z")},
        // Firma
        {"ownerFirmaField", "OwnerFirma", Value("Alt GmbH"), "Alt GmbH", "Muster GmbH", Value("Muster GmbH")},
        {"xrechKtoIBANField", "XRechKtoIBAN", missing, "", "DE89370400440532013000", Value("DE89370400440532013000")},
        {"xrechUmstIDField", "XRechUmstID", Value::int64(123), "123", "DE123456789", Value("DE123456789")},
        // Formulare
        {"borderLeftField", "BorderLeft", missing, "16", "20", Value::int64(20)},
        {"borderBottomField", "BorderBottom", Value(20.0), "20", "12,5", Value(12.5)},
        {"zoomFaktorField", "FormZoomFaktor", Value(1.5), "1,5", "0,5", Value(1.0)},
        {"emailClientPopup", "EmailClient", Value::int64(1), 1, 0, Value::int64(0)},
        // Nummern
        {"nextRechNrField", "NextRechNr", Value::int64(1000), "1000", "2001", Value::int64(2001)},
        {"FaktNr1NewYearCheck", "FaktNr1NewYear", missing, true, false, Value(false)},
        // Zugang (no master password: the area is open)
        {"checkPasswordMsField", "CheckPasswordMs", Value::int64(119999), "1", "5", Value::int64(300000), true},
        {"buchOnlyWithPWCheck", "BuchOnlyWithPW", Value(true), true, false, Value(false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Dict& d = Place{c.secret}.dict();
        const Key key(c.key);
        if (c.stored.isNull()) d.remove(key);
        else d.set(key, c.stored);
        inPanel([&](ClTavoPrefs& p) {
            QWidget* w = childNamed<QWidget>(p, c.control);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(shown(w), c.shows);
            EXPECT_EQ(d.contains(key), !c.stored.isNull()) << "opening stores nothing";
            enter(w, c.entered);
            p.ok();
            EXPECT_FALSE(p.isVisible());
        });
        ASSERT_TRUE(d.contains(key));
        EXPECT_EQ(d.value(key), c.expected);
        EXPECT_EQ(d.value(key).type(), c.expected.type()) << "stored in its kind";
    }
    EXPECT_EQ(tavo.formZoom, 1.0) << "the zoom in use follows";
}

// The VAT table lives beside the settings and is written into them when they are saved.
TEST_F(PreferencesPanel, TheVatRatesGoIntoTheTableInUse)
{
    inPanel([&](ClTavoPrefs& p) {
        EXPECT_EQ(childNamed<QLineEdit>(p, "mwstsatz2Field")->text(), "19");
        EXPECT_EQ(childNamed<QLineEdit>(p, "mwstsatz3Field")->text(), "2,4");
        childNamed<QLineEdit>(p, "mwstsatz3Field")->setText("5,5");
        p.ok();
    });
    EXPECT_EQ(tavo.mwst[3], 550);
    EXPECT_EQ(tavo.mwst[2], 1900);
    EXPECT_EQ(tavo.mwst[0], 0) << "the slot of 0 % is not shown";
}

// OK without a change writes nothing but the protocol switch it always takes,
// and the company keeps the name it was given.
TEST_F(PreferencesPanel, OkWithoutAChangeRewritesNothing)
{
    prefSetObject(KEY("EuroFaktor"), Value(1.0800000000001));  // shown as 1,08
    prefs.set(KEY("NextPersNr"), Value::int32(77));
    prefSetDouble(KEY("Transparenz"), 1.0);  // every dialog window reads it as it opens
    Dict company = companyState().mandantArray.at(0).toDict();
    dicSetString(company, KEY("Name"), QStringLiteral("Muster & Söhne"));
    // The ticks, which may run while the panel is open, store the defaults of what they read.
    readDiagnosticSwitches(true);
    ClTavo::adr4c()->timer();
    const Dict before = prefs.deepCopy();
    const Dict secretBefore = secData.deepCopy();
    inPanel([](ClTavoPrefs& p) { p.ok(); });
    Dict after = prefs.deepCopy();
    EXPECT_EQ(after.value(KEY("Protocol")), Value(false));
    after.remove(KEY("Protocol"));
    Dict expected = before.deepCopy();
    expected.remove(KEY("Protocol"));
    // Named, so that a failure says which settings the panel wrote.
    QStringList changed;
    for (const Dict* d : {&after, &expected})
        for (const Key& k : d->keys())
            if (after.value(k) != expected.value(k) && !changed.contains(k.text())) changed << k.text();
    EXPECT_EQ(changed.join(", ").toStdString(), "");
    EXPECT_EQ(Value(secData), Value(secretBefore));
    EXPECT_EQ(prefs.value(KEY("NextPersNr")).type(), ValueType::Int32);
    EXPECT_EQ(dicString(company, KEY("Name")), QStringLiteral("Muster & Söhne"));
}

// The role, the connection kind, the protocol switches, the small sync batch,
// the calendar given up, the currencies, the line distance and the folders
// are taken at once, and Cancel leaves them; what is taken at OK is not.
TEST_F(PreferencesPanel, SettingsTakenAtOnceStayWhenCancelled)
{
    SyncServices& real = syncServices();
    struct Counting : InertSyncServices {
        void reconnect() override { ++reconnects; }
        void updateActiveClients() override { ++activeClients; }
        int reconnects = 0, activeClients = 0;
    } sync;
    setSyncServices(&sync);
    struct Totals : InertBookkeepingServices {
        void calcKontoSummen(bool force) override { calls.push_back(force); }
        std::vector<bool> calls;
    } books;
    setBookkeepingServices(&books);
    makeCalendar("Arbeit");
    prefSetObject(KEY("IcalCalendar"), Value("Arbeit"));
    prefSetObject(KEY("SymbolEuro"), Value("€"));
    prefSetObject(KEY("SymbolCHF"), Value("CHF"));
    tavo.euro = 1;
    const QString attachments = makeFolder("Anlagen");

    inPanel([&](ClTavoPrefs& p) {
        choosePopup(p, "clientServerPopup", 2, &ClPrefPanel::changeClientServer);  // client 2
        EXPECT_EQ(prefLong(KEY("ClientServer"), 0), 2);
        EXPECT_EQ(sync.reconnects, 1);
        EXPECT_EQ(sync.activeClients, 1);
        EXPECT_TRUE(childNamed<QComboBox>(p, "connectionPopup")->isEnabled());
        EXPECT_FALSE(childNamed<QCheckBox>(p, "saveToIcalCheck")->isEnabled()) << "a client writes no events";
        choosePopup(p, "connectionPopup", 1, &ClPrefPanel::changeConnectionTyp);
        EXPECT_EQ(prefLong(KEY("ConnectionTyp"), 0), 1);
        EXPECT_TRUE(childNamed<QLineEdit>(p, "serverIP")->isEnabled());
        // With Alt the small batch too.
        holdOption(true);
        choosePopup(p, "clientServerPopup", 0, &ClPrefPanel::changeClientServer);
        EXPECT_TRUE(prefBool(KEY("PauseNach100"), false));
        EXPECT_EQ(syncState().maxBlocks, 100);
        EXPECT_FALSE(childNamed<QLabel>(p, "pauseNach100Txt")->isHidden());
        // The protocol box; with Alt the detail lines.
        childNamed<QCheckBox>(p, "protocolButton")->click();
        EXPECT_FALSE(prefBool(KEY("Protocol"), false)) << "Alt toggles the detail lines only";
        EXPECT_TRUE(prefBool(KEY("Debug"), false));
        holdOption(false);
        childNamed<QCheckBox>(p, "protocolButton")->click();
        EXPECT_TRUE(prefBool(KEY("Protocol"), false));
        EXPECT_EQ(g.protocol, 1);
        EXPECT_FALSE(childNamed<QLabel>(p, "debugTxt")->isHidden());
        // Giving up the calendar.
        auto* calendar = childNamed<QCheckBox>(p, "saveToIcalCheck");
        EXPECT_TRUE(calendar->isChecked());
        EXPECT_EQ(childNamed<QComboBox>(p, "iCalPopup")->currentText(), "Arbeit");
        calendar->click();
        EXPECT_EQ(prefString(KEY("IcalCalendar")), QString());
        // Currencies.
        auto* first = childNamed<QLineEdit>(p, "symEuroField");
        first->setText("EUR");
        emit first->editingFinished();
        EXPECT_EQ(prefString(KEY("SymbolEuro")), "EUR");
        EXPECT_EQ(childNamed<QComboBox>(p, "curHauptPopup")->itemText(0), "EUR");
        EXPECT_EQ(childNamed<QLabel>(p, "rabatt1Txt")->text(), "% Rabatt ab EUR:");
        choosePopup(p, "curHauptPopup", 1, &ClTavoPrefs::changeCurHaupt);
        EXPECT_EQ(tavo.euro, 0);
        EXPECT_EQ(books.calls, std::vector<bool>{false}) << "the totals are recomputed at once";
        EXPECT_EQ(childNamed<QLabel>(p, "rabatt2Txt")->text(), "% Rabatt ab CHF:");
        // The line distance.
        childNamed<QCheckBox>(p, "fixLineDistanceCheck")->click();
        EXPECT_TRUE(prefBool(KEY("sameLinedistance"), false));
        EXPECT_EQ(childNamed<QLabel>(p, "linesZollTxt")->text(), "Zeilen pro Zoll:");
        // A folder.
        prompts.choosePaths({attachments});
        childNamed<QPushButton>(p, "anhangFolderButton")->click();
        EXPECT_EQ(tavo.anhangPath, attachments);
        // Taken at OK only.
        childNamed<QCheckBox>(p, "askDeleteCheck")->setChecked(false);
        childNamed<QLineEdit>(p, "ownerFirmaField")->setText("Nie gespeichert");
        p.cancel();
    });
    EXPECT_EQ(prefLong(KEY("ClientServer"), -1), 0);
    EXPECT_EQ(prefLong(KEY("ConnectionTyp"), -1), 1);
    EXPECT_TRUE(prefBool(KEY("PauseNach100"), false));
    EXPECT_TRUE(prefBool(KEY("Protocol"), false));
    EXPECT_TRUE(prefBool(KEY("Debug"), false));
    EXPECT_EQ(prefString(KEY("IcalCalendar")), QString());
    EXPECT_EQ(prefString(KEY("SymbolEuro")), "EUR");
    EXPECT_EQ(tavo.euro, 0);
    EXPECT_TRUE(prefBool(KEY("sameLinedistance"), false));
    EXPECT_EQ(prefString(KEY("AnhangPath")), attachments);
    EXPECT_TRUE(prefBool(KEY("AskDelete"), true));
    EXPECT_NE(prefString(KEY("OwnerFirma")), "Nie gespeichert");
    setBookkeepingServices(nullptr);
    setSyncServices(&real);
}

// A port outside 1 to 65535 is refused in its field: a German message, the
// field in front, nothing stored, the panel open.
TEST_F(PreferencesPanel, ThePortIsRefusedOutsideItsRange)
{
    const struct {
        int64_t stored;
        const char* shows;
        const char* typed;
        int64_t expected;  // 0: refused
    } cases[] = {
        {5000, "5000", "0", 0},       {5000, "5000", "70000", 0}, {5000, "5000", "-1", 0},
        {5000, "5000", "", 0},        {5000, "5000", "1", 1},     {5000, "5000", "65535", 65535},
        {46411, "46412", "46412", 46412},  // an old default, replaced at OK
        {0, "46412", "46412", 46412},
    };
    prefSetLong(KEY("ClientServer"), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        prefSetLong(KEY("TcpPort"), c.stored);
        inPanel([&](ClTavoPrefs& p) {
            auto* port = childNamed<QLineEdit>(p, "tcpPort");
            EXPECT_EQ(port->text(), c.shows);
            port->setText(c.typed);
            if (c.expected == 0) {
                prompts.expectMessage();
                p.ok();
                EXPECT_TRUE(p.dialogIsOpen());
                EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("im Feld „TCP-Port“ eine Zahl von 1 bis 65535")))
                    << prompts.shown.back().text.toStdString();
                EXPECT_EQ(childNamed<QTabWidget>(p, "tabView")->currentWidget()->isAncestorOf(port), true);
                p.cancel();
            } else {
                p.ok();
            }
        });
        EXPECT_EQ(prefLong(KEY("TcpPort"), 0), c.expected ? c.expected : c.stored);
    }
    // Cancel keeps an old default as it is.
    prefSetLong(KEY("TcpPort"), 46411);
    inPanel([](ClTavoPrefs& p) { p.cancel(); });
    EXPECT_EQ(prefLong(KEY("TcpPort"), 0), 46411);
}

// A role in a network is refused where another machine has that station, and
// for any company but the first; the pop-up goes back to the stored role.
TEST_F(PreferencesPanel, ARoleAnotherMachineHasIsRefused)
{
    auto entry = [](int64_t no, int64_t id, const char* name) {
        return Value(Dict{{KEY("ClientNo"), Value::int64(no)}, {KEY("Id"), Value::int64(id)}, {KEY("ClientName"), Value(name)}});
    };
    const struct {
        const char* what;
        Array clients, connections;
        int choice;  // index: 1 server, 2 client 2, 3 client 3
        const char* message;  // empty: taken
    } cases[] = {
        {"client 3 listed", Array{entry(3, 4711, "Lager")}, Array(), 3, "Lager\nist bereits als Client-Nr. 3 eingestellt"},
        {"server connected", Array(), Array{entry(1, 99, "Büro")}, 1, "Büro\nist bereits als Server eingestellt"},
        {"no run id yet", Array{entry(3, 0, "Lager")}, Array(), 3, ""},
        {"this run", Array{entry(3, syncState().syncId, "Lager")}, Array(), 3, ""},
        {"another station", Array{entry(2, 4711, "Lager")}, Array(), 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prefSetLong(KEY("ClientServer"), 0);
        prefSetObject(KEY("ClientsArray"), Value(c.clients));
        setConnections(c.connections);
        inPanel([&](ClTavoPrefs& p) {
            if (*c.message) prompts.expectMessage();
            choosePopup(p, "clientServerPopup", c.choice, &ClPrefPanel::changeClientServer);
            if (*c.message) {
                EXPECT_EQ(prompts.shown.back().text, QString::fromUtf8(c.message));
                EXPECT_EQ(childNamed<QComboBox>(p, "clientServerPopup")->currentIndex(), 0);
            }
            p.cancel();
        });
        EXPECT_EQ(prefLong(KEY("ClientServer"), -1), *c.message ? 0 : c.choice);
    }
    setConnections(Array());

    // The second company of the list works alone.
    prefSetLong(KEY("ClientServer"), 0);
    Dict second{{KEY("Link"), Value::int64(77)}, {KEY("Name"), Value("Filiale")}, {KEY("Path"), Value(companyState().dataPath)}};
    const int64_t own = companyState().mandantLink;
    const Array companies = companyState().mandantArray;
    Array secondFirst{Value(second)};
    for (const Value& c : companies) secondFirst.append(c);
    setCompanies(secondFirst);
    inPanel([&](ClTavoPrefs& p) {
        prompts.expectMessage();
        choosePopup(p, "clientServerPopup", 1, &ClPrefPanel::changeClientServer);
        EXPECT_EQ(prompts.shown.back().text, "Es kann nur der erste Mandant synchronisiert werden.");
        p.cancel();
    });
    EXPECT_EQ(prefLong(KEY("ClientServer"), -1), 0);
    setCompanies(companies);
    setOpenCompanyLink(own);
}

// The master password is never shown; it is typed twice once the current one
// was given (at once while there is none), and kept as a salted hash in the
// security settings and in every data file, whose lists are marked for saving.
TEST_F(PreferencesPanel, TheMasterPasswordChangesThroughItsHash)
{
    ModuleSet& modules = ClTavo::adr4c()->modules();
    auto filesHold = [&](const QString& stored) {
        for (const auto& m : modules.all())
            if (dicString(m->rootDictionary(), KEY("MasterPW")) != stored) return false;
        return true;
    };
    changeFlags().clearAll();
    // None set: the area is open; two different texts are refused.
    inPanel([&](ClTavoPrefs& p) {
        EXPECT_EQ(childNamed<QLabel>(p, "passwordStateTxt")->text(), "Kein Master-Passwort gesetzt.");
        EXPECT_FALSE(childNamed<QPushButton>(p, "changePasswordButton")->isEnabled());
        EXPECT_EQ(childNamed<QLineEdit>(p, "passwordField")->echoMode(), QLineEdit::Password);
        childNamed<QLineEdit>(p, "passwordField")->setText("Geheim1");
        childNamed<QLineEdit>(p, "passwordRepeatField")->setText("Geheim2");
        prompts.expectMessage();
        p.ok();
        EXPECT_TRUE(p.dialogIsOpen());
        EXPECT_TRUE(prompts.shown.back().text.contains("stimmen nicht überein"));
        childNamed<QLineEdit>(p, "passwordRepeatField")->setText("Geheim1");
        p.ok();
    });
    const QString stored = dicString(secData, KEY("MasterPW"));
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(verifyPasswordHash("Geheim1", stored));
    EXPECT_TRUE(filesHold(stored));
    for (const char* list : {"Buchung", "Person", "Artikel", "Faktur"}) EXPECT_TRUE(changeFlags().listChanged(list)) << list;

    // Set: the area stays locked until the current one is given.
    changeFlags().clearAll();
    tavo.pwUnlocked = 0;
    inPanel([&](ClTavoPrefs& p) {
        EXPECT_EQ(childNamed<QLineEdit>(p, "passwordField")->text(), QString()) << "never shown";
        EXPECT_FALSE(childNamed<QLineEdit>(p, "passwordField")->isEnabled());
        EXPECT_FALSE(childNamed<QCheckBox>(p, "startOnlyWithPWCheck")->isEnabled());
        prompts.enterPassword(QString("falsch"));
        prompts.expectMessage();
        childNamed<QPushButton>(p, "changePasswordButton")->click();
        EXPECT_FALSE(childNamed<QLineEdit>(p, "passwordField")->isEnabled());
        prompts.enterPassword(QString("Geheim1"));
        childNamed<QPushButton>(p, "changePasswordButton")->click();
        EXPECT_TRUE(childNamed<QLineEdit>(p, "passwordField")->isEnabled());
        // The same password again changes nothing.
        childNamed<QLineEdit>(p, "passwordField")->setText("Geheim1");
        childNamed<QLineEdit>(p, "passwordRepeatField")->setText("Geheim1");
        p.ok();
    });
    EXPECT_EQ(dicString(secData, KEY("MasterPW")), stored);
    EXPECT_FALSE(changeFlags().listChanged("Person")) << "nothing to write";

    // A new one, then none.
    inPanel([&](ClTavoPrefs& p) {
        prompts.enterPassword(QString("Geheim1"));
        childNamed<QPushButton>(p, "changePasswordButton")->click();
        childNamed<QLineEdit>(p, "passwordField")->setText("Neu-2");
        childNamed<QLineEdit>(p, "passwordRepeatField")->setText("Neu-2");
        p.ok();
    });
    EXPECT_TRUE(masterPasswordMatches("Neu-2", dicString(secData, KEY("MasterPW"))));
    EXPECT_TRUE(filesHold(dicString(secData, KEY("MasterPW"))));
    inPanel([&](ClTavoPrefs& p) {
        prompts.enterPassword(QString("Neu-2"));
        childNamed<QPushButton>(p, "changePasswordButton")->click();
        childNamed<QCheckBox>(p, "removePasswordCheck")->setChecked(true);
        p.ok();
    });
    EXPECT_FALSE(secData.contains(KEY("MasterPW")));
    EXPECT_TRUE(filesHold(QString()));
}

// The employee of this machine is chosen among the persons of the group "Mitarbeiter".
TEST_F(PreferencesPanel, TheEmployeeIsAPersonOfTheEmployeeGroup)
{
    Persons& pers = persons();
    int64_t group = 0;
    for (const Value& v : pers.groupArray().items())
        if (dicString(v.toDict(), KEY("Name")) == "Mitarbeiter") group = dicLong(v.toDict(), KEY("Link"));
    ASSERT_NE(group, 0) << "a new company has the group";
    Dict anna = newPerson(pers, nullptr).value();
    persAdrSetString(anna, 0, KEY("Name1"), QStringLiteral("Anna Aktiv"));
    IndexSet groups;
    groups.add(uint64_t(group));
    anna.set(KEY("GroupIdxSet"), Value(groups));
    inPanel([&](ClTavoPrefs& p) {
        auto* popup = childNamed<QComboBox>(p, "mitarbeiterPopup");
        ASSERT_EQ(popup->count(), 2);
        EXPECT_EQ(popup->currentIndex(), 0);
        EXPECT_EQ(popup->itemText(1), "Anna Aktiv");
        popup->setCurrentIndex(1);
        p.ok();
    });
    EXPECT_EQ(dicLong(secData, KEY("MitarbeiterLink")), dicLong(anna, KEY("Link")));
}

// What the panel took is in the settings file after the quit: the role, the
// port and the calendar come back at the next start, the sync endpoint is
// made with the port, and the firm's data reach the forms.
TEST_F(PreferencesPanel, ARestartKeepsWhatThePanelTook)
{
    makeCalendar("Privat");
    inPanel([&](ClTavoPrefs& p) {
        choosePopup(p, "clientServerPopup", 1, &ClPrefPanel::changeClientServer);  // server
        childNamed<QLineEdit>(p, "tcpPort")->setText("47110");
        auto* calendar = childNamed<QCheckBox>(p, "saveToIcalCheck");
        calendar->click();
        EXPECT_EQ(childNamed<QComboBox>(p, "iCalPopup")->currentText(), "Privat");
        childNamed<QLineEdit>(p, "ownerFirmaField")->setText("Muster GmbH");
        childNamed<QLineEdit>(p, "ownerStreetField")->setText("Hauptstraße 12");
        childNamed<QLineEdit>(p, "xrechNameField")->setText("Muster GmbH Verkauf");
        p.ok();
    });
    ASSERT_EQ(ClTavo::adr4c()->applicationShouldTerminate(), 1);
    start();
    ASSERT_EQ(ended, 0);
    EXPECT_EQ(prefLong(KEY("ClientServer"), 0), 1);
    EXPECT_EQ(prefLong(KEY("TcpPort"), 0), 47110);
    EXPECT_EQ(prefString(KEY("IcalCalendar")), "Privat");
    EXPECT_EQ(prefString(KEY("XRechName")), "Muster GmbH Verkauf");
    auto* sync = dynamic_cast<RealSyncServices*>(&syncServices());
    ASSERT_NE(sync, nullptr);
    ASSERT_NE(sync->endpoint(), nullptr);
    EXPECT_EQ(sync->endpoint()->port(), 47110);
    for (const auto& [line, text] : {std::pair{"<LNAME1>", "Muster GmbH"}, std::pair{"<LSTRASSE>", "Hauptstraße 12"}}) {
        const PreparedFormText form(RichText(QString::fromUtf8(line)));
        QString value;
        int column = 0;
        EXPECT_GT(expandPlaceholder(form, 0, int(strlen(line)), -1, value, column), 0) << line;
        EXPECT_EQ(value, QString::fromUtf8(text));
    }
    sync->stopConnection();
}

// A calendar the folder no longer has is kept until the user chooses another.
TEST_F(PreferencesPanel, AVanishedCalendarIsNotReplacedUnasked)
{
    makeCalendar("Arbeit");
    prefSetObject(KEY("IcalCalendar"), Value("Urlaub"));
    inPanel([](ClTavoPrefs& p) {
        EXPECT_TRUE(childNamed<QCheckBox>(p, "saveToIcalCheck")->isChecked());
        p.ok();
    });
    EXPECT_EQ(prefString(KEY("IcalCalendar")), "Urlaub");
    inPanel([](ClTavoPrefs& p) {
        auto* popup = childNamed<QComboBox>(p, "iCalPopup");
        popup->setCurrentIndex(0);
        emit popup->activated(0);
        p.ok();
    });
    EXPECT_EQ(prefString(KEY("IcalCalendar")), "Arbeit");
}

// The menu opens the program's one panel, with every tab; its item waits for a company.
TEST_F(PreferencesPanel, TheMenuOpensTheOnePanelWithEveryTab)
{
    QTemporaryDir shots;
    inPanel([&](ClTavoPrefs& p) {
        EXPECT_EQ(&p, tavoPrefs());
        EXPECT_EQ(p.windowTitle(), "Tavolin2 / Einstellungen");
        EXPECT_EQ(childNamed<QWidget>(p, "dataFolderBox")->property("title").toString(), "Speicherort des Tavolin2-Daten-Ordners");
        auto* tabs = childNamed<QTabWidget>(p, "tabView");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i) {
            titles << tabs->tabText(i);
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            EXPECT_TRUE(saveShot(p.grab().toImage(), shots.path(), QStringLiteral("settings-%1.png").arg(i)));
        }
        EXPECT_EQ(titles, (QStringList{"Allgemein", "Netzwerk", "Kalender", "Mwst und Währung", "Vorgaben", "Belege", "Firma",
                                       "Formulare", "Nummern", "Zugang", "Ordner"}));
        // What this system has no counterpart for is shown disabled with its reason.
        for (const char* name : {"disableAppNapCheck"}) {
            auto* w = childNamed<QWidget>(p, name);
            EXPECT_FALSE(w->isEnabled()) << name;
            EXPECT_FALSE(w->toolTip().isEmpty()) << name;
        }
        // The form layouts open beside the panel on the invoice.
        auto* formats = childNamed<QPushButton>(p, "formatAnpassenButton");
        EXPECT_TRUE(formats->isEnabled());
        formats->click();
        ASSERT_NE(formularListbox(), nullptr);
        EXPECT_TRUE(formularListbox()->isVisible());
        EXPECT_EQ(formularListbox()->formularArt(), 4);
        EXPECT_EQ(formularListbox()->windowModality(), Qt::ApplicationModal) << "it takes input over the modal panel";
        EXPECT_EQ(childNamed<QComboBox>(*formularListbox(), "formularArtPopup")->count(), 13);
        formularListbox()->close();
        tabs->setCurrentIndex(0);
        QApplication::processEvents();
        EXPECT_GT(dialogfit::expectNoFieldCutOff(p), 100);
        dialogfit::expectFitsALaptop(p, shots.path(), QStringLiteral("settings"));
        p.cancel();
    });
    EXPECT_FALSE(tavoPrefs()->isVisible());
    setCompanyStarted(false);
    emit menuNamed("Bearbeiten")->aboutToShow();
    EXPECT_FALSE(settingsItem()->isEnabled()) << "no company runs";
    setCompanyStarted(true);
}

} // namespace

// The address book: the link of this machine (the server's key, or the
// clients'), the import of new people only while it is on, and its folder.
TEST_F(PreferencesPanel, TheAddressBookGroupSetsTheLinkOfThisMachine)
{
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("kontakte"));
    QDir().mkpath(folder);
    for (const int64_t station : {int64_t(0), int64_t(3)}) {
        SCOPED_TRACE(station);
        prefSetLong(KEY("ClientServer"), station);
        inPanel([&](ClTavoPrefs& p) {
            auto* link = childNamed<QCheckBox>(p, "syncAABCheck");
            auto* importNew = childNamed<QCheckBox>(p, "importNewAABPersCheck");
            EXPECT_TRUE(link->isEnabled());
            EXPECT_FALSE(link->isChecked());
            EXPECT_FALSE(importNew->isEnabled()) << "only while the link is on";
            link->click();
            EXPECT_TRUE(importNew->isEnabled());
            importNew->click();
            prompts.choosePaths({folder});
            childNamed<QPushButton>(p, "aabFolderButton")->click();
            EXPECT_TRUE(childNamed<QLineEdit>(p, "aabFolderPath")->text().endsWith(QStringLiteral("kontakte")));
            p.ok();
        });
        EXPECT_EQ(prefBool(KEY("SyncServerAAB"), false), station == 0);
        EXPECT_EQ(prefBool(KEY("SyncClientAAB"), false), station == 3);
        EXPECT_TRUE(prefBool(KEY("ImportNewAABPers"), false));
        EXPECT_EQ(prefString(KEY("AABFolder")), folder);
        prefSetBool(KEY("SyncServerAAB"), false);
        prefSetBool(KEY("ImportNewAABPers"), false);
    }
}
