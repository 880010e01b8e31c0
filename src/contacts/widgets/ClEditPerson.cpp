/*
 * Edits one person in a dialog that shows two things at once: the record as a whole and one of its
 * addresses, chosen by adrIdx. openPerson() begins an edit on the store and fills the fields from
 * aktDic(); readFields() takes changed fields back, and collectData() hands the result to
 * storePerson(). Fields are marked as shown after a fill, so that only what the user changes later
 * is taken. Before adrIdx moves, getAdrFields() has to read the address on screen, or its edits
 * are lost. Pictures given by the user wait in pictures_, by address index, until the person is
 * stored.
 */
#include "contacts/widgets/ClEditPerson.h"

#include "contacts/edit/EditAddresses.h"
#include "contacts/edit/MapSearch.h"
#include "contacts/edit/PersonStoreStep.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonMenus.h"
#include "contacts/list/PersonActions.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/neighbours/Dialer.h"
#include "contacts/neighbours/PersonDialogs.h"
#include "contacts/neighbours/PersonListServices.h"
#include "contacts/store/PersonRemove.h"
#include "contacts/store/SecretText.h"
#include "contacts/store/Persons.h"
#include "contacts/widgets/ClAnredeBox.h"
#include "contacts/widgets/ClAnsprechpartnerBox.h"
#include "contacts/widgets/ClPerson.h"
#include "contacts/widgets/ClPersonGroupBox.h"
#include "contacts/widgets/ClSecretTextBox.h"
#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/FormParts.h"
#include "contacts/widgets/PersonPickLists.h"
#include "contacts/widgets/RichTextField.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/company/MasterPassword.h"
#include "core/messages/MessageBoxes.h"
#include "core/neighbours/FormServices.h"
#include "core/settings/RecordImages.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/OpenWebsite.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "core/widgets/MoneyFields.h"
#include "core/widgets/TextFields.h"
#include "core/widgets/UiState.h"
#include "framework/store/Groups.h"
#include "framework/store/Link.h"
#include "framework/store/WorkingKeys.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClMyImageView.h"
#include "framework/widgets/DialogAttachments.h"
#include "platform/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {
constexpr int personPictureKind = 1;
// The address menu ends with these items after the addresses.
constexpr int64_t separatorTag = -1, newContactTag = -2;
constexpr int addressMenuTail = 2;

// Built once on first use, so weekday names come out in German whatever the system's language is.
const QLocale& german()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

// QDate and QLocale both count Monday as 1, so the number needs no shift; an invalid date gives
// day 0 and with it an empty name.
QString shortWeekday(const QDate& d) { return german().dayName(d.dayOfWeek(), QLocale::ShortFormat); }

// A missing entry, or one that is not a date, shows as the 1904 epoch day, the same day the
// invoice date field shows for day number 0.
void showDay(ClMyDatePicker* picker, const Dict& d, Key k)
{
    const Value* v = d.find(k);
    picker->setDate(v && v->isDate() ? qdateOfDayNumber(dayNumberOfDate(v->toDate())) : epochDate1904());
}

// Entries below first stay, so a menu can keep a fixed head; the rest is removed from the end and
// built anew, with the tag as item data. With first 2 and five entries, indexes 4, 3 and 2 go
// while 0 and 1 remain.
void fillMenu(QComboBox* popup, const std::vector<RecordMenuItem>& items, int first)
{
    while (popup->count() > first) popup->removeItem(popup->count() - 1);
    for (const RecordMenuItem& i : items) {
        popup->addItem(i.title, QVariant::fromValue(qlonglong(i.tag)));
        if (i.color) popup->setItemData(popup->count() - 1, *i.color, Qt::ForegroundRole);
    }
}

} // namespace

// The connections need the widgets, so buildForm() runs first. Check boxes are connected by
// clicked and popups by activated, which setChecked() and setCurrentIndex() do not emit, so
// filling the form from code does not run these handlers.
ClEditPerson::ClEditPerson(Persons& pers, ClPerson* list, QWidget* parent) : ClRecordDialog(parent), pers_(&pers), list_(list)
{
    setModulName(QStringLiteral("EditPerson"));
    session().nameKey = QStringLiteral("Nr");
    buildForm();

    // The item's tag decides: 0 or more is an address index, newContactTag adds a contact. The
    // separator ends in the last branch, where rebuilding the menu selects the current address
    // again.
    connect(ansprechpartnerPopup, &QComboBox::activated, this, [this](int index) {
        const int64_t tag = ansprechpartnerPopup->itemData(index).toLongLong();
        if (tag == newContactTag) newAnsprechpartner();
        else if (tag >= 0) changeAdrIdx(tag);
        else setAnsprechpartnerMenu();
    });
    connect(firmaCheck, &QCheckBox::clicked, this, [this] { setFirma(); });
    connect(syncAbCheck, &QCheckBox::clicked, this, [this] { syncAb(); });
    connect(switchButton1, &QToolButton::clicked, this, [this] { switchFields1(); });
    connect(switchButton2, &QToolButton::clicked, this, [this] { switchFields2(); });
    connect(lieferKdNrField, &QLineEdit::editingFinished, this, [this] {
        // Only a typed number puts another address on screen: leaving the field keeps what was typed there.
        if (!lieferKdNrField->isModified()) return;
        // Pressing Return and then leaving the field can emit the signal twice; with the flag
        // cleared, only the first one loads the address again.
        lieferKdNrField->setModified(false);
        changeLieferKdNr();
    });
    connect(zahlartPopup, &QComboBox::activated, this, [this] { changeZahlart(); });
    connect(anredeAnpassenButton, &QPushButton::clicked, this, [this] { anredeAnpassen(); });
    connect(zahlartAnpassenButton, &QPushButton::clicked, this, [this] { zahlartAnpassen(); });
    connect(ansprechpartnerAnpassenButton, &QPushButton::clicked, this, [this] { ansprechpartnerAnpassen(); });
    connect(gruppeButton, &QPushButton::clicked, this, [this] { setGroup(); });
    connect(secretTextButton, &QPushButton::clicked, this, [this] { openSecretText(); });
    connect(remindCheck, &QCheckBox::clicked, this, [this] { setReminder(); });
    // This signal also comes when code sets the date, which is why fillRecordFields() and
    // setReminder() block it.
    connect(remindDate, &ClMyDatePicker::dateTimeChanged, this, [this] { changeRemindDate(); });
    connect(saveVoreinstellungButton, &QPushButton::clicked, this, [this] { saveVoreinstellung(); });
    // Lets eventFilter() see the paste key while the picture has the focus.
    imageView->installEventFilter(this);
    connect(imageView, &ClMyImageView::imageChanged, this, [this] {
        if (imageView->image().isNull()) imageView->setText(QStringLiteral("Bild hierher\nziehen"));
    });
    // Fits a screen of 1366 x 768 with its panel; smaller, the fields scroll.
    resize(1340, 690);
    setMinimumSize(480, 320);
}

ClEditPerson::~ClEditPerson() = default;

// ---- Opening

bool ClEditPerson::openPerson(const Dict& person, int64_t disp, bool isNew, int64_t ansprech, int64_t faktLink,
                              bool modal)
{
    // The dialog holds one edit at a time, so a second call only brings the open window to the
    // front. True tells the caller that no edit was started or, when modal, that the dialog ended
    // without OK; a non-modal call that gets as far as openDialog() returns false.
    if (dialogIsOpen()) {
        makeKeyAndOrderFront();
        errBox(loc(QStringLiteral("Please, close the open dialoque first")));
        return true;
    }
    RecordEdit& edit = session().record();
    // Only the Link is used from the person passed in; what is shown comes from the edit begun
    // here.
    if (!edit.begin(pers_->store(), dicLong(person, KEY("Link")))) return true;
    Dict record = edit.target().toDict();
    dicSetLong(record, KEY("OpenDialog"), 1);  // the sync leaves it alone meanwhile
    faktLink2 = faktLink;
    session().disp_pos = disp;
    session().newEntry = isNew;
    const int64_t rows = list_ ? int64_t(list_->disp().size()) : 0;
    // A row with another one below it offers Next: with 10 rows these are 0 to 8. The last row, or
    // a disp of -1, leaves it to isNew.
    session().showNextButton = disp >= 0 && disp < rows - 1 ? true : isNew;
    sortLater = false;
    // The map is keyed by address index alone, so pictures left from another person would turn up
    // on this one's addresses.
    pictures_.clear();

    const Dict& w = aktDic();
    // An index outside the address list, such as the -1 that openNeighbour() passes, opens the
    // first address.
    adrIdx = ansprech >= 0 && ansprech < persAdrCount(w) ? ansprech : 0;
    setAnsprechpartnerMenu();
    setTitleMenu();
    // Filled before changeLieferKdNr(), which reads the number from this field and not from the
    // record.
    lieferKdNrField->setText(persAdrString(w, KEY("PersAltKdNr"), adrIdx));
    changeLieferKdNr();

    const QString name = persAdrName1Disp(w, adrIdx).trimmed();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Personendaten") : fmt(QStringLiteral("Personendaten (%@)"), name));
    const Value* created = w.find(KEY("CreateTime"));
    const Value* changed = w.find(KEY("ChangeTime"));
    createTimeTxt()->setText(fmt(QStringLiteral("Erstellt: %@ Geändert: %@"),
                               dateText(created && created->isDate() ? std::optional<Date>(created->toDate()) : std::nullopt, 1),
                               dateText(changed && changed->isDate() ? std::optional<Date>(changed->toDate()) : std::nullopt, 1)));
    fillRecordFields();
    // From here on a field stores only what the user changes in it.
    markShownWithin(this);
    // A form scrolled down for an earlier person starts at the top again.
    if (bodyScrollArea()) bodyScrollArea()->ensureVisible(0, 0);
    (isVorNachname1 ? vorname1 : firmenname)->setFocus();
    const int exit = openDialog(0, modal);
    return modal && exit != ExitOk;
}

// Shows what belongs to the person as a whole, under the same keys that readRecordFields() writes;
// a field added here needs its counterpart there. It does not mark the fields as shown, since
// openPerson() does so for the whole dialog afterwards.
void ClEditPerson::fillRecordFields()
{
    const Dict& w = aktDic();
    setFieldString(website, dicString(w, KEY("Url")));
    setFieldString(bemerk1, dicString(w, KEY("Bemerk1")));
    setFieldString(bemerk2, dicString(w, KEY("Bemerk2")));
    textView->setRichText(dicAttributedString(w, KEY("Info")));
    setFieldString(ktoInhaber, dicString(w, KEY("Inhaber")));
    setFieldString(bankname, dicString(w, KEY("Bank")));
    setFieldString(blz, dicString(w, KEY("BLZ")));
    setFieldString(ktoNrField, dicString(w, KEY("Konto")));
    setFieldString(mandatIdField, dicString(w, KEY("MandatId")));
    showDay(mandatDate, w, KEY("MandatDatum"));
    selectTag(xrechPopup, dicLong(w, KEY("XRechnung")));
    setFieldString(leitwegIdField, dicString(w, KEY("LeitwegID")));
    setFieldString(umstId, dicString(w, KEY("UmstId")));
    setFieldString(eigeneKdNr, dicString(w, KEY("EigKdNr")));
    setFieldString(kundenNr, dicString(w, KEY("Nr")));
    inaktivCheck->setChecked(dicBool(w, KEY("Inaktiv")));
    noMwstCheck->setChecked(dicBool(w, KEY("NoMwst")));
    rechPerMailCheck->setChecked(dicBool(w, KEY("RechPerMail")));
    selectTag(preisPopup, dicLong(w, KEY("Fixpreis")));
    // The discount is a whole number of hundredths, so 250 means 2.5, while the commission below
    // is kept as a double.
    setFieldHundredths(rabatt, dicLong(w, KEY("RabattProz")));
    setFieldDouble(provisionField, dicDouble(w, KEY("ProvisionProz")));
    setZahlartMenu();
    setFormatMenu();
    setZusatztextMenu();
    selectTag(statusPopup, dicLong(w, KEY("RechStatus")));
    selectTag(lastschriftPopup, dicLong(w, KEY("Einzugsart")));
    const int64_t lastBuy = dicLong(w, KEY("LastBuy"));
    // LastBuy is a day number. Zero, a negative number or one that dayNumberFits() rejects shows
    // the epoch day instead.
    rechnungDate->setDate(dayNumberFits(lastBuy) && lastBuy > 0 ? qdateOfDayNumber(lastBuy) : epochDate1904());
    setFieldString(shopKdNr, dicString(w, KEY("ShopKdNr")));
    setFieldLong(langeNr, dicLong(w, KEY("TeskLangeNr")));
    setFieldString(abusNr, dicString(w, KEY("TeskAbusNr")));
    setFieldLong(ziviBAGNr, dicLong(w, KEY("KelvBAGNr")));
    DateinutzungCheck->setChecked(dicBool(w, KEY("Dateinutzung")));
    DateinutzungJaCheck->setChecked(dicBool(w, KEY("DateinutzJa")));
    DateinutzungNeinCheck->setChecked(dicBool(w, KEY("DateinutzNein")));
    showGroupTitle();
    attachments_->showCount();
    {
        // Without the blocker, setting the date would run changeRemindDate() and put this
        // station's number into a record that was merely opened.
        const QSignalBlocker block(remindDate);
        const Value* remind = w.find(KEY("RemindTime"));
        remindCheck->setChecked(remind && remind->isDate());
        if (remind && remind->isDate()) {
            remindDate->setDateTime(dateTimeOfDate(remind->toDate()));
            weekdayTxt->setText(shortWeekday(remindDate->date()));
        } else {
            remindDate->setDate(QDate());
        }
    }
    showRemindVisibility();
    showSecretTitle();
}

// Gives each address its index as tag and ends with the separator and the item for a new contact.
// It also takes back a choice that could not be followed, because it selects the entry of adrIdx
// again.
void ClEditPerson::setAnsprechpartnerMenu()
{
    const QSignalBlocker block(ansprechpartnerPopup);
    ansprechpartnerPopup->clear();
    const QStringList titles = addressMenuTitles(*pers_, aktDic());
    for (int i = 0; i < titles.size(); ++i) ansprechpartnerPopup->addItem(titles[i], QVariant::fromValue(qlonglong(i)));
    ansprechpartnerPopup->addItem(QStringLiteral("------------------------"), QVariant::fromValue(qlonglong(separatorTag)));
    ansprechpartnerPopup->addItem(QStringLiteral("Neuer Ansprechpartner"), QVariant::fromValue(qlonglong(newContactTag)));
    // Kept within the addresses, so that neither the separator nor the last item appears as the
    // current one: with three titles, an adrIdx of 5 selects index 2.
    ansprechpartnerPopup->setCurrentIndex(int(std::clamp<int64_t>(adrIdx, 0, titles.size() - 1)));
    static_assert(addressMenuTail == 2);
}

// clear() would lose the title on show, so it is kept and put back after the rebuild. Entries
// marked as deleted or without a name are left out.
void ClEditPerson::setTitleMenu()
{
    const QSignalBlocker block(titelComboBox);
    const QString shown = titelComboBox->currentText();
    titelComboBox->clear();
    for (const Value& v : pers_->anredeArray())
        if (v.isDict() && !dicBool(v.toDict(), KEY("Deleted")))
            if (const QString name = dicString(v.toDict(), KEY("Name")); !name.isEmpty()) titelComboBox->addItem(name);
    titelComboBox->setCurrentText(shown);
}

void ClEditPerson::setZahlartMenu()
{
    // The choice comes from the record and not from the popup, so the record has to be up to date
    // before this runs; changeZahlart() sees to that.
    const Link chosen = dicLong(aktDic(), KEY("ZahlartLink"));
    fillMenu(zahlartPopup, zahlartMenuItems(*pers_, chosen), 0);
    selectTag(zahlartPopup, chosen, chosen == 0 ? QStringLiteral("Keine Zahlart") : QString());
}

void ClEditPerson::setFormatMenu()
{
    // The fixed item with tag 0 is added on the first fill only; fillMenu() starts at index 1 and
    // so leaves it in place.
    if (formatPopup->count() == 0) formatPopup->addItem(QStringLiteral("Kein Formular"), QVariant::fromValue(qlonglong(0)));
    fillMenu(formatPopup, formatMenuItems(formServices().formularFormatArray(), dicLong(aktDic(), KEY("FormatLink"))), 1);
    // A layout the form services do not list (yet) stays the person's.
    selectTag(formatPopup, dicLong(aktDic(), KEY("FormatLink")), QStringLiteral("Formular nicht verfügbar"));
}

void ClEditPerson::setZusatztextMenu()
{
    // The item for no text and the separator take indexes 0 and 1, which is why fillMenu() below
    // starts at 2.
    if (zusatztextPopup->count() == 0) {
        zusatztextPopup->addItem(QStringLiteral("Kein Zusatztext"), QVariant::fromValue(qlonglong(0)));
        zusatztextPopup->insertSeparator(1);
    }
    std::vector<RecordMenuItem> items;
    RecordMenuRules rules;
    rules.titleKey = KEY("Name");
    rules.linkToMark = dicLong(aktDic(), KEY("ZZusatztextLink"));
    const Array texts = personListServices().additionalTexts();
    for (int i = 0; i < texts.size(); ++i)
        if (std::optional<RecordMenuItem> item = recordMenuItem(texts.at(i), i, rules)) items.push_back(*item);
    fillMenu(zusatztextPopup, items, 2);
    selectTag(zusatztextPopup, dicLong(aktDic(), KEY("ZZusatztextLink")), QStringLiteral("Zusatztext nicht verfügbar"));
}

// Both a missing set and a set that yields no names show as no group.
void ClEditPerson::showGroupTitle()
{
    const Value* set = aktDic().find(KEY("GroupIdxSet"));
    const QString names = set && set->isIndexSet()
        ? linkedNamesText(Value(pers_->groupArray()), set->toIndexSet(), 0, 32).text()
        : QString();
    gruppeButton->setText(names.isEmpty() ? QStringLiteral("Keine Gruppe") : names);
}

// The check mark appears for either form of the text: a SecretText entry, or one that
// hasProtectedSecretText() finds.
void ClEditPerson::showSecretTitle()
{
    const bool has = !dicAttributedString(aktDic(), KEY("SecretText")).isEmpty() || hasProtectedSecretText(aktDic());
    secretTextButton->setText(has ? QStringLiteral("Geschützter Text ✔") : QStringLiteral("Geschützter Text"));
}

void ClEditPerson::showRemindVisibility()
{
    remindDate->setVisible(remindCheck->isChecked());
    weekdayTxt->setVisible(remindCheck->isChecked());
}

// ---- Addresses

std::vector<QWidget*> ClEditPerson::addressControls() const
{
    // The list decides both what setAddressEnabled() greys out and what setAdrFields() marks as
    // shown, so a new address field belongs here as well as in setAdrFields() and getAdrFields().
    // lieferKdNrField stays out on purpose: while an address is borrowed, the user must still be
    // able to change or clear the number.
    return {titelComboBox, firmaCheck, syncAbCheck, firmenname, vorname1, nachname1, zusatz2, vorname2, nachname2,
            switchButton1, switchButton2, positionField, abteilungField, strasse, plz, ort, land, tel, fax, mobil,
            privat, email, rechEmail, anrede, ihrZeichen, birthDate, imageView};
}

void ClEditPerson::setAddressEnabled(bool enabled)
{
    for (QWidget* w : addressControls()) w->setEnabled(enabled);
    // Has to follow the loop, which enables this box without asking whether an address book is
    // available.
    syncAbCheck->setEnabled(enabled && addressBookLink().available());
    // The birthday's text goes grey with the other fields.
    QPalette p = birthDate->palette();
    p.setColor(QPalette::Text, palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    birthDate->setPalette(p);
}

// Shows the address at adrIdx, or the one borrowed by the number in the field. The field is read
// rather than the record, so a typed number takes effect before it is stored.
void ClEditPerson::changeLieferKdNr()
{
    bool borrowed = false;
    const Dict shown = shownAddress(*pers_, aktDic(), adrIdx, lieferKdNrField->text().trimmed(), &borrowed);
    setAdrFields(shown, borrowed);
}

void ClEditPerson::setAdrFields(const Dict& a, bool borrowed)
{
    titelComboBox->setCurrentText(dicString(a, KEY("Titel")));
    firmaCheck->setChecked(dicBool(a, KEY("IsFirma")));
    syncAbCheck->setChecked(dicBool(a, KEY("PersSyncAB")));
    // The first address cannot borrow, so the number and its label appear from index 1 on.
    lieferKdNrTxt->setVisible(adrIdx >= 1);
    lieferKdNrField->setVisible(adrIdx >= 1);
    // Needs firmaCheck set already, because it reads the box and not the dictionary to split the
    // name lines.
    setAdrName(a);
    setFieldString(positionField, dicString(a, KEY("Position")));
    setFieldString(abteilungField, dicString(a, KEY("Abteilung")));
    setFieldString(strasse, dicString(a, KEY("Strasse")));
    setFieldString(plz, dicString(a, KEY("PLZ")));
    setFieldString(ort, dicString(a, KEY("Ort")));
    setFieldString(land, dicString(a, KEY("Land")));
    setFieldString(tel, dicString(a, KEY("Telefon")));
    setFieldString(fax, dicString(a, KEY("Fax")));
    setFieldString(mobil, dicString(a, KEY("Mobil")));
    setFieldString(privat, dicString(a, KEY("Privat")));
    setFieldString(email, dicString(a, KEY("E-Mail")));
    setFieldString(rechEmail, dicString(a, KEY("RechE-Mail")));
    setFieldString(anrede, dicString(a, KEY("Anrede")));
    setFieldString(ihrZeichen, dicString(a, KEY("IhrZeichen")));
    showDay(birthDate, a, KEY("Geburtstag"));
    // The picture is read from a copy: a picture loaded from its file is no edit.
    Dict copy = a.deepCopy();
    // A borrowed address is shown without a picture.
    const QImage picture = borrowed ? QImage() : recordImage(copy, personPictureKind, dicLong(aktDic(), KEY("Link")), adrIdx);
    const auto given = pictures_.find(adrIdx);
    // A picture given during this edit goes before the stored one. orgImage_ keeps what is on
    // show, and getAdrFields() compares against it to tell whether the user gave another.
    orgImage_ = given != pictures_.end() && !borrowed ? given->second : picture;
    {
        // This picture does not come from the user, so imageChanged stays silent; the prompt for
        // an empty picture is therefore set by hand below.
        const QSignalBlocker block(imageView);
        imageView->setImage(orgImage_);
    }
    if (orgImage_.isNull()) imageView->setText(QStringLiteral("Bild hierher\nziehen"));
    // A borrowed address is locked, as its fields would not be stored here; the first address
    // stays open to edits in any case.
    setAddressEnabled(!borrowed || adrIdx < 1);
    // What the address shows now is the record's (the number it may borrow by is the user's).
    for (QWidget* w : addressControls()) markShown(w);
}

// Reads all three fields of a line, hidden ones included; split tells which of them are on show.
NameLine ClEditPerson::nameLine(int line) const
{
    NameLine n;
    n.split = line == 1 ? isVorNachname1 : isVorNachname2;
    n.single = (line == 1 ? firmenname : zusatz2)->text();
    n.first = (line == 1 ? vorname1 : vorname2)->text();
    n.last = (line == 1 ? nachname1 : nachname2)->text();
    return n;
}

void ClEditPerson::applyNameLine(int line, const NameLine& n)
{
    (line == 1 ? isVorNachname1 : isVorNachname2) = n.split;
    (line == 1 ? nameBox1 : nameBox2)->setVisible(!n.split);
    (line == 1 ? vorNachBox1 : vorNachBox2)->setVisible(n.split);
    (line == 1 ? firmenname : zusatz2)->setText(n.single);
    (line == 1 ? vorname1 : vorname2)->setText(n.first);
    (line == 1 ? nachname1 : nachname2)->setText(n.last);
}

QString ClEditPerson::getAdrName(bool secondLine) const { return storedNameLine(nameLine(secondLine ? 2 : 1)); }

// How a line is split depends on its text, on the firm box and on whether it is the second line,
// which the last argument says.
void ClEditPerson::setAdrName(const Dict& a)
{
    const bool firm = firmaCheck->isChecked();
    const QString n1 = dicString(a, KEY("Name1")), n2 = dicString(a, KEY("Name2"));
    applyNameLine(1, nameLineOf(n1, nameLineSplit(n1, firm, false)));
    applyNameLine(2, nameLineOf(n2, nameLineSplit(n2, firm, true)));
}

// Only the fields change here; the record gets the line when getAdrFields() reads it.
void ClEditPerson::switchFields1() { applyNameLine(1, switchedNameLine(nameLine(1))); }
void ClEditPerson::switchFields2() { applyNameLine(2, switchedNameLine(nameLine(2))); }

void ClEditPerson::setFirma()
{
    Dict& w = aktDic();
    if (uiState().optionKey) {
        // Alt swaps the stored lines.
        const QString n1 = persAdrName1(w, adrIdx), n2 = persAdrName2(w, adrIdx);
        persAdrSetString(w, adrIdx, KEY("Name1"), n2);
        persAdrSetString(w, adrIdx, KEY("Name2"), n1);
    } else {
        // The typed lines go into the record first, because setAdrName() below fills the fields
        // from there and would otherwise drop them.
        persAdrSetString(w, adrIdx, KEY("Name1"), getAdrName(false));
        persAdrSetString(w, adrIdx, KEY("Name2"), getAdrName(true));
    }
    setAdrName(persAdr(w, adrIdx).value_or(Dict()));
}

// Takes the address on screen into the record at adrIdx, so it has to run while adrIdx still names
// that address. Without an address at that index it does nothing.
void ClEditPerson::getAdrFields()
{
    Dict& w = aktDic();
    std::optional<Dict> found = persAdr(w, adrIdx);
    if (!found) return;
    Dict a = *found;
    // Comes before the return below, so that a number just typed is kept although the other fields
    // are skipped. The first address is left out, as it cannot borrow.
    if (adrIdx > 0 && fieldEdited(lieferKdNrField)) storeText(a, KEY("PersAltKdNr"), lieferKdNrField->text().trimmed());
    // A borrowed address keeps nothing but the number it is borrowed by.
    if (!lieferKdNrField->text().trimmed().isEmpty() && adrIdx > 0) return;
    takeText(a, KEY("Titel"), titelComboBox);
    // A name line is put together from three fields, so an edit in any one of them stores the
    // whole line.
    const auto lineEdited = [](std::initializer_list<const QWidget*> fields) {
        return std::any_of(fields.begin(), fields.end(), [](const QWidget* f) { return fieldEdited(f); });
    };
    if (lineEdited({firmenname, vorname1, nachname1})) storeText(a, KEY("Name1"), getAdrName(false));
    if (lineEdited({zusatz2, vorname2, nachname2})) storeText(a, KEY("Name2"), getAdrName(true));
    // Each field stands beside the key that setAdrFields() fills it from; the two places have to
    // agree.
    const struct {
        QLineEdit* field;
        const char* key;
    } texts[] = {{positionField, "Position"}, {abteilungField, "Abteilung"}, {strasse, "Strasse"},
                 {plz, "PLZ"},                {ort, "Ort"},                 {land, "Land"},
                 {tel, "Telefon"},            {fax, "Fax"},                 {mobil, "Mobil"},
                 {privat, "Privat"},          {email, "E-Mail"},            {rechEmail, "RechE-Mail"},
                 {ihrZeichen, "IhrZeichen"},  {anrede, "Anrede"}};
    for (const auto& t : texts) takeText(a, Key(t.key), t.field);

    // A picture the user gave, scaled as records keep it; its file is written once the person is stored.
    const QImage shown = imageView->image();
    // An untouched picture equals orgImage_ and is not scaled and stored again.
    if (!(shown == orgImage_)) {
        const QImage scaled = ClMyImageView::scaledForRecord(shown);
        if (scaled.isNull()) a.remove(KEY("Image"));
        else a.set(KEY("Image"), Value(imageData(scaled)));
        // A removed picture is noted as a null image, so that coming back to this address shows it
        // as gone instead of loading the stored one.
        pictures_[adrIdx] = scaled;
        // From now on this is the picture to compare with, so a second read without a new picture
        // changes nothing.
        orgImage_ = shown;
    }
    takeDay(a, KEY("Geburtstag"), birthDate);
    takeBool(a, KEY("IsFirma"), firmaCheck);
    takeBool(a, KEY("PersSyncAB"), syncAbCheck);
    // A '<' in a stored line shows that it holds first and last name. The user is told when this
    // is the first line of a firm or the second line of a person. It is only a notice: the fields
    // above have been taken already.
    if (syncAbCheck->isChecked()) {
        if (firmaCheck->isChecked() && dicString(a, KEY("Name1")).contains(QLatin1Char('<')))
            errBox(QStringLiteral("Datensätze, die als Firma markiert sind und bei denen in der 1. Namenszeile Vor- und Nachnamen stehen, werden mit der 2. Namenszeile getauscht, wenn im Adressbuch eine Änderung erfolgt!"));
        else if (!firmaCheck->isChecked() && dicString(a, KEY("Name2")).contains(QLatin1Char('<')))
            errBox(QStringLiteral("Datensätze, die nicht als Firma markiert sind und bei denen in der 2. Namenszeile Vor- und Nachnamen stehen, werden mit der 1. Namenszeile getauscht, wenn im Adressbuch eine Änderung erfolgt!"));
    }
}

// Reads the address on screen, moves adrIdx and shows the new address, in that order. An index
// outside the list leaves adrIdx alone, though the fields have been read by then.
void ClEditPerson::changeAdrIdx(int64_t index)
{
    // The address on show is read first: a field it cannot read keeps it on show.
    if (!acceptFields(addressPart_)) {
        // The popup already shows the user's pick, so it is set back to the address that stays.
        setAnsprechpartnerMenu();
        return;
    }
    getAdrFields();
    if (index < 0 || index >= persAdrCount(aktDic())) return;
    adrIdx = index;
    lieferKdNrField->setText(persAdrString(aktDic(), KEY("PersAltKdNr"), adrIdx));
    // changeLieferKdNr() does not mark this field, as it is not among addressControls(). Unmarked,
    // the number filled in here could pass for the user's edit.
    markShown(lieferKdNrField);
    changeLieferKdNr();
    setAnsprechpartnerMenu();
}

void ClEditPerson::newAnsprechpartner()
{
    if (!acceptFields(addressPart_)) {
        setAnsprechpartnerMenu();
        return;
    }
    getAdrFields();
    // The new address is part of the record at once and its index becomes adrIdx; the old address
    // had to be read before, while adrIdx still named it.
    adrIdx = appendContactPerson(aktDic());
    lieferKdNrField->clear();
    markShown(lieferKdNrField);
    changeLieferKdNr();
    setAnsprechpartnerMenu();
    (isVorNachname1 ? vorname1 : firmenname)->setFocus();
}

void ClEditPerson::pastePicture()
{
    const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    // The picture view is disabled for a borrowed address, so nothing is pasted there. Pasted data
    // takes the same way as dropped data.
    if (data && imageView->isEnabled()) imageView->takeDropped(data);
}

bool ClEditPerson::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imageView && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
        pastePicture();
        // Ends the key press here, so that the view does not handle it as well.
        return true;
    }
    return ClDialog::eventFilter(watched, event);
}

// ---- Record part

void ClEditPerson::readFields()
{
    getAdrFields();
    readRecordFields();
}

// The counterpart of fillRecordFields(): a field that the user left alone keeps its entry as it
// is. Groups and the protected text are missing because setGroup() and openSecretText() work on
// the record directly.
void ClEditPerson::readRecordFields()
{
    Dict& w = aktDic();
    takeText(w, KEY("Url"), website);
    takeText(w, KEY("Bemerk1"), bemerk1);
    takeText(w, KEY("Bemerk2"), bemerk2);
    takeRichText(w, KEY("Info"), textView);
    takeText(w, KEY("Inhaber"), ktoInhaber);
    takeText(w, KEY("Bank"), bankname);
    takeText(w, KEY("BLZ"), blz);
    takeText(w, KEY("Konto"), ktoNrField);
    takeText(w, KEY("MandatId"), mandatIdField);
    takeDay(w, KEY("MandatDatum"), mandatDate);
    takeTag(w, KEY("XRechnung"), xrechPopup);
    takeText(w, KEY("LeitwegID"), leitwegIdField);
    takeText(w, KEY("UmstId"), umstId);
    takeText(w, KEY("EigKdNr"), eigeneKdNr);
    takeNumberText(w, KEY("Nr"), kundenNr);
    takeBool(w, KEY("Inaktiv"), inaktivCheck);
    takeBool(w, KEY("NoMwst"), noMwstCheck);
    takeBool(w, KEY("RechPerMail"), rechPerMailCheck);
    takeTag(w, KEY("Fixpreis"), preisPopup);
    takeHundredths(w, KEY("RabattProz"), rabatt);
    takeDouble(w, KEY("ProvisionProz"), provisionField);
    takeTag(w, KEY("ZahlartLink"), zahlartPopup);
    takeTag(w, KEY("FormatLink"), formatPopup);
    takeTag(w, KEY("ZZusatztextLink"), zusatztextPopup);
    takeTag(w, KEY("RechStatus"), statusPopup);
    // Box and date share one entry: fillRecordFields() checks the box when RemindTime is a date.
    takeRemindTime(w, KEY("RemindTime"), remindCheck, remindDate);
    takeDayNumber(w, KEY("LastBuy"), rechnungDate);
    takeTag(w, KEY("Einzugsart"), lastschriftPopup);
    takePlainText(w, KEY("ShopKdNr"), shopKdNr);
    takeLong(w, KEY("TeskLangeNr"), langeNr);
    takePlainText(w, KEY("TeskAbusNr"), abusNr);
    takeLong(w, KEY("KelvBAGNr"), ziviBAGNr);
    takeBool(w, KEY("Dateinutzung"), DateinutzungCheck);
    takeBool(w, KEY("DateinutzJa"), DateinutzungJaCheck);
    takeBool(w, KEY("DateinutzNein"), DateinutzungNeinCheck);
}

// Changes record and popup together and marks the popup as shown, so the next readFields() does
// not take the new status for the user's edit.
void ClEditPerson::setPersStatus(int64_t status)
{
    dicSetLong(aktDic(), KEY("RechStatus"), status);
    selectTag(statusPopup, status);
    markShown(statusPopup);
}

// Keeps record and field in step as setPersStatus() does. Day 0 shows as the epoch day, as it does
// when the person is opened.
void ClEditPerson::setLastBuyDate(uint16_t day)
{
    dicSetLong(aktDic(), KEY("LastBuy"), day);
    rechnungDate->setDate(day > 0 ? qdateOfDayNumber(day) : epochDate1904());
    markShown(rechnungDate);
}

// ---- Actions

void ClEditPerson::syncAb()
{
    // The click has turned the box already: on is the new state, and !on puts back the old one
    // when access is refused.
    const bool on = syncAbCheck->isChecked();
    if (!addressBookLink().accessGranted(QStringLiteral("möchte eine Person im Adressbuch speichern"))) {
        syncAbCheck->setChecked(!on);
        return;
    }
    Dict& w = aktDic();
    // With Alt the click only links the address through the picker, and the setting stays as it
    // was.
    if (uiState().optionKey) {
        syncAbCheck->setChecked(!on);
        addressBookLink().linkWithPicker(w, adrIdx);
        return;
    }
    persAdrSetBool(w, adrIdx, KEY("PersSyncAB"), on);
    // The question comes only when the box was switched on and the address has no address book id
    // yet. Any answer but the first leaves the linking undone here.
    if (on && !persAdrABID(w, adrIdx)
        && askBox(QStringLiteral("|Mit vorhandenem Adressbuch-Datensatz verknüpfen oder neuen Datensatz im Adressbuch anlegen?"),
                  QStringLiteral("Verknüpfen"), QString(), QStringLiteral("Neu anlegen"))
            == BoxAnswer::First)
        addressBookLink().linkWithPicker(w, adrIdx);
}

// All three dial methods pass the names from the fields, so a name typed but not yet stored goes
// along.
void ClEditPerson::dialTel() { dialer().openDialPhone(getAdrName(false), getAdrName(true), tel->text()); }
void ClEditPerson::dialMobil() { dialer().openDialPhone(getAdrName(false), getAdrName(true), mobil->text()); }
void ClEditPerson::dialPrivat() { dialer().openDialPhone(getAdrName(false), getAdrName(true), privat->text()); }

void ClEditPerson::sendEmail()
{
    const std::optional<QUrl> url = personMailUrl(email->text());
    if (!url) {
        errBox(QStringLiteral("||E-Mail-Adresse ist nicht eingetragen"));
        return;
    }
    workspace().open(*url);
}

void ClEditPerson::callGoogleMaps()
{
    // The country alone is not enough for a search, but any one of street, town and postcode is.
    if (strasse->text().trimmed().isEmpty() && ort->text().trimmed().isEmpty() && plz->text().trimmed().isEmpty()) {
        errBox(QStringLiteral("||Adresse ist nicht eingetragen"));
        return;
    }
    const std::optional<QUrl> url = mapSearchUrl(strasse->text(), ort->text(), plz->text(), land->text());
    if (!url) {
        errBox(QStringLiteral("||Der Kartendienst der Einstellungen („MapServiceHost“) ist keine http- oder https-Adresse."));
        return;
    }
    workspace().open(*url);
}

void ClEditPerson::callWebsite() { openWebsite(website->text()); }

void ClEditPerson::openSecretText()
{
    // When the password check fails, the box is skipped; the button's title is set again in either
    // case.
    if (checkPassword(false)) {
        ClSecretTextBox box(this);
        box.openSecretTextBox(aktDic());
    }
    showSecretTitle();
}

void ClEditPerson::createAnrede()
{
    Dict& w = aktDic();
    // createAnredeText() works on the record, so the typed name lines go there first. The title
    // may not be stored yet and is passed as text.
    persAdrSetString(w, adrIdx, KEY("Name1"), getAdrName(false));
    persAdrSetString(w, adrIdx, KEY("Name2"), getAdrName(true));
    createAnredeText(*pers_, w, adrIdx, titelComboBox->currentText());
    setFieldString(anrede, persAdrAnrede(w, adrIdx));
}

void ClEditPerson::openAnhang() { attachments_->open(); }

void ClEditPerson::setGroup()
{
    // The list's group box is used when there is one. Otherwise own holds a box made for this
    // call, which is destroyed when the method returns.
    std::unique_ptr<ClPersonGroupBox> own;
    ClPersonGroupBox* box = list_ ? list_->groupBox() : nullptr;
    if (!box) {
        own = std::make_unique<ClPersonGroupBox>(*pers_);
        own->awakeFromNib();
        box = own.get();
    }
    Dict& w = aktDic();
    // The list's box may still carry an earlier selection, so it is cleared before this person's
    // groups are set.
    box->clearAllActive(pers_->groupArray());
    if (const Value* set = w.find(KEY("GroupIdxSet")); set && set->isIndexSet()) box->setIndexSet(set->toIndexSet(), false);
    box->useMixedState(false);
    box->setWindowTitle(QStringLiteral("Gruppen/Projekte einstellen"));
    // Any result but 0 leaves the person's groups as they were.
    if (box->openPersGroupBox(true) != 0) return;
    const IndexSet chosen = box->getIndexSet(false);
    // No group is stored as a missing entry, not as an empty set.
    if (chosen.isEmpty()) w.remove(KEY("GroupIdxSet"));
    else w.set(KEY("GroupIdxSet"), Value(chosen));
    w.remove(KEY("GroupSortWords"));
    showGroupTitle();
}

// Stored at once instead of waiting for readRecordFields(), because setZahlartMenu() takes the
// choice from the record. Otherwise zahlartAnpassen() would bring back the earlier one.
void ClEditPerson::changeZahlart() { storeLong(aktDic(), KEY("ZahlartLink"), tagOf(zahlartPopup)); }

void ClEditPerson::anredeAnpassen()
{
    anredeBox().openAnredeBox();
    setTitleMenu();
}

void ClEditPerson::zahlartAnpassen()
{
    zahlartBox().openZahlartBox();
    setZahlartMenu();
    // The popup was just set from the record, which is no edit by the user.
    markShown(zahlartPopup);
}

void ClEditPerson::ansprechpartnerAnpassen()
{
    if (!acceptFields(addressPart_)) return;
    getAdrFields();
    Array addresses = dicArray(aktDic(), KEY("PersAdrArray"));
    // Fetched before the box opens, because adrIdx may name another row afterwards.
    const std::optional<Dict> shown = persAdr(aktDic(), adrIdx);
    if (ansprechpartnerBox().openAnsprechpartnerBox(addresses) == 0) {
        // Rows went or moved: the shown address is found again by itself, else the invoice address shows.
        adrIdx = 0;
        // If the second of three addresses was on show and has moved to the end, adrIdx goes from
        // 1 to 2.
        for (int i = 0; shown && i < addresses.size(); ++i)
            if (addresses.at(i).isDict() && addresses.at(i).toDict().sameAs(*shown)) adrIdx = i;
    }
    lieferKdNrField->setText(persAdrString(aktDic(), KEY("PersAltKdNr"), adrIdx));
    markShown(lieferKdNrField);
    changeLieferKdNr();
    setAnsprechpartnerMenu();
}

void ClEditPerson::setReminder()
{
    if (remindCheck->isChecked()) {
        // A reminder just switched on starts today at midnight by the program clock. The blocker
        // keeps changeRemindDate() from running, so the weekday is set here.
        const QSignalBlocker block(remindDate);
        remindDate->setDateTime(QDateTime(programClock().now().date(), QTime(0, 0)));
        weekdayTxt->setText(shortWeekday(remindDate->date()));
    }
    showRemindVisibility();
}

void ClEditPerson::changeRemindDate()
{
    weekdayTxt->setText(shortWeekday(remindDate->date()));
    // The reminder comes up on the machine where it was set.
    storeLong(aktDic(), KEY("RemindClientNo"), ownStation());
}

void ClEditPerson::saveVoreinstellung()
{
    // The template is made from the record, so the fields have to be read into it first; one that
    // is not accepted stops the saving.
    if (!acceptFields()) return;
    readFields();
    // Stripping a deep copy leaves the person in the dialog untouched.
    Dict templ = aktDic().deepCopy();
    stripNewRecordCopy(templ);
    // The protected text stays with its person; new persons do not inherit it.
    templ.remove(KEY("SecretText"));
    pers_->personenDic().set(KEY("PersonenDefault"), Value(templ));
    // The template is set directly in personenDic(), so the list is marked as changed by hand.
    pers_->store().setListChanged(true);
}

// ---- Storing and closing

int ClEditPerson::collectData(bool ask)
{
    // The method returns 0 when the edit is settled and -1 when there is no record or the storing
    // was refused.
    if (!session().record().hasRecord()) return -1;
    readFields();
    PersonStoreRequest r;
    r.ask = ask;
    r.adrIdx = adrIdx;
    r.borrowedAddress = !lieferKdNrField->text().trimmed().isEmpty();
    r.faktLink = faktLink2;
    r.pictures = pictures_;
    switch (storePerson(*pers_, session().record(), r)) {
    case PersonStoreResult::Stored:
        sortLater = true;
        pictures_.clear();
        // Matters to cancel(), which would otherwise remove a person that is already stored.
        session().newEntry = false;  // stored: from now on it is a person of the list
        return 0;
    // Nothing was stored, so newEntry keeps its value and cancel() still removes a new person.
    case PersonStoreResult::Unchanged:
    case PersonStoreResult::Discarded: return 0;
    case PersonStoreResult::Refused: break;
    }
    // Only a refusal gets here; the window comes to the front with the fields as the user left
    // them.
    makeKeyAndOrderFront();
    return -1;
}

RecordStore& ClEditPerson::sortedStore() { return pers_->store(); }

void ClEditPerson::cancel()
{
    // Flag and record are fetched before ClDialog::cancel() ends the dialog, as they decide about
    // the removal after it.
    const bool removeNew = session().newEntry;
    const Value target = session().record().target();
    ClDialog::cancel();
    if (removeNew && target.isDict()) {
        // A new person that was never stored goes again, with its files.
        Dict p = target.toDict();
        removePerson(*pers_, p, false);
        if (list_) list_->calcDisp(0);
    }
}

void ClEditPerson::closeWithoutStoring()
{
    if (!dialogIsOpen()) return;
    // Unlike cancel(), this leaves a new person in place: the flag is cleared and the base method
    // is called directly, past the removal.
    session().newEntry = false;
    ClDialog::cancel();
}

// Moves the dialog on to another person; row is already the target, and delta counts only when the
// person before was new. False means that no other person was opened in this dialog.
bool ClEditPerson::openNeighbour(int64_t row, int delta, bool wasNew, bool modal)
{
    if (!list_) return false;
    if (wasNew) {
        // Next on a new person starts another one.
        if (delta < 0) return false;
        std::optional<Dict> p = list_->makeNewPerson();
        if (!p) return false;
        // The new person is passed without a row, so openPerson() takes showNextButton from isNew
        // and Next stays on offer.
        openPerson(*p, -1, true, -1, -1, modal);
        return true;
    }
    if (row < 0 || row >= int64_t(list_->disp().size())) return false;
    // Marks the row even when the person turns out to be open in a window of its own.
    list_->markRow(int(row), false);
    const Dict p = list_->state().recordAt(int(row));
    if (personDialogs().isOpen(p)) {
        personDialogs().open(p, row, false, -1, -1, false);  // its own window comes to the front
        return false;
    }
    openPerson(p, row, false, -1, -1, modal);
    return true;
}
