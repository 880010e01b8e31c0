/*
 * Runs the dialog that has the router place a call. openDialPhone checks the number and loads the
 * saved port, host and password; OK starts the router sequence through dial(), and its signals
 * report progress and the end. Only a successful end closes the dialog with OK and saves host and
 * password, whereas the port is saved as soon as the user picks it. One dialog object is kept by
 * DialPhoneBox and reused, so state has to be reset between runs.
 */
#include "contacts/widgets/ClDialPhone.h"

#include "contacts/functions/PersonAddress.h"
#include "core/crypto/KeychainPassword.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
struct PortItem {
    const char* title;
    long code;
};
// The router's telephone ports by the codes it knows them by.
const PortItem kPorts[] = {
    {"Analoges Telefon 1", 1},
    {"Analoges Telefon 2", 2},
    {"Analoges Telefon 3", 3},
    {"Alle ISDN-Telefone", 50},
    {"ISDN-Telefon 1", 51},
    {"ISDN-Telefon 2", 52},
    {"ISDN-Telefon 3", 53},
    {"ISDN-Telefon 4", 54},
    {"ISDN-Telefon 5", 55},
    {"ISDN-Telefon 6", 56},
    {"ISDN-Telefon 7", 57},
    {"ISDN-Telefon 8", 58},
    {"Schnurlostelefon 1", 610},
    {"Schnurlostelefon 2", 611},
    {"Schnurlostelefon 3", 612},
    {"Schnurlostelefon 4", 613},
    {"Schnurlostelefon 5", 614},
    {"Schnurlostelefon 6", 615},
};

long storedPort()
{
    bool ok = false;
    const long port = long(userDefaults().value(QString::fromLatin1(kDialPortSetting)).toLongLong(&ok));
    // A missing or non-numeric setting falls back to port code 1.
    return ok ? port : 1;
}

QString storedHost()
{
    const QString host = userDefaults().value(QString::fromLatin1(kDialHostSetting)).toString().trimmed();
    return host.isEmpty() ? QString::fromLatin1(kDialDefaultHost) : host;
}
} // namespace

ClDialPhone::ClDialPhone(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("DialPhone"));
    setWindowTitle(QStringLiteral("Telefonnummer wählen"));
    auto* form = new QFormLayout;
    nameField = new QLabel;
    nameField->setTextInteractionFlags(Qt::TextSelectableByMouse);
    nameField->setWordWrap(true);
    form->addRow(QStringLiteral("Anruf bei:"), nameField);
    portPopup = new QComboBox;
    for (const PortItem& p : kPorts) portPopup->addItem(QString::fromUtf8(p.title), qlonglong(p.code));
    // activated fires only when the user picks an item, so setting the index in openDialPhone does
    // not write the setting back.
    connect(portPopup, &QComboBox::activated, this, &ClDialPhone::changePort);
    form->addRow(QStringLiteral("Klingeln an:"), portPopup);
    pwField = new QLineEdit;
    pwField->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Passwort der FRITZ!Box:"), pwField);
    hostField = new QLineEdit;
    hostField->setPlaceholderText(QString::fromLatin1(kDialDefaultHost));
    hostField->setToolTip(QStringLiteral("Name oder IP-Adresse der FRITZ!Box im eigenen Netz, wahlweise mit \":Port\""));
    form->addRow(QStringLiteral("Adresse der FRITZ!Box:"), hostField);
    body()->addLayout(form);
    statusField = new QLabel;
    statusField->setWordWrap(true);
    body()->addWidget(statusField);
    okButton()->setText(QStringLiteral("Wählen"));
    connect(&router_, &RouterDial::notice, this, [](const QString& text) { errBox(text); });
    connect(&router_, &RouterDial::progress, statusField, &QLabel::setText);
    connect(&router_, &RouterDial::finished, this, &ClDialPhone::finished);
    resize(460, 220);
}

ClDialPhone::~ClDialPhone()
{
    // Stops a sequence still under way while the widgets its signals write to still exist.
    router_.abort();
    forget();
}

int ClDialPhone::openDialPhone(const QString& name1, const QString& /*name2*/, const QString& tel)
{
    if (tel.trimmed().isEmpty()) {
        errBox(QStringLiteral("Telefonnummer fehlt!"));
        return -1;
    }
    // The normalized form is what gets checked and dialled; messages and the name line show the
    // number as it was given.
    const QString number = normalizedTelNr(tel);
    if (!dialableTelNr(number)) {
        errBox(fmt(QStringLiteral("Die Nummer „%@“ kann nicht gewählt werden: erlaubt sind nur Ziffern, +, * und #."), tel));
        return -1;
    }
    telNr_ = number;
    nameField->setText(fmt(QStringLiteral("%@ (%@)"), splitNameForDisplay(name1), tel));
    pw_ = getKeychainPassword(g.progName, QString::fromLatin1(kDialKeychainAccount));
    pwField->setText(pw_);
    const long port = storedPort();
    int index = portPopup->findData(qlonglong(port));
    // A saved code that is not in the table gets an item of its own, so that opening the dialog
    // does not silently switch ports. The item stays in the reused popup, and the next search
    // finds it.
    if (index < 0) {
        portPopup->addItem(fmt(QStringLiteral("Anschluss %ld"), port), qlonglong(port));
        index = portPopup->count() - 1;
    }
    portPopup->setCurrentIndex(index);
    const QString host = storedHost();
    // The default host is shown as an empty field with the placeholder; dial() turns an empty
    // field back into the default.
    hostField->setText(host == QString::fromLatin1(kDialDefaultHost) ? QString() : host);
    statusField->clear();
    setRunning(false);
    (pwField->text().isEmpty() ? static_cast<QWidget*>(pwField) : okButton())->setFocus();
    const int exit = openDialog(0, true);
    // The dialog object lives on after the run, so the password is cleared on each way out and
    // read from the keychain again next time.
    forget();
    return exit;
}

void ClDialPhone::changePort(int index)
{
    const QVariant code = portPopup->itemData(index);
    if (!code.isValid()) return;
    userDefaults().setValue(QString::fromLatin1(kDialPortSetting), code);
    userDefaults().sync();
}

void ClDialPhone::ok() { dial(); }

void ClDialPhone::dial()
{
    // A second OK during a running sequence is ignored instead of starting another one.
    if (router_.busy()) return;
    const QString host = hostField->text().trimmed().isEmpty() ? QString::fromLatin1(kDialDefaultHost) : hostField->text();
    const QUrl base = routerBaseUrl(host);
    if (!base.isValid()) {
        errBox(fmt(QStringLiteral("„%@“ ist keine Adresse der FRITZ!Box: erwartet wird ein Name oder eine IP-Adresse, "
                                  "wahlweise mit \":Port\"."),
                   host));
        hostField->setFocus();
        return;
    }
    const long port = routerPortCode(portPopup->currentData().toLongLong());
    setRunning(true);
    // If the sequence does not start, the fields are enabled again here instead of waiting for a
    // finished signal.
    if (!router_.start(base, telNr_, port, pwField->text())) setRunning(false);
}

void ClDialPhone::finished(bool dialled)
{
    setRunning(false);
    // After a failure the fields keep their contents, so the user can correct one and press OK
    // again.
    if (!dialled) {
        statusField->clear();
        return;
    }
    const QString host = hostField->text().trimmed();
    // An emptied field removes the setting instead of storing an empty one: with "router2" saved
    // and the field cleared, the key goes and the next run uses the default host.
    if (host != userDefaults().value(QString::fromLatin1(kDialHostSetting)).toString()) {
        if (host.isEmpty()) userDefaults().remove(QString::fromLatin1(kDialHostSetting));
        else userDefaults().setValue(QString::fromLatin1(kDialHostSetting), host);
        userDefaults().sync();
    }
    // Has to come before forget(), which empties both sides of this comparison. An unchanged
    // password is not written to the keychain again.
    if (pwField->text() != pw_)
        setKeychainPassword(pwField->text(), g.progName, QString::fromLatin1(kDialKeychainAccount));
    forget();
    // The base version closes the dialog; the class's own ok() would dial once more.
    ClDialog::ok();
}

void ClDialPhone::cancel()
{
    // The sequence is stopped before the dialog closes, and the fields are enabled for the next
    // run of the same object.
    router_.abort();
    setRunning(false);
    ClDialog::cancel();
}

void ClDialPhone::setRunning(bool running)
{
    // The cancel button is not in this list, so a running sequence can still be stopped. The casts
    // give the braced list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(pwField), static_cast<QWidget*>(portPopup), static_cast<QWidget*>(hostField),
                       static_cast<QWidget*>(okButton())})
        w->setEnabled(!running);
}

void ClDialPhone::forget()
{
    pw_.fill(QChar(u'\0'));
    pw_.clear();
    pwField->clear();
}

DialPhoneBox::~DialPhoneBox() = default;

ClDialPhone& DialPhoneBox::dialog()
{
    // Made on demand, also again after reset().
    if (!dialog_) dialog_ = std::make_unique<ClDialPhone>();
    return *dialog_;
}

void DialPhoneBox::openDialPhone(const QString& name1, const QString& name2, const QString& tel)
{
    dialog().openDialPhone(name1, name2, tel);
}

void DialPhoneBox::reset() { dialog_.reset(); }

namespace {
DialPhoneBox& box()
{
    // This static lasts until the program exits, later than the application object may;
    // uninstallDialPhone therefore drops the dialog early.
    static DialPhoneBox b;
    return b;
}
} // namespace

void installDialPhone() { setDialer(&box()); }

void uninstallDialPhone()
{
    // The dialler is taken out of use first, so that no call can come in through it and create a
    // new dialog after the reset.
    setDialer(nullptr);
    box().reset();
}
