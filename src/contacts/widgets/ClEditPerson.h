#pragma once
#include "contacts/edit/NameLines.h"
#include "contacts/widgets/ClRecordDialog.h"

#include <QImage>
#include <QPointer>
#include <map>
#include <vector>

class ClMyDatePicker;
class DialogAttachments;
class ClMyImageView;
class ClPerson;
class Persons;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class RichTextField;

// The edit dialog of one person or firm: the record's numbers, bank and
// direct-debit mandate, e-invoice routing, terms, status, reminder, groups,
// protected text, notes and info text, and one of its addresses at a time
// (0 the invoice address, 1 the delivery address, 2 and up the contact
// persons). It edits a working copy; storing checks and writes it (see
// contacts/edit/PersonStoreStep.h). One window per person; several can be open.
class ClEditPerson : public ClRecordDialog {
    Q_OBJECT
public:
    ClEditPerson(Persons& pers, ClPerson* list, QWidget* parent = nullptr);
    ~ClEditPerson() override;

    // ---- Address part
    QComboBox* ansprechpartnerPopup = nullptr;
    QComboBox* titelComboBox = nullptr;
    QCheckBox* firmaCheck = nullptr;
    QCheckBox* syncAbCheck = nullptr;
    QLabel* lieferKdNrTxt = nullptr;
    QLineEdit* lieferKdNrField = nullptr;
    QWidget* nameBox1 = nullptr;
    QLineEdit* firmenname = nullptr;
    QWidget* vorNachBox1 = nullptr;
    QLineEdit* vorname1 = nullptr;
    QLineEdit* nachname1 = nullptr;
    QWidget* nameBox2 = nullptr;
    QLineEdit* zusatz2 = nullptr;
    QWidget* vorNachBox2 = nullptr;
    QLineEdit* vorname2 = nullptr;
    QLineEdit* nachname2 = nullptr;
    QToolButton* switchButton1 = nullptr;
    QToolButton* switchButton2 = nullptr;
    QLineEdit *positionField = nullptr, *abteilungField = nullptr, *strasse = nullptr, *plz = nullptr, *ort = nullptr,
              *land = nullptr, *tel = nullptr, *fax = nullptr, *mobil = nullptr, *privat = nullptr, *email = nullptr,
              *rechEmail = nullptr, *anrede = nullptr, *ihrZeichen = nullptr;
    ClMyDatePicker* birthDate = nullptr;
    ClMyImageView* imageView = nullptr;

    // ---- Record part
    QLineEdit *website = nullptr, *bemerk1 = nullptr, *bemerk2 = nullptr, *ktoInhaber = nullptr, *bankname = nullptr,
              *blz = nullptr, *ktoNrField = nullptr, *mandatIdField = nullptr, *leitwegIdField = nullptr,
              *umstId = nullptr, *eigeneKdNr = nullptr, *kundenNr = nullptr, *rabatt = nullptr,
              *provisionField = nullptr, *shopKdNr = nullptr;
    // The numbers some customers keep with their partners: "TeskLangeNr",
    // "TeskAbusNr" and "KelvBAGNr".
    QWidget* teskBox = nullptr;
    QLabel *langeTxt = nullptr, *ziviBAGTxt = nullptr, *provisionTxt = nullptr;
    QLineEdit *langeNr = nullptr, *abusNr = nullptr, *ziviBAGNr = nullptr;
    RichTextField* textView = nullptr;
    ClMyDatePicker* mandatDate = nullptr;
    ClMyDatePicker* rechnungDate = nullptr;
    QComboBox *lastschriftPopup = nullptr, *xrechPopup = nullptr, *preisPopup = nullptr, *statusPopup = nullptr,
              *zahlartPopup = nullptr, *formatPopup = nullptr, *zusatztextPopup = nullptr;
    QCheckBox *noMwstCheck = nullptr, *rechPerMailCheck = nullptr, *inaktivCheck = nullptr, *remindCheck = nullptr,
              *DateinutzungCheck = nullptr, *DateinutzungJaCheck = nullptr, *DateinutzungNeinCheck = nullptr;
    QPushButton *secretTextButton = nullptr, *gruppeButton = nullptr, *anhangButton = nullptr,
                *saveVoreinstellungButton = nullptr;
    QPushButton *anredeAnpassenButton = nullptr, *zahlartAnpassenButton = nullptr,
                *ansprechpartnerAnpassenButton = nullptr;  // open the pick lists
    QLabel* weekdayTxt = nullptr;
    ClMyDatePicker* remindDate = nullptr;  // with its time

    // ---- State
    int64_t adrIdx = 0;
    bool isVorNachname1 = false, isVorNachname2 = false;
    int64_t faktLink2 = -1;
    bool newEntry() const { return session().newEntry; }
    int64_t dispPos() const { return session().disp_pos; }

    // Opens the person (disp: its row in the list, -1 none; ansprech: the
    // address to show, -1 the first; faktLink: the document it was opened
    // from). Answers true when this dialog was open already, or when a modal
    // run ended with another button than OK.
    bool openPerson(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink, bool modal);
    // Invoicing raised the status or wrote the last invoice while the dialog is open.
    void setPersStatus(int64_t status);
    void setLastBuyDate(uint16_t day);
    Link link() const { return session().record().link(); }
    // Closes without storing (the person is deleted or goes).
    void closeWithoutStoring();

    // ---- Fields
    void readFields();
    int collectData(bool ask) override;
    void getAdrFields();
    void setAdrFields(const Dict& address, bool borrowed);
    QString getAdrName(bool secondLine) const;
    void setAdrName(const Dict& address);

    // ---- Actions
    void changeAdrIdx(int64_t index);
    void newAnsprechpartner();
    void setFirma();
    void syncAb();
    void switchFields1();
    void switchFields2();
    void changeLieferKdNr();
    void dialTel();
    void dialMobil();
    void dialPrivat();
    void sendEmail();
    void callGoogleMaps();
    void callWebsite();
    void openSecretText();
    void createAnrede();
    void setGroup();
    // The attachment list of the person; files dropped on its button become attachments at once.
    void openAnhang();
    DialogAttachments* attachments() const { return attachments_; }
    void changeZahlart();
    // The salutation and payment-method lists, then the pop-ups anew.
    void anredeAnpassen();
    void zahlartAnpassen();
    // The list of the person's addresses; the address shown stays shown unless it went.
    void ansprechpartnerAnpassen();
    void setReminder();
    void changeRemindDate();
    void saveVoreinstellung();

    void cancel() override;

protected:
    RecordStore& sortedStore() override;
    bool openNeighbour(int64_t row, int delta, bool wasNew, bool modal) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildForm();
    QWidget* buildAddressPart();
    QWidget* buildCustomerPart();
    QWidget* buildBankPart();
    void fillRecordFields();
    void readRecordFields();
    void setAnsprechpartnerMenu();
    void setTitleMenu();
    void setZahlartMenu();
    void setFormatMenu();
    void setZusatztextMenu();
    void showGroupTitle();
    void showSecretTitle();
    void showRemindVisibility();
    void setAddressEnabled(bool enabled);
    std::vector<QWidget*> addressControls() const;
    void applyNameLine(int line, const NameLine& n);
    NameLine nameLine(int line) const;
    void pastePicture();

    Persons* pers_;
    QPointer<ClPerson> list_;
    QWidget* addressPart_ = nullptr;
    DialogAttachments* attachments_ = nullptr;
    QImage orgImage_;                      // the picture of the address as shown
    std::map<int64_t, QImage> pictures_;   // pictures the user gave, by address index
};
