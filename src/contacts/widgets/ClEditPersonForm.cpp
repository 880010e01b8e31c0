// The fields of the person dialog and their places.
#include "contacts/list/PersonCells.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/widgets/ClEditPerson.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/RichTextField.h"
#include "core/widgets/TextFields.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Makes a small button that stands next to a field. NoFocus leaves it out of the tab order, and a
// click on it keeps the keyboard focus in the field being edited. It has no parent yet, so the
// caller must put it into a row, which then owns it.
QToolButton* sideButton(const QString& text, const QString& tip)
{
    auto* b = new QToolButton;
    b->setText(text);
    b->setToolTip(tip);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* rowLabel(const QString& text) { return new QLabel(text); }
} // namespace

// Builds the three columns, the info text below them and the template button. The field pointers
// in the header are null until this has run, so filling, reading or connecting them must come
// later. The parts come back without a parent and pass to the dialog when they are added to its
// layouts.
void ClEditPerson::buildForm()
{
    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    addressPart_ = buildAddressPart();
    // The stretch factors 14, 9 and 9 share out the width: in a row 1296 wide, two gaps of 8 leave
    // 1280, which gives about 560, 360 and 360 as long as no column needs more than its share.
    columns->addWidget(addressPart_, 14);
    columns->addWidget(buildCustomerPart(), 9);
    columns->addWidget(buildBankPart(), 9);
    body()->addLayout(columns);

    textView = new RichTextField;
    textView->setMinimumHeight(90);
    auto* info = new QGroupBox(QStringLiteral("Info"));
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(6, 4, 6, 6);
    infoLayout->addWidget(textView);
    // The columns were added without a stretch factor and this box has 1, so when the dialog grows
    // taller the extra height goes to the info text and not to the form rows.
    body()->addWidget(info, 1);

    saveVoreinstellungButton = new QPushButton(QStringLiteral("Als Vorlage sichern"));
    saveVoreinstellungButton->setToolTip(QStringLiteral("Neue Personen mit Alt aus diesen Angaben anlegen"));
    // In a QDialog a push button is auto-default from the start and could be pressed by Return.
    // Saving a template has to be a deliberate click.
    saveVoreinstellungButton->setAutoDefault(false);
    // Index 1 places the button after the first item of the row, so its position depends on what
    // the base dialog has already put there.
    buttonRow()->insertWidget(1, saveVoreinstellungButton);
}

// Creates the fields of the one address shown at a time. They sit in two forms, one beside the
// picture and one below it, and all end up as children of the returned box.
QWidget* ClEditPerson::buildAddressPart()
{
    auto* box = new QGroupBox(QStringLiteral("Adresse"));
    auto* outer = new QVBoxLayout(box);
    outer->setSpacing(4);

    ansprechpartnerPopup = new QComboBox;
    // The width follows from 16 characters and not from the longest entry, so a long name in the
    // list can't widen the whole column.
    ansprechpartnerPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ansprechpartnerPopup->setMinimumContentsLength(16);
    lieferKdNrTxt = new QLabel(QStringLiteral("Kunden-Nr.:"));
    lieferKdNrTxt->setToolTip(QStringLiteral("Adresse eines anderen Kunden verwenden"));
    lieferKdNrField = formField();
    lieferKdNrField->setMaximumWidth(90);
    ansprechpartnerAnpassenButton = new QPushButton(QStringLiteral("…"));
    ansprechpartnerAnpassenButton->setToolTip(QStringLiteral("Ansprechpartner bearbeiten"));
    // The numbers pair with the widgets by position, here 1 for the pop-up and 0 for the other
    // three. A widget added to such a row needs its number at the same place in the second list.
    outer->addWidget(formRow({ansprechpartnerPopup, ansprechpartnerAnpassenButton, lieferKdNrTxt, lieferKdNrField}, {1, 0, 0, 0}));

    titelComboBox = new QComboBox;
    titelComboBox->setEditable(true);
    // An editable combo box would otherwise add typed text to its list on Return. With NoInsert a
    // title typed by hand stays in the edit line and the list keeps its entries.
    titelComboBox->setInsertPolicy(QComboBox::NoInsert);
    titelComboBox->setMinimumContentsLength(8);
    firmaCheck = new QCheckBox(QStringLiteral("Firma"));
    syncAbCheck = new QCheckBox(QStringLiteral("Adressbuch"));
    syncAbCheck->setToolTip(addressBookLink().available()
                                ? QStringLiteral("Diese Adresse mit dem Adressbuch abgleichen")
                                : QStringLiteral("Der Abgleich mit einem Adressbuch ist noch nicht eingebaut"));
    // Availability is asked once, while the form is built, for both the tooltip and the enabled
    // state. If it changes while the dialog exists, neither follows by itself. The tooltip tells
    // the user why the box is disabled.
    syncAbCheck->setEnabled(addressBookLink().available());

    auto* top = new QHBoxLayout;
    auto* fieldsWidget = new QWidget;
    QFormLayout* f = formLayout(fieldsWidget);
    f->setContentsMargins(0, 0, 0, 0);
    anredeAnpassenButton = new QPushButton(QStringLiteral("…"));
    anredeAnpassenButton->setToolTip(QStringLiteral("Anreden anpassen"));
    f->addRow(QStringLiteral("Titel:"), formRow({titelComboBox, anredeAnpassenButton, firmaCheck, syncAbCheck}, {1, 0, 0, 0}));

    // Each name line as one text or as first and last name.
    firmenname = formField();
    nameBox1 = formRow({firmenname}, {1});
    vorname1 = formField();
    vorname1->setPlaceholderText(QStringLiteral("Vorname"));
    nachname1 = formField();
    nachname1->setPlaceholderText(QStringLiteral("Nachname"));
    vorNachBox1 = formRow({vorname1, nachname1}, {1, 1});
    switchButton1 = sideButton(QStringLiteral("⇄"), QStringLiteral("Vor- und Nachname getrennt oder in einer Zeile"));
    // Both forms of the name line share one row with the same number. A hidden widget takes no
    // room in a layout, so with one box hidden the other fills the row and the switch button stays
    // at the right edge. The row for the second line works the same way.
    f->addRow(QStringLiteral("Name:"), formRow({nameBox1, vorNachBox1, switchButton1}, {1, 1, 0}));
    zusatz2 = formField();
    nameBox2 = formRow({zusatz2}, {1});
    vorname2 = formField();
    vorname2->setPlaceholderText(QStringLiteral("Vorname"));
    nachname2 = formField();
    nachname2->setPlaceholderText(QStringLiteral("Nachname"));
    vorNachBox2 = formRow({vorname2, nachname2}, {1, 1});
    switchButton2 = sideButton(QStringLiteral("⇄"), QStringLiteral("Vor- und Nachname getrennt oder in einer Zeile"));
    f->addRow(QStringLiteral("Zusatz:"), formRow({nameBox2, vorNachBox2, switchButton2}, {1, 1, 0}));

    positionField = formField();
    abteilungField = formField();
    f->addRow(QStringLiteral("Position:"), positionField);
    f->addRow(QStringLiteral("Abteilung:"), abteilungField);
    top->addWidget(fieldsWidget, 1);

    imageView = new ClMyImageView;
    // The fixed size keeps the form steady whatever picture is set, large, small or none.
    imageView->setFixedSize(96, 96);
    imageView->setFrameShape(QFrame::StyledPanel);
    // No word wrap: a wrapped label makes the height of the fields depend on their width (and the scroll area scroll).
    imageView->setAlignment(Qt::AlignCenter);
    imageView->setToolTip(QStringLiteral("Bild hierher ziehen, mit Strg+V einsetzen oder über das Kontextmenü laden"));
    top->addWidget(imageView, 0, Qt::AlignTop);
    outer->addLayout(top);

    // A form of its own, because the picture should narrow only the fields beside it. From the
    // street down the rows use the full width of the column.
    auto* restWidget = new QWidget;
    QFormLayout* r = formLayout(restWidget);
    r->setContentsMargins(0, 0, 0, 0);
    strasse = formField();
    r->addRow(QStringLiteral("Straße:"), strasse);
    plz = formField();
    plz->setMaximumWidth(70);
    ort = formField();
    auto* mapButton = sideButton(QStringLiteral("Karte"), QStringLiteral("Adresse auf der Karte zeigen"));
    connect(mapButton, &QToolButton::clicked, this, [this] { callGoogleMaps(); });
    r->addRow(QStringLiteral("PLZ/Ort:"), formRow({plz, ort, mapButton}, {0, 1, 0}));
    land = formField();
    r->addRow(QStringLiteral("Land:"), land);
    tel = formField();
    mobil = formField();
    privat = formField();
    fax = formField();
    // Makes a dial button for one number. The method to call comes in as a member pointer, and the
    // inner lambda copies it, because the parameter is gone by the time the button is clicked. The
    // object name tells the otherwise equal buttons apart, since no member points to them.
    auto dialButton = [this](void (ClEditPerson::*dial)(), const char* name) {
        QToolButton* b = sideButton(QStringLiteral("Wählen"), QStringLiteral("Nummer wählen"));
        b->setObjectName(QString::fromLatin1(name));
        // Asked once, while the form is built, so a later change of the telephone setting doesn't
        // reach buttons that already exist.
        b->setEnabled(ClPerson::dialsTelephone());  // only where a router dials
        connect(b, &QToolButton::clicked, this, [this, dial] { (this->*dial)(); });
        return b;
    };
    r->addRow(QStringLiteral("Telefon:"), formRow({tel, dialButton(&ClEditPerson::dialTel, "dialTelButton"),
                                                    rowLabel(QStringLiteral("Mobil:")), mobil,
                                                    dialButton(&ClEditPerson::dialMobil, "dialMobilButton")},
                                                   {1, 0, 0, 1, 0}));
    r->addRow(QStringLiteral("Privat:"), formRow({privat, dialButton(&ClEditPerson::dialPrivat, "dialPrivatButton"),
                                                   rowLabel(QStringLiteral("Fax:")), fax},
                                                  {1, 0, 0, 1}));
    email = formField();
    auto* mailButton = sideButton(QStringLiteral("Mail"), QStringLiteral("E-Mail schreiben"));
    connect(mailButton, &QToolButton::clicked, this, [this] { sendEmail(); });
    r->addRow(QStringLiteral("E-Mail:"), formRow({email, mailButton}, {1, 0}));
    rechEmail = formField();
    r->addRow(QStringLiteral("Rechn.-E-Mail:"), rechEmail);
    anrede = formField();
    auto* anredeButton = sideButton(QStringLiteral("Erzeugen"), QStringLiteral("Briefanrede aus Titel und Namen erzeugen"));
    connect(anredeButton, &QToolButton::clicked, this, [this] { createAnrede(); });
    r->addRow(QStringLiteral("Anrede:"), formRow({anrede, anredeButton}, {1, 0}));
    ihrZeichen = formField();
    birthDate = new ClMyDatePicker;
    setFieldKind(birthDate, FieldKind::Date, QStringLiteral("Geburtstag"));
    r->addRow(QStringLiteral("Ihr Zeichen:"), formRow({ihrZeichen, rowLabel(QStringLiteral("Geburtstag:")), birthDate}, {1, 0, 0}));
    outer->addWidget(restWidget);
    // Takes up the spare height below the fields, so the rows stay together at the top when a
    // neighbouring column is taller.
    outer->addStretch(1);
    return box;
}

// Creates the customer fields. Price level and status get their fixed entries here, while
// zahlartPopup, formatPopup and zusatztextPopup stay empty and must be filled before a value can
// be selected in them.
QWidget* ClEditPerson::buildCustomerPart()
{
    auto* box = new QGroupBox(QStringLiteral("Kunde"));
    QFormLayout* f = formLayout(box);
    kundenNr = formField();
    eigeneKdNr = formField();
    umstId = formField();
    f->addRow(QStringLiteral("Kunden-Nr.:"), kundenNr);
    f->addRow(QStringLiteral("Eigene Kd.-Nr.:"), eigeneKdNr);
    f->addRow(QStringLiteral("USt-IdNr.:"), umstId);
    website = formField();
    auto* webButton = sideButton(QStringLiteral("Öffnen"), QStringLiteral("Website im Browser öffnen"));
    connect(webButton, &QToolButton::clicked, this, [this] { callWebsite(); });
    f->addRow(QStringLiteral("Website:"), formRow({website, webButton}, {1, 0}));
    rabatt = numberField(70, FieldKind::Percent, QStringLiteral("Rabatt %"));
    provisionField = numberField(70, FieldKind::Percent, QStringLiteral("Provision %"));
    // The label is kept in a member instead of being built inside the row, so that it can be shown
    // or hidden together with its field.
    provisionTxt = rowLabel(QStringLiteral("Provision %:"));
    f->addRow(QStringLiteral("Rabatt %:"), formRow({rabatt, provisionTxt, provisionField}, {0, 0, 0}));

    preisPopup = new QComboBox;
    // The value of an entry is its item data and not its row. The cast to qlonglong gives the
    // QVariant the same type on each platform, whereas int64_t is long on some and long long on
    // others.
    preisPopup->addItem(QStringLiteral("Keine feste Preisstufe"), QVariant::fromValue(qlonglong(0)));
    for (int i = 1; i <= 5; ++i) preisPopup->addItem(QStringLiteral("VK %1").arg(i), QVariant::fromValue(qlonglong(i)));
    f->addRow(QStringLiteral("Preisstufe:"), preisPopup);
    statusPopup = new QComboBox;
    // Row and value differ here: the list starts at -2, so status 0 is in row 2 and status 8 in
    // row 10. Select with findData and read currentData; a status used as an index would hit an
    // entry two rows off.
    for (int64_t status = -2; status <= 8; ++status) {
        const QString text = rechStatusText(status);
        // A status without a text still gets a readable entry, so the list has no blank row. The
        // item data keeps it distinct even if several statuses had no text.
        statusPopup->addItem(text.isEmpty() ? QStringLiteral("Ohne Status") : text, QVariant::fromValue(qlonglong(status)));
    }
    f->addRow(QStringLiteral("Status:"), statusPopup);
    zahlartPopup = new QComboBox;
    zahlartPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zahlartPopup->setMinimumContentsLength(14);
    zahlartAnpassenButton = new QPushButton(QStringLiteral("…"));
    zahlartAnpassenButton->setToolTip(QStringLiteral("Zahlarten anpassen"));
    f->addRow(QStringLiteral("Zahlart:"), formRow({zahlartPopup, zahlartAnpassenButton}, {1, 0}));
    formatPopup = new QComboBox;
    formatPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    formatPopup->setMinimumContentsLength(14);
    f->addRow(QStringLiteral("Formular:"), formatPopup);
    zusatztextPopup = new QComboBox;
    zusatztextPopup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zusatztextPopup->setMinimumContentsLength(14);
    f->addRow(QStringLiteral("Zusatztext:"), zusatztextPopup);
    rechnungDate = new ClMyDatePicker;
    setFieldKind(rechnungDate, FieldKind::Date, QStringLiteral("Letzte Rechnung"));
    f->addRow(QStringLiteral("Letzte Rechnung:"), formRow({rechnungDate}, {0}));

    remindCheck = new QCheckBox;
    remindCheck->setToolTip(QStringLiteral("An diese Person erinnern"));
    remindDate = new ClMyDatePicker;
    remindDate->setWithTime(true);
    setFieldKind(remindDate, FieldKind::DateTime, QStringLiteral("Erinnerung"));
    weekdayTxt = new QLabel;
    // The label is created empty; the minimum width reserves its place in the row before it has a
    // text.
    weekdayTxt->setMinimumWidth(24);
    remindDate->weekdayTxt = weekdayTxt;
    f->addRow(QStringLiteral("Erinnerung:"), formRow({remindCheck, remindDate, weekdayTxt}, {0, 0, 1}));

    noMwstCheck = new QCheckBox(QStringLiteral("Ohne MwSt."));
    rechPerMailCheck = new QCheckBox(QStringLiteral("Rechnung per E-Mail"));
    inaktivCheck = new QCheckBox(QStringLiteral("Inaktiv"));
    // The empty label keeps the check boxes in the field column. addRow with the widget alone
    // would let them span both columns and start at the left edge.
    f->addRow(QString(), formRow({noMwstCheck, inaktivCheck}));
    f->addRow(QString(), rechPerMailCheck);

    gruppeButton = new QPushButton;
    gruppeButton->setToolTip(QStringLiteral("Gruppen und Projekte der Person einstellen"));
    anhangButton = new QPushButton;
    anhangButton->setToolTip(QStringLiteral("Die Anhänge der Person (Dateien hierher ziehen)"));
    // The record is handed over as a function and not as a reference, so each call gets the record
    // the session holds at that moment. The button has to exist before this line because it is
    // passed in.
    attachments_ = new DialogAttachments(anhangButton, AttachmentKind::Person, QStringLiteral("Personen-Anhänge verwalten"),
                                         [this]() -> RecordEdit& { return session().record(); }, this);
    secretTextButton = new QPushButton;
    secretTextButton->setToolTip(QStringLiteral("Mit dem Master-Passwort geschützter Text"));
    for (QPushButton* b : {gruppeButton, anhangButton, secretTextButton}) b->setAutoDefault(false);
    f->addRow(QStringLiteral("Gruppen:"), gruppeButton);
    // The row takes the drop view from attachments_ and not anhangButton itself, so attachments_
    // must be created before this row.
    f->addRow(QString(), formRow({attachments_->dropView(), secretTextButton}, {1, 1}));
    return box;
}

QWidget* ClEditPerson::buildBankPart()
{
    auto* box = new QGroupBox(QStringLiteral("Bank und E-Rechnung"));
    QFormLayout* f = formLayout(box);
    ktoInhaber = formField();
    bankname = formField();
    // Plain text fields and not number fields: BIC and IBAN contain letters, and a number field
    // could lose leading zeros of an account number.
    blz = formField();
    ktoNrField = formField();
    mandatIdField = formField();
    mandatDate = new ClMyDatePicker;
    setFieldKind(mandatDate, FieldKind::Date, QStringLiteral("Mandat vom"));
    f->addRow(QStringLiteral("Kontoinhaber:"), ktoInhaber);
    f->addRow(QStringLiteral("Bank:"), bankname);
    f->addRow(QStringLiteral("BLZ/BIC:"), blz);
    f->addRow(QStringLiteral("Konto/IBAN:"), ktoNrField);
    f->addRow(QStringLiteral("Mandats-Ref.:"), mandatIdField);
    f->addRow(QStringLiteral("Mandat vom:"), formRow({mandatDate}, {0}));
    lastschriftPopup = new QComboBox;
    // The item data here are plain ints that happen to equal the rows 0 to 2. Keep the numbers
    // with their meanings when entries are added or reordered.
    lastschriftPopup->addItem(QStringLiteral("Keine Lastschrift"), 0);
    lastschriftPopup->addItem(QStringLiteral("Bankeinzug"), 1);
    lastschriftPopup->addItem(QStringLiteral("Abbuchung"), 2);
    f->addRow(QStringLiteral("Lastschrift:"), lastschriftPopup);
    xrechPopup = new QComboBox;
    // 0 leaves the choice to the settings, which is not the same as 1, which switches the
    // e-invoice off for this person whatever the settings say.
    xrechPopup->addItem(QStringLiteral("Wie in den Einstellungen"), 0);
    xrechPopup->addItem(QStringLiteral("Ohne E-Rechnung"), 1);
    xrechPopup->addItem(QStringLiteral("PDF und XRechnung"), 2);
    xrechPopup->addItem(QStringLiteral("Nur XRechnung"), 3);
    f->addRow(QStringLiteral("E-Rechnung:"), xrechPopup);
    leitwegIdField = formField();
    f->addRow(QStringLiteral("Leitweg-ID:"), leitwegIdField);
    shopKdNr = formField();
    f->addRow(QStringLiteral("Shop-Kd.-Nr.:"), shopKdNr);

    // Separate boxes, because a person who was never asked differs from one who refused. Nothing
    // in this method links the three, so setting one doesn't clear another here.
    DateinutzungCheck = new QCheckBox(QStringLiteral("gefragt"));
    DateinutzungJaCheck = new QCheckBox(QStringLiteral("erlaubt"));
    DateinutzungNeinCheck = new QCheckBox(QStringLiteral("abgelehnt"));
    DateinutzungCheck->setToolTip(QStringLiteral("Nach der Erlaubnis zur Nutzung der Daten gefragt"));
    f->addRow(QStringLiteral("Datennutzung:"), formRow({DateinutzungCheck, DateinutzungJaCheck, DateinutzungNeinCheck}));

    // The numbers some customers keep with their own partners.
    teskBox = new QWidget;
    auto* tesk = new QHBoxLayout(teskBox);
    // Without its own margins the box lines up with the plain fields in the rows above and below.
    tesk->setContentsMargins(0, 0, 0, 0);
    tesk->setSpacing(4);
    langeNr = numberField(70, FieldKind::Integer, QStringLiteral("Lange-Nr."));
    ziviBAGTxt = rowLabel(QStringLiteral("BAG-Nr.:"));
    ziviBAGNr = numberField(70, FieldKind::Integer, QStringLiteral("BAG-Nr."));
    tesk->addWidget(langeNr);
    tesk->addWidget(ziviBAGTxt);
    tesk->addWidget(ziviBAGNr);
    tesk->addStretch(1);
    // The row label lies outside teskBox, so hiding the box doesn't hide the label. It is kept in
    // langeTxt so that both can be switched together; ziviBAGTxt lies inside the box and goes with
    // it.
    langeTxt = rowLabel(QStringLiteral("Lange-Nr.:"));
    f->addRow(langeTxt, teskBox);
    // A text field, unlike the two integer fields above, and in a row of its own that showing or
    // hiding teskBox doesn't touch.
    abusNr = formField();
    f->addRow(QStringLiteral("Abus-Nr.:"), abusNr);

    bemerk1 = formField();
    bemerk2 = formField();
    f->addRow(QStringLiteral("Bemerkung 1:"), bemerk1);
    f->addRow(QStringLiteral("Bemerkung 2:"), bemerk2);
    return box;
}
