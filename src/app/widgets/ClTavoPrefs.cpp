/*
 * Builds the company's tabs of the settings panel, fills them at each opening and writes them back
 * at OK. The constructor creates the pages first and then hands the panel to companyFields_, which
 * loads, range-checks and stores the controls bound to a setting by object name. Values that need
 * converting, such as tax rates, picture size, zoom and minutes, are handled by hand:
 * fillControls() keeps the text it showed, and storeSettings() writes a value back if that text
 * has changed. acceptSettings() has to pass before storeSettings() runs. Currency, line distance
 * and folders skip this path and take effect as soon as they are changed.
 */
#include "app/widgets/ClTavoPrefs.h"

#include "app/widgets/PrefBoundFields.h"
#include "app/widgets/PrefLayout.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/company/MasterPasswordChange.h"
#include "core/messages/MessageBoxes.h"
#include "core/modules/ListDescriptors.h"
#include "core/neighbours/FormServices.h"
#include "core/settings/PrefPanelRules.h"
#include "core/settings/PrefPanelSettings.h"
#include "core/settings/SecData.h"
#include "core/shell/ModuleWindows.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/units/DecimalText.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/PopupSelection.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UnitPopups.h"
#include "core/widgets/WindowRegistry.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "contacts/addressbook/VcardAddressBook.h"
#include "framework/widgets/ClBase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using preflayout::form;
using preflayout::named;
using preflayout::row;

// A width above 0 caps the field and aligns it right, which suits short numbers; with 0 it grows
// with its column and stays left-aligned. The accessible name is more than a label for screen
// readers: acceptSettings() puts it into the message when a tax rate is refused.
QLineEdit* field(const QString& objectName, const QString& name, int width = 0)
{
    auto* f = named(new QLineEdit, objectName);
    f->setAccessibleName(name);
    if (width > 0) {
        f->setMaximumWidth(width);
        f->setAlignment(Qt::AlignRight);
    }
    return f;
}

QCheckBox* check(const QString& objectName, const QString& text) { return named(new QCheckBox(text), objectName); }

QPushButton* button(const QString& objectName, const QString& text)
{
    auto* b = named(new QPushButton(text), objectName);
    // In a QDialog push buttons are auto-default, so Enter in a text field could press one of
    // these, for instance open a folder choice, instead of the dialog's own default button.
    b->setAutoDefault(false);
    return b;
}

// The position in this array is the "which" of chooseFolder() and also the index into folderFields
// and into the rows of buildFoldersPage(). The three orders must stay the same, or a chosen path
// would go to another folder's setting.
constexpr CompanyFolder folderKinds[] = {CompanyFolder::Attachments, CompanyFolder::Pdf, CompanyFolder::Jobs};
} // namespace

// The order matters: companyFields_ can bind only controls that exist, so all pages are built
// before it, and the size is worked out last, when every tab has its fields. In this file modules_
// serves only the change of the master password at OK.
ClTavoPrefs::ClTavoPrefs(ModuleSet& modules, QWidget* parent) : ClPrefPanel(parent), modules_(modules)
{
    setWindowTitle(fmt(QStringLiteral("%@ / Einstellungen"), g.progName));
    buildVatPage();
    buildDefaultsPage();
    buildDocumentsPage();
    buildFirmPage();
    buildFormsPage();
    buildNumbersPage();
    buildAccessPage();
    buildFoldersPage();
    companyFields_ = std::make_unique<PrefBoundFields>(this, companySettingBindings());
    companyFields_->prepare();
    fitDefaultSize();
}

// Defined here, where PrefBoundFields is a complete type, because the unique_ptr needs that to
// delete its object.
ClTavoPrefs::~ClTavoPrefs() = default;

// ---- Pages

void ClTavoPrefs::buildVatPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Mwst und Währung"));
    auto* vat = new QGroupBox(QStringLiteral("Mehrwertsteuersätze in %"));
    auto* grid = new QGridLayout(vat);
    // Six rates, three to a row, with labels in the even columns and fields in the odd ones. For i
    // = 4 this gives row 1, columns 2 and 3, the label "Satz 5:" and the object name
    // mwstsatz5Field. Names and labels count from 1, as tavo.mwst does, while mwstFields counts
    // from 0.
    for (int i = 0; i < 6; ++i) {
        const QString name = fmt(QStringLiteral("Mwst-Satz %ld"), int64_t(i + 1));
        mwstFields[size_t(i)] = field(fmt(QStringLiteral("mwstsatz%ldField"), int64_t(i + 1)), name, 80);
        setFieldKind(mwstFields[size_t(i)], FieldKind::Percent, name);
        grid->addWidget(new QLabel(fmt(QStringLiteral("Satz %ld:"), int64_t(i + 1))), i / 3, (i % 3) * 2);
        grid->addWidget(mwstFields[size_t(i)], i / 3, (i % 3) * 2 + 1);
    }
    // Column 6 lies behind the last used one, 5, and takes up the spare width, so that the label
    // and field pairs stay together on the left.
    grid->setColumnStretch(6, 1);
    page->addWidget(vat);

    auto* money = new QGroupBox(QStringLiteral("Währungen"));
    QFormLayout* f = form(money);
    symEuroField = field(QStringLiteral("symEuroField"), QStringLiteral("Erste Währung"), 80);
    symDMField = field(QStringLiteral("symDMField"), QStringLiteral("Zweite Währung"), 80);
    // The symbols are taken when a field is finished, not at OK. The signal can also come without
    // a change, for example on Enter, so changeCurSym() compares before it does anything.
    for (QLineEdit* s : {symEuroField, symDMField}) connect(s, &QLineEdit::editingFinished, this, [this] { changeCurSym(); });
    f->addRow(QStringLiteral("Symbol der ersten Währung:"), symEuroField);
    f->addRow(QStringLiteral("Symbol der zweiten Währung:"), symDMField);
    f->addRow(QStringLiteral("Umrechnungsfaktor (zweite = erste × Faktor):"),
              field(QStringLiteral("EuroFaktorField"), QStringLiteral("Umrechnungsfaktor"), 100));
    curHauptPopup = named(new QComboBox, QStringLiteral("curHauptPopup"));
    // activated reports a choice by the user and stays silent when the program sets the index.
    // Refilling the popup in changeCurSym() therefore does not set the main currency again.
    connect(curHauptPopup, &QComboBox::activated, this, [this] { changeCurHaupt(); });
    f->addRow(QStringLiteral("Hauptwährung:"), curHauptPopup);
    f->addRow(QStringLiteral("Verzugszinsen in %:"), field(QStringLiteral("verzugsZinsField"), QStringLiteral("Verzugszinsen"), 80));
    f->addRow(QString(), check(QStringLiteral("rappenRundenCheck"), QStringLiteral("Beträge auf 5 Cent (Rappen) runden")));
    page->addWidget(money);
    page->addStretch(1);
}

void ClTavoPrefs::buildDefaultsPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Vorgaben"));
    auto* records = new QGroupBox(QStringLiteral("Neue Datensätze und Listen"));
    auto* r = new QVBoxLayout(records);
    // These boxes need neither a member nor a handler; the object name alone ties each one to its
    // setting, so a name changed here has to be changed in the bindings as well. The texts go
    // through fromUtf8 for their umlauts, the names are plain ASCII.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
             {"defaultWithoutAltCheck", "Neue Datensätze ohne Alt-Taste aus der Vorlage anlegen"},
             {"noFristVorbeiCheck", "Beim Start nicht nach abgelaufenen Wiedervorlagen filtern"},
             {"artklDKlickCheck", "Doppelklick in der Artikelliste übernimmt den Artikel in den Beleg"},
             {"nettoCheck", "Neue Artikel und Belege mit Netto-Preisen"},
             {"gewinnProzAufEKCheck", "Gewinn in Prozent vom Einkaufspreis rechnen"},
             {"defaultManuellCheck", "Neue Belegpositionen mit manuellem Preis"},
             {"presetArtklNrCheck", "Neue Artikel bekommen sofort die nächste Artikel-Nr."},
             {"checkDoublette", "Beim Sichern einer Person nach Doppelten suchen"}})
        r->addWidget(check(QString::fromLatin1(name), QString::fromUtf8(text)));
    auto* remind = named(new QComboBox, QStringLiteral("persRemindPopup"));
    remind->addItem(QStringLiteral("keine"), 0);
    remind->addItem(QStringLiteral("alle fälligen"), 1);
    remind->addItem(QStringLiteral("nur die für diesen Rechner oder für keinen bestimmten"), 2);
    auto* remindRow = new QFormLayout;
    remindRow->addRow(QStringLiteral("Wiedervorlagen der Personen zeigen:"), remind);
    r->addLayout(remindRow);
    page->addWidget(records);

    auto* pictures = new QGroupBox(QStringLiteral("Bilder"));
    QFormLayout* f = form(pictures);
    // Kept in a member because storePicPixel() treats it by hand: picPixelChoice() decides there
    // which size is stored for the number entered and whether a question follows.
    picPixelField = field(QStringLiteral("picPixelField"), QStringLiteral("Bildgröße"), 80);
    setFieldKind(picPixelField, FieldKind::Integer, QStringLiteral("Bildgröße"));
    f->addRow(QStringLiteral("Längste Kante der Bilder (64 bis 512 Pixel):"), picPixelField);
    f->addRow(QString(), check(QStringLiteral("picsOnDiskCheck"),
                               QStringLiteral("Bilder als Dateien in „Personenbilder“ und „Artikelbilder“ ablegen")));
    page->addWidget(pictures);

    auto* book = new QGroupBox(QStringLiteral("Adressbuch"));
    auto* b = new QVBoxLayout(book);
    syncAABCheck = check(QStringLiteral("syncAABCheck"), QStringLiteral("Personen mit dem Adressbuch abgleichen"));
    // clicked comes from the user's click and not from setChecked(), so fillControls() has to call
    // changeSyncAAB() itself after it has set the box.
    connect(syncAABCheck, &QCheckBox::clicked, this, [this] { changeSyncAAB(); });
    importNewAABPersCheck = check(QStringLiteral("importNewAABPersCheck"), QStringLiteral("Neue Personen aus dem Adressbuch übernehmen"));
    b->addWidget(syncAABCheck);
    b->addWidget(importNewAABPersCheck);
    aabFolderPath = named(new QLineEdit, QStringLiteral("aabFolderPath"));
    // The path cannot be typed; it changes through the button, whose folder choice is stored at
    // once by changeAABFolder().
    aabFolderPath->setReadOnly(true);
    aabFolderPath->setMinimumWidth(300);
    auto* chooseBook = button(QStringLiteral("aabFolderButton"), QStringLiteral("Ordner wählen …"));
    connect(chooseBook, &QPushButton::clicked, this, [this] { changeAABFolder(); });
    auto* bookLine = new QWidget;
    auto* bl = new QHBoxLayout(bookLine);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addWidget(aabFolderPath, 1);
    bl->addWidget(chooseBook);
    auto* bookRow = new QFormLayout;
    bookRow->addRow(QStringLiteral("Adressbuch-Ordner:"), bookLine);
    b->addLayout(bookRow);
    auto* bookNote = new QLabel(QStringLiteral("Ein Ordner mit einer vCard-Datei je Kontakt, wie ihn vdirsyncer mit einem "
                                               "CardDAV-Konto abgleicht. Die Verknüpfung gilt für diesen Rechner."));
    bookNote->setWordWrap(true);
    b->addWidget(bookNote);
    page->addWidget(book);
    page->addStretch(1);
}

void ClTavoPrefs::buildDocumentsPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Belege"));
    auto* docs = new QGroupBox(QStringLiteral("Neue Belege"));
    QFormLayout* f = form(docs);
    auto* start = named(new QComboBox, QStringLiteral("startStatusPopup"));
    // Runs over the kinds by number, so it counts on the kinds from angebot to rechnung following
    // each other without a gap. Each entry carries its kind as data, and its row does not have to
    // match that number.
    for (int k = FaktKind::angebot; k <= FaktKind::rechnung; ++k) start->addItem(defaultKindName(k), k);
    f->addRow(QStringLiteral("Neuer Beleg ist ein(e):"), start);
    f->addRow(QString(), check(QStringLiteral("mitgliederCheck"), QStringLiteral("Stücklisten-Bestandteile mit ausgeben")));
    f->addRow(QString(), check(QStringLiteral("gewichtCheck"), QStringLiteral("Gewicht mit ausgeben")));
    f->addRow(QStringLiteral("Unser Zeichen:"), field(QStringLiteral("unserZeichenField"), QStringLiteral("Unser Zeichen")));
    f->addRow(QStringLiteral("Angebote gelten (Tage):"), field(QStringLiteral("fristAngebotField"), QStringLiteral("Gültigkeit der Angebote"), 80));
    // Both labels start empty. Their text depends on the currency, so showDiscountLabels() sets it
    // at each opening and again after every change of symbol or main currency.
    rabatt1Txt = named(new QLabel, QStringLiteral("rabatt1Txt"));
    rabatt2Txt = named(new QLabel, QStringLiteral("rabatt2Txt"));
    f->addRow(QStringLiteral("Rabattstufe 1:"),
              row({field(QStringLiteral("rabatt1ProzField"), QStringLiteral("Rabatt 1"), 70), rabatt1Txt,
                   field(QStringLiteral("rabatt1SumField"), QStringLiteral("Betrag der Rabattstufe 1"), 110)}));
    f->addRow(QStringLiteral("Rabattstufe 2:"),
              row({field(QStringLiteral("rabatt2ProzField"), QStringLiteral("Rabatt 2"), 70), rabatt2Txt,
                   field(QStringLiteral("rabatt2SumField"), QStringLiteral("Betrag der Rabattstufe 2"), 110)}));
    page->addWidget(docs);

    auto* work = new QGroupBox(QStringLiteral("Arbeiten mit Belegen"));
    QFormLayout* w = form(work);
    // The number beside each text is the entry's tag. changeSofortBuchen() depends on tag 1,
    // immediate booking with the document's date, so the tags must keep their meaning if entries
    // are moved or added.
    buchenPopup = named(new QComboBox, QStringLiteral("buchenPopup"));
    buchenPopup->addItem(QStringLiteral("bei der Ausgabe buchen, mit dem Datum der letzten Buchung"), 0);
    buchenPopup->addItem(QStringLiteral("bei der Ausgabe sofort mit dem Belegdatum buchen"), 1);
    buchenPopup->addItem(QStringLiteral("nicht buchen"), 2);
    connect(buchenPopup, &QComboBox::activated, this, [this] { changeSofortBuchen(); });
    w->addRow(QStringLiteral("Rechnungen in die Buchhaltung:"), buchenPopup);
    debitorBuchungCheck = check(QStringLiteral("debitorBuchungCheck"), QStringLiteral("Über Debitoren und Kreditoren buchen"));
    w->addRow(QString(), debitorBuchungCheck);
    auto* warn = named(new QComboBox, QStringLiteral("warnStatusPopup"));
    // These entries carry no tag, unlike those of buchenPopup, so a choice is known by its
    // position or its text. Inserting a status in the middle would shift the positions of those
    // after it.
    for (const char* s : {"Rechnung", "Erinnerung", "Mahnung", "Letzte Mahnung", "Gesperrt"}) warn->addItem(QString::fromUtf8(s));
    w->addRow(QStringLiteral("Säumiger Zahler ab Status:"), warn);
    w->addRow(QString(), check(QStringLiteral("closeFormulareCheck"), QStringLiteral("Beim Öffnen eines Belegs die anderen schließen")));
    w->addRow(QString(), check(QStringLiteral("warnArtikelInsertCheck"),
                               QStringLiteral("Nachfragen, bevor ein Artikel in einen nummerierten Beleg kommt")));
    w->addRow(QString(), check(QStringLiteral("xrechUseCheck"), QStringLiteral("E-Rechnungen (XRechnung) schreiben")));
    page->addWidget(work);
    page->addStretch(1);
}

void ClTavoPrefs::buildFirmPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Firma"));
    auto* columns = new QHBoxLayout;
    auto* own = new QGroupBox(QStringLiteral("Eigene Firma (in Formularen)"));
    QFormLayout* o = form(own);
    // Each pair gives the object name and the label, and the label is used twice: "Firma" becomes
    // the accessible name as it stands and "Firma:" in front of the field. The other two boxes of
    // this page are built the same way.
    for (const auto& [name, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"ownerFirmaField", "Firma"}, {"ownerVornameField", "Vorname"}, {"ownerNachnameField", "Nachname"},
             {"ownerZusatzField", "Zusatz"}, {"ownerStreetField", "Straße"}, {"ownerOrtField", "PLZ und Ort"},
             {"ownerCountryField", "Land"}, {"ownerEmailField", "E-Mail"}, {"ownerTelField", "Telefon"},
             {"ownerFaxField", "Fax"}, {"ownerMobilField", "Mobil"}, {"ownerSteuerField", "Steuernummer"}}) {
        const QString l = QString::fromUtf8(label);
        o->addRow(l + QLatin1Char(':'), field(QString::fromLatin1(name), l));
    }
    columns->addWidget(own, 1);

    auto* seller = new QGroupBox(QStringLiteral("Verkäufer in E-Rechnungen"));
    QFormLayout* s = form(seller);
    for (const auto& [name, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"xrechNameField", "Name"}, {"xrechStreetField", "Straße"}, {"xrechPLZField", "PLZ"},
             {"xrechOrtField", "Ort"}, {"xrechLandField", "Land (z. B. DE)"}, {"xrechKtoInhaberField", "Kontoinhaber"},
             {"xrechKtoIBANField", "IBAN"}, {"xrechKtoBICField", "BIC"}, {"xrechMailField", "E-Mail"}, {"xrechTelField", "Telefon"},
             {"xrechUmstIDField", "USt-IdNr."}}) {
        const QString l = QString::fromUtf8(label);
        s->addRow(l + QLatin1Char(':'), field(QString::fromLatin1(name), l));
    }
    // The three boxes are added with the same stretch of 1, so they share the spare width of the
    // page evenly.
    columns->addWidget(seller, 1);

    auto* order = new QGroupBox(QStringLiteral("Als Kunde beim Lieferanten (XML-Bestellung)"));
    QFormLayout* b = form(order);
    for (const auto& [name, label] : std::initializer_list<std::pair<const char*, const char*>>{
             {"xmlBestellKundenNrField", "Kunden-Nr."}, {"xmlBestellEmailField", "E-Mail"},
             {"xmlBestellFirmaField", "Firma"}, {"xmlBestellAnredeField", "Anrede"},
             {"xmlBestellVornameField", "Vorname"}, {"xmlBestellNameField", "Name"},
             {"xmlBestellStrasseField", "Straße"}, {"xmlBestellPLZField", "PLZ"}, {"xmlBestellOrtField", "Ort"},
             {"xmlBestellLandField", "Land"}, {"xmlBestellWaehrungField", "Währung (leer: EUR)"}}) {
        const QString l = QString::fromUtf8(label);
        b->addRow(l + QLatin1Char(':'), field(QString::fromLatin1(name), l));
    }
    columns->addWidget(order, 1);
    page->addLayout(columns);
    page->addStretch(1);
}

void ClTavoPrefs::buildFormsPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Formulare"));
    auto* margins = new QGroupBox(QStringLiteral("Formulare"));
    QFormLayout* f = form(margins);
    f->addRow(QStringLiteral("Rand links, oben, rechts (mm):"),
              row({field(QStringLiteral("borderLeftField"), QStringLiteral("Rand links"), 60),
                   field(QStringLiteral("borderTopField"), QStringLiteral("Rand oben"), 60),
                   field(QStringLiteral("borderRightField"), QStringLiteral("Rand rechts"), 60)}));
    f->addRow(QStringLiteral("Rand unten (mm):"), field(QStringLiteral("borderBottomField"), QStringLiteral("Rand unten"), 60));
    fixLineDistanceCheck = check(QStringLiteral("fixLineDistanceCheck"), QStringLiteral("Alle Zeilen gleich hoch"));
    // Unlike most boxes of the panel this one acts at the click: changeLineDistance() sets the new
    // mode and rewords the label of the field below.
    connect(fixLineDistanceCheck, &QCheckBox::clicked, this, [this] { changeLineDistance(); });
    f->addRow(QString(), fixLineDistanceCheck);
    // The text for the unticked state is a start value, there so that the label has a width when
    // the panel is measured; fillControls() replaces it according to the setting.
    linesZollTxt = named(new QLabel(lineDistanceLabel(false)), QStringLiteral("linesZollTxt"));
    f->addRow(linesZollTxt, field(QStringLiteral("linesZollField"), QStringLiteral("Zeilen pro Zoll"), 60));
    f->addRow(QStringLiteral("Spalten pro Zoll:"), field(QStringLiteral("spaltenZollField"), QStringLiteral("Spalten pro Zoll"), 60));
    zoomFaktorField = field(QStringLiteral("zoomFaktorField"), QStringLiteral("Vergrößerung"), 60);
    setFieldKind(zoomFaktorField, FieldKind::Decimal, QStringLiteral("Vergrößerung"));
    f->addRow(QStringLiteral("Vergrößerung im Belegfenster (ab 1):"), zoomFaktorField);
    auto* formats = button(QStringLiteral("formatAnpassenButton"), QStringLiteral("Formular-Formate der Rechnung …"));
    // The invoice's layouts first; the list switches to the other kinds.
    connect(formats, &QPushButton::clicked, this, [] { formServices().openFormateBox(4); });
    f->addRow(QString(), formats);
    page->addWidget(margins);

    auto* mail = new QGroupBox(QStringLiteral("E-Mail"));
    QFormLayout* m = form(mail);
    m->addRow(QStringLiteral("Absender-Adresse:"), field(QStringLiteral("senderEmailAddressField"), QStringLiteral("Absender-Adresse")));
    auto* client = named(new QComboBox, QStringLiteral("emailClientPopup"));
    client->addItem(QStringLiteral("Standard-Mailprogramm des Desktops"), 0);
    client->addItem(QStringLiteral("Thunderbird"), 1);
    m->addRow(QStringLiteral("Mailprogramm:"), client);
    page->addWidget(mail);
    page->addStretch(1);
}

void ClTavoPrefs::buildNumbersPage()
{
    // Nothing else in this file touches the fields of this page. They are filled, checked and
    // stored through companyFields_ alone, so their object names are their only link to the
    // settings.
    QVBoxLayout* page = addPage(QStringLiteral("Nummern"));
    auto* box = new QGroupBox(QStringLiteral("Nächste Nummern (leer: die höchste + 1)"));
    QFormLayout* f = form(box);
    f->addRow(QStringLiteral("Nächste Buchungs-Nr.:"), field(QStringLiteral("nextBuchNrField"), QStringLiteral("Nächste Buchungs-Nr."), 110));
    f->addRow(QString(), check(QStringLiteral("BuchNr1NewYearCheck"), QStringLiteral("Buchungsnummern jedes Jahr neu ab 1")));
    f->addRow(QStringLiteral("Nächste Kunden-Nr.:"), field(QStringLiteral("nextPersNrField"), QStringLiteral("Nächste Kunden-Nr."), 110));
    f->addRow(QStringLiteral("Nächste Artikel-Nr.:"), field(QStringLiteral("nextArtklNrField"), QStringLiteral("Nächste Artikel-Nr."), 110));
    f->addRow(QStringLiteral("Nächste Beleg-Nr.:"), field(QStringLiteral("nextFaktNrField"), QStringLiteral("Nächste Beleg-Nr."), 110));
    f->addRow(QStringLiteral("Nächste Rechnungs-Nr.:"), field(QStringLiteral("nextRechNrField"), QStringLiteral("Nächste Rechnungs-Nr."), 110));
    f->addRow(QString(), check(QStringLiteral("FaktNr1NewYearCheck"), QStringLiteral("Beleg- und Rechnungsnummern jedes Jahr neu ab 1")));
    f->addRow(QString(), check(QStringLiteral("gutschriftRechNrCheck"), QStringLiteral("Gutschriften bekommen Rechnungsnummern")));
    page->addWidget(box);
    page->addStretch(1);
}

void ClTavoPrefs::buildAccessPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Zugang"));
    auto* box = new QGroupBox(QStringLiteral("Master-Passwort"));
    QFormLayout* f = form(box);
    // State text and button are set together by enablePasswortBox(), which also decides whether
    // the fields below can be used.
    passwordStateTxt = named(new QLabel, QStringLiteral("passwordStateTxt"));
    changePasswordButton = button(QStringLiteral("changePasswordButton"), QStringLiteral("Passwort ändern …"));
    connect(changePasswordButton, &QPushButton::clicked, this, [this] { changePasswort(); });
    f->addRow(QString(), row({passwordStateTxt, changePasswordButton}));
    passwordField = field(QStringLiteral("passwordField"), QStringLiteral("Neues Passwort"));
    passwordRepeatField = field(QStringLiteral("passwordRepeatField"), QStringLiteral("Passwort wiederholen"));
    // Both entries show dots instead of characters. As a typing error cannot be seen,
    // acceptSettings() insists that the two are equal.
    for (QLineEdit* p : {passwordField, passwordRepeatField}) {
        p->setEchoMode(QLineEdit::Password);
        p->setMaximumWidth(260);
    }
    f->addRow(QStringLiteral("Neues Passwort:"), passwordField);
    f->addRow(QStringLiteral("Wiederholen:"), passwordRepeatField);
    removePasswordCheck = check(QStringLiteral("removePasswordCheck"), QStringLiteral("Kein Passwort mehr verlangen"));
    f->addRow(QString(), removePasswordCheck);
    // Shown in minutes but kept in milliseconds in secData, so it is filled and stored by hand.
    checkPasswordMsField = field(QStringLiteral("checkPasswordMsField"), QStringLiteral("Minuten bis zur erneuten Abfrage"), 80);
    setFieldKind(checkPasswordMsField, FieldKind::Integer, QStringLiteral("Minuten bis zur erneuten Abfrage"));
    f->addRow(QStringLiteral("Erneut fragen nach (Minuten):"), checkPasswordMsField);
    f->addRow(QString(), check(QStringLiteral("buchOnlyWithPWCheck"), QStringLiteral("Buchhaltung nur mit Passwort")));
    f->addRow(QString(), check(QStringLiteral("formEditOnlyWithPWCheck"), QStringLiteral("Formular-Formate nur mit Passwort bearbeiten")));
    f->addRow(QString(), check(QStringLiteral("startOnlyWithPWCheck"), QStringLiteral("Mandant nur mit Passwort starten")));
    page->addWidget(box);

    auto* employee = new QGroupBox(QStringLiteral("Mitarbeiter an diesem Rechner"));
    QFormLayout* e = form(employee);
    mitarbeiterPopup = named(new QComboBox, QStringLiteral("mitarbeiterPopup"));
    // The popup is still empty while the panel is measured, since the employees are added in
    // fillControls(). The minimum of 24 characters reserves room for their names.
    mitarbeiterPopup->setMinimumContentsLength(24);
    e->addRow(QStringLiteral("Mitarbeiter:"), mitarbeiterPopup);
    e->addRow(QString(), check(QStringLiteral("showOnlyMARecordsCheck"), QStringLiteral("Nur die Datensätze dieses Mitarbeiters zeigen")));
    page->addWidget(employee);
    page->addStretch(1);
}

void ClTavoPrefs::buildFoldersPage()
{
    QVBoxLayout* page = addPage(QStringLiteral("Ordner"));
    auto* box = new QGroupBox(QStringLiteral("Ordner des Mandanten"));
    QFormLayout* f = form(box);
    // The rows follow the order of folderKinds: attachments, PDF files, jobs. The field in row i
    // later shows the path of folderKinds[i].
    const struct {
        const char* field;
        const char* button;
        const char* label;
    } rows[] = {{"anhangFolderPath", "anhangFolderButton", "Anhänge:"},
                {"pdfFolderPath", "pdfFolderButton", "PDF-Dateien:"},
                {"spezialFolderPath", "spezialFolderButton", "Spezial-Aufträge:"}};
    // Row i puts its field into folderFields[i] and connects its button to the action that passes
    // the same index to chooseFolder(). Row 1, for example, leads to changePdfFolder() and from
    // there to chooseFolder(1, ...).
    for (int i = 0; i < 3; ++i) {
        folderFields[size_t(i)] = named(new QLineEdit, QString::fromLatin1(rows[i].field));
        folderFields[size_t(i)]->setReadOnly(true);
        folderFields[size_t(i)]->setMinimumWidth(420);
        auto* choose = button(QString::fromLatin1(rows[i].button), QStringLiteral("Ordner wählen …"));
        auto* line = new QWidget;
        auto* l = new QHBoxLayout(line);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(folderFields[size_t(i)], 1);
        l->addWidget(choose);
        f->addRow(QString::fromUtf8(rows[i].label), line);
        if (i == 0) connect(choose, &QPushButton::clicked, this, [this] { changeAnhangFolder(); });
        if (i == 1) connect(choose, &QPushButton::clicked, this, [this] { changePdfFolder(); });
        if (i == 2) connect(choose, &QPushButton::clicked, this, [this] { changeSpezialFolder(); });
    }
    page->addWidget(box);
    auto* note = new QLabel(QStringLiteral("Ein gewählter Ordner gilt sofort."));
    page->addWidget(note);
    page->addStretch(1);
}

// ---- Opening

void ClTavoPrefs::fillControls()
{
    // Each opening starts locked again, even if the password was entered in an earlier one. This
    // has to come before enablePasswortBox(), which reads the flag.
    pwChangeOk = false;
    setDataFolderTitle(fmt(QStringLiteral("Speicherort des %@-Daten-Ordners"), g.progName));
    ClPrefPanel::fillControls();

    // tavo.mwst holds hundredths of a percent, so 19 % is 1900, and its entries for the six rates
    // start at index 1. The shown text is read back from the field after formatting, so that a
    // later comparison finds what the user changed and not a difference in notation.
    for (size_t i = 0; i < mwstFields.size(); ++i) {
        setFieldHundredths(mwstFields[i], tavo.mwst[i + 1]);
        shownMwst_[i] = mwstFields[i]->text();
    }
    setFieldString(symEuroField, prefString(KEY("SymbolEuro")));
    setFieldString(symDMField, prefString(KEY("SymbolCHF")));
    fillCurrencyPopup(curHauptPopup, tavo.euro);
    showDiscountLabels();
    fillMitarbeiterPopup();
    // Comes after the popups have received their entries, because a selection can only land on an
    // entry that exists.
    companyFields_->load();

    // 128 pixels are shown as long as nothing has been stored. The text is remembered, so an OK
    // without a change here stores no size and asks no question.
    setFieldLong(picPixelField, settingLong(KEY("PicPixel"), 128));
    shownPicPixel_ = picPixelField->text();
    // load() has just set buchenPopup, but a selection made by the program does not send
    // activated, so the box that depends on it is brought into line by hand.
    changeSofortBuchen();
    fixLineDistanceCheck->setChecked(settingBool(KEY("sameLinedistance"), false));
    linesZollTxt->setText(lineDistanceLabel(fixLineDistanceCheck->isChecked()));
    setFieldDouble(zoomFaktorField, settingDouble(KEY("FormZoomFaktor"), 1.0));
    shownZoom_ = zoomFaktorField->text();
    // The milliseconds are turned into whole minutes for the field. Comparing texts at OK keeps an
    // untouched value from being rounded by the way there and back.
    setFieldLong(checkPasswordMsField, minutesOfMs(dicLong(secData, KEY("CheckPasswordMs"))));
    shownMinutes_ = checkPasswordMsField->text();
    // The panel can be opened more than once, so entries left from a cancelled opening are
    // removed. An old tick for removing the password would otherwise take effect at the next OK.
    passwordField->clear();
    passwordRepeatField->clear();
    removePasswordCheck->setChecked(false);
    enablePasswortBox();
    showFolders();
    // The link to the address book has one key for the roles 0 and 1 and another from 2 upwards,
    // so a machine working as a client keeps its own choice. storeSettings() uses the same test.
    syncAABCheck->setChecked(settingBool(settingLong(KEY("ClientServer"), 0) < 2 ? KEY("SyncServerAAB") : KEY("SyncClientAAB"), false));
    importNewAABPersCheck->setChecked(settingBool(KEY("ImportNewAABPers"), false));
    shownSyncAAB_ = syncAABCheck->isChecked();
    shownImportNewAAB_ = importNewAABPersCheck->isChecked();
    // Enables or disables the import box to match the value just set, since setChecked() does not
    // send clicked.
    changeSyncAAB();
    setFieldString(aabFolderPath, displayPath(VcardAddressBook::folderPath()));
}

void ClTavoPrefs::showDiscountLabels()
{
    for (QLabel* l : {rabatt1Txt, rabatt2Txt}) l->setText(discountLabel());
}

void ClTavoPrefs::fillMitarbeiterPopup()
{
    // Clears first, because every opening fills the list anew and the entries would otherwise be
    // doubled. Tag 0 stands for no employee; the others carry the tag of their menu item.
    mitarbeiterPopup->clear();
    mitarbeiterPopup->addItem(QStringLiteral("Kein Mitarbeiter"), 0);
    int position = -1;
    for (const RecordMenuItem& item : fillMitarbeiterMenu(dicLong(secData, KEY("MitarbeiterLink")), &position))
        mitarbeiterPopup->addItem(item.title, qlonglong(item.tag));
}

void ClTavoPrefs::showFolders()
{
    // Reads all three paths again from the settings, so the fields show what is stored and not
    // merely what was picked.
    for (size_t i = 0; i < folderFields.size(); ++i) setFieldString(folderFields[i], displayPath(companyFolderPath(folderKinds[i])));
}

void ClTavoPrefs::enablePasswortBox()
{
    // There are three states. Without a password everything can be edited except its removal, and
    // the button is off. With one that has not been entered yet, only the button works. Once it
    // has been entered, the fields open and the button goes off. acceptSettings() and
    // storeSettings() later read this state back through isEnabled().
    const bool set = masterPasswordSet();
    const bool editable = pwChangeOk || !set;
    passwordStateTxt->setText(set ? QStringLiteral("Ein Master-Passwort ist gesetzt.") : QStringLiteral("Kein Master-Passwort gesetzt."));
    changePasswordButton->setEnabled(!editable);
    for (QWidget* w : std::initializer_list<QWidget*>{passwordField, passwordRepeatField, checkPasswordMsField, mitarbeiterPopup})
        w->setEnabled(editable);
    // These boxes have no member and are looked up by the object names given in buildAccessPage().
    // The result is used directly, so each name must exist there in exactly this spelling.
    for (const char* name : {"buchOnlyWithPWCheck", "formEditOnlyWithPWCheck", "startOnlyWithPWCheck", "showOnlyMARecordsCheck"})
        findChild<QCheckBox*>(QString::fromLatin1(name))->setEnabled(editable);
    // Removing needs a password that is set, so the box stays off for a company without one even
    // though the other fields are open.
    removePasswordCheck->setEnabled(editable && set);
}

// ---- Change actions

void ClTavoPrefs::changeCurSym()
{
    // Leaves early when both fields match the stored symbols, which spares the redraw of all lists
    // after a mere Enter.
    if (fieldString(symEuroField) == prefString(KEY("SymbolEuro")) && fieldString(symDMField) == prefString(KEY("SymbolCHF")))
        return;
    setCurrencySymbols(fieldString(symEuroField), fieldString(symDMField));
    // The entries show the symbols, so they are built again with the same main currency selected;
    // the discount labels and the open lists follow for the same reason.
    fillCurrencyPopup(curHauptPopup, tavo.euro);
    showDiscountLabels();
    redrawLists();
}

void ClTavoPrefs::changeCurHaupt()
{
    // Turns the row into the flag: the first entry gives 1, the second 0. The order of the popup
    // is therefore part of the meaning.
    setMainCurrency(popupIndex(curHauptPopup) == 0 ? 1 : 0);
    showDiscountLabels();
    redrawLists();
}

void ClTavoPrefs::redrawLists()
{
    // Goes through every list that names a window. If the window is not open or is no ClBase, the
    // cast yields null and the redraw is skipped; the info line is requested in either case.
    for (const ListDescriptor& d : listDescriptors()) {
        if (d.window.isEmpty()) continue;
        if (auto* list = qobject_cast<ClBase*>(windowRegistry().window(d.window))) list->redrawTable();
        moduleWindows().showInfoline(d.window);
    }
}

// Booking through debtors and creditors can be chosen only together with immediate booking, tag 1.
// The box is merely disabled for the other choices and keeps its tick, which is back in use when
// the user returns to tag 1.
void ClTavoPrefs::changeSofortBuchen() { debitorBuchungCheck->setEnabled(popupTag(buchenPopup) == 1); }

void ClTavoPrefs::changeLineDistance()
{
    // Takes effect at once, not at OK. The label must follow, because the number beside it is read
    // differently depending on whether all lines have the same height.
    setSameLineDistance(fixLineDistanceCheck->isChecked());
    linesZollTxt->setText(lineDistanceLabel(fixLineDistanceCheck->isChecked()));
}

void ClTavoPrefs::changePasswort()
{
    // A refused password leaves the flag false and the fields locked. The fields have to be
    // enabled before the focus is set, as a disabled field cannot take it.
    pwChangeOk = checkPassword(true);
    enablePasswortBox();
    if (pwChangeOk) passwordField->setFocus();
}

// Shared by the three folder buttons. An empty answer means the choice was cancelled and changes
// nothing; any other is stored immediately and then shown. "remembered" is the key under which the
// folder panel keeps its last place.
void ClTavoPrefs::chooseFolder(int which, Key remembered, const QString& prompt)
{
    const QString folder = folderPanel(remembered, prompt);
    if (folder.isEmpty()) return;
    setCompanyFolderPath(folderKinds[which], folder);
    showFolders();
}

// Attachments remember their last place under a key of their own, while the PDF, special and
// address book folders share LastFolderDirectory, so each of those starts where the last of them
// was chosen.
void ClTavoPrefs::changeAnhangFolder() { chooseFolder(0, KEY("LastAnhangDirectory"), loc(QStringLiteral("Ordner für Anhänge wählen"))); }
void ClTavoPrefs::changePdfFolder() { chooseFolder(1, KEY("LastFolderDirectory"), QStringLiteral("PDF-Ordner wählen")); }
// Disables the import box without clearing it, so its tick survives switching the sync off and on
// again.
void ClTavoPrefs::changeSyncAAB() { importNewAABPersCheck->setEnabled(syncAABCheck->isChecked()); }

void ClTavoPrefs::changeAABFolder()
{
    const QString folder = folderPanel(KEY("LastFolderDirectory"), QStringLiteral("Adressbuch-Ordner wählen"));
    if (folder.isEmpty()) return;
    // cleanPath() tidies the path before it is stored, for example "/home/a//b/" to "/home/a/b".
    // The choice is valid at once, and a later Cancel does not take it back.
    prefSetObject(KEY("AABFolder"), Value(QDir::cleanPath(folder)));
    setFieldString(aabFolderPath, displayPath(QDir::cleanPath(folder)));
}

void ClTavoPrefs::changeSpezialFolder() { chooseFolder(2, KEY("LastFolderDirectory"), loc(QStringLiteral("Spezial-Ordner wählen"))); }

// ---- OK

bool ClTavoPrefs::acceptSettings()
{
    // The general fields are checked first, then the bound ones, and the first refusal ends the
    // check, so the user gets one message at a time. Nothing may be stored in this function, since
    // a later check can still refuse.
    if (!ClPrefPanel::acceptSettings() || !companyFields_->acceptRanges()) return false;
    for (size_t i = 0; i < mwstFields.size(); ++i) {
        QLineEdit* f = mwstFields[i];
        // An unchanged rate passes without a check, so an old value outside the range does not
        // block OK for someone who came to change something else. A changed one is compared in
        // hundredths: 19 % counts as 1900.
        if (f->text() == shownMwst_[i] || vatRateAllowed(fieldHundredths(f))) continue;
        refuseField(f, outOfRangeMessage(f, f->accessibleName(), QStringLiteral("0"), hundredthsText(highestVatRate)));
        return false;
    }
    // Checked only while the fields are open. Two empty entries are equal and pass, which is the
    // normal case when the password is to stay as it is.
    if (passwordField->isEnabled() && passwordField->text() != passwordRepeatField->text()) {
        refuseField(passwordRepeatField, QStringLiteral("|Die beiden Passwörter stimmen nicht überein.|Bitte geben Sie das "
                                                        "neue Passwort zweimal gleich ein."));
        return false;
    }
    return true;
}

void ClTavoPrefs::storePicPixel()
{
    // An untouched field ends here, so neither a write nor the question below happens on an
    // ordinary OK.
    if (picPixelField->text() == shownPicPixel_) return;
    // The stored NoPixelBox goes into the decision, which can leave out the question; asked = 0
    // means there is none. The size is stored before the question appears, so the answer has no
    // influence on it.
    const PicPixelChoice c = picPixelChoice(fieldWhole(picPixelField), settingBool(KEY("NoPixelBox"), false));
    prefSetLong(KEY("PicPixel"), c.stored);
    if (c.asked == 0) return;
    const QString never = loc(QStringLiteral("Don´t show anymore"));
    // The first button is "Don´t show anymore"; only that answer sets NoPixelBox, while OK leaves
    // the question in place for the next change.
    if (askBox(picPixelQuestion(c.asked), never, QString(), QStringLiteral("OK")) == BoxAnswer::First)
        prefSetBool(KEY("NoPixelBox"), true);
}

void ClTavoPrefs::storeSettings()
{
    ClPrefPanel::storeSettings();
    // Writes only the rates whose text has changed, back to index i + 1: an entry of 7 % in the
    // first field becomes 700 in tavo.mwst[1]. The narrowing to int16_t relies on acceptSettings()
    // having refused a changed rate outside the range.
    for (size_t i = 0; i < mwstFields.size(); ++i)
        if (mwstFields[i]->text() != shownMwst_[i]) tavo.mwst[i + 1] = int16_t(fieldHundredths(mwstFields[i]));
    companyFields_->store();
    storePicPixel();
    // zoomToStore() may adjust the entry, so its result goes both to the setting and to
    // tavo.formZoom. That keeps the value in use equal to the stored one.
    if (zoomFaktorField->text() != shownZoom_) {
        const double zoom = zoomToStore(fieldDouble(zoomFaktorField));
        prefSetDouble(KEY("FormZoomFaktor"), zoom);
        tavo.formZoom = zoom;
    }
    // While the password is locked the field is disabled and skipped. An open but unchanged field
    // is skipped too, which leaves the exact milliseconds in secData untouched.
    if (checkPasswordMsField->isEnabled() && checkPasswordMsField->text() != shownMinutes_)
        secData.set(KEY("CheckPasswordMs"), Value::int64(msOfMinutes(fieldWhole(checkPasswordMsField))));
    // Removal goes before a new entry: with the box ticked, a password typed as well is ignored.
    // Without the tick, empty fields leave the current password as it is.
    if (passwordField->isEnabled()) {
        if (removePasswordCheck->isChecked()) changeMasterPassword(modules_, QString());
        else if (!passwordField->text().isEmpty()) changeMasterPassword(modules_, passwordField->text());
    }
    // The panel can outlive this OK, so the typed password is not left in the fields, and the flag
    // is reset so that the next change asks for the password again.
    passwordField->clear();
    passwordRepeatField->clear();
    pwChangeOk = false;
    // The link is this machine's: the server's key, or the clients' one.
    if (syncAABCheck->isChecked() != shownSyncAAB_)
        prefSetBool(settingLong(KEY("ClientServer"), 0) < 2 ? KEY("SyncServerAAB") : KEY("SyncClientAAB"), syncAABCheck->isChecked());
    // Compares with the state at opening, so the setting is written only after a change. This also
    // holds while the box is disabled, as its tick is kept then.
    if (importNewAABPersCheck->isChecked() != shownImportNewAAB_) prefSetBool(KEY("ImportNewAABPers"), importNewAABPersCheck->isChecked());
}
