#pragma once
#include "contacts/widgets/ClRecordDialog.h"
#include "core/widgets/TextFields.h"

#include <QImage>
#include <QPointer>
#include <array>
#include <optional>

class Articles;
class ClArtikel;
class ClMyImageView;
class DialogAttachments;
class Persons;
class QCheckBox;
class ClMyDatePicker;
class QComboBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class RichTextField;

// The edit dialog of one article: number, name, type and position, the info
// texts, the five sale price levels gross and net with their thresholds, VAT,
// currency and the margin of the level last touched, the supplier entries
// with their purchase rows, stock, units, measures, the print attributes,
// picture, reminder, remark and the large text. It edits a working copy;
// storing checks and writes it (articles/edit/ArticleStoreStep.h). One window
// per article; several can be open.
class ClEditArtikel : public ClRecordDialog {
    Q_OBJECT
public:
    ClEditArtikel(Articles& arts, Persons& pers, ClArtikel* list, QWidget* parent = nullptr);
    ~ClEditArtikel() override;

    // ---- Outlets
    QLineEdit *posField = nullptr, *nrField = nullptr, *bezeichField = nullptr;
    QComboBox* typePopup = nullptr;
    QComboBox* infotextPopup = nullptr;
    RichTextField* textView = nullptr;
    std::array<QLineEdit*, 5> bruttotab{}, nettotab{};
    std::array<QLineEdit*, 5> anz_but{};  // slot 0 is not used
    QComboBox *currencyPopup = nullptr, *mwstPopup = nullptr;
    QCheckBox *saveNettoCheck = nullptr, *noRabattCheck = nullptr;
    QLineEdit* preiseinheitField = nullptr;
    QLabel* spanneTxt = nullptr;
    QLineEdit *spanneEuroField = nullptr, *spanneProzField = nullptr;
    QPushButton* kundenPreisButton = nullptr;
    QComboBox *aktLieferantPopup = nullptr, *lieferant1Popup = nullptr;
    QLineEdit* searchwordField = nullptr;
    QLineEdit *bestellNrField = nullptr, *liefPEField = nullptr, *liefMBMField = nullptr, *liefFaktorField = nullptr;
    QCheckBox* ekSaveBruttoCheck = nullptr;
    QTableWidget* liefPreisTV = nullptr;
    QPushButton *addPreisButton = nullptr, *removePreisButton = nullptr, *dorfeltWebsiteButton = nullptr;
    QComboBox *einheitCombo = nullptr, *liefEinheitCombo = nullptr;
    QLineEdit *bestandField = nullptr, *sollField = nullptr, *auftragField = nullptr, *bestelltField = nullptr,
              *verkauftField = nullptr;
    QLineEdit *gewichtField = nullptr, *hoeheField = nullptr, *breiteField = nullptr, *tiefeField = nullptr;
    QLineEdit *eanField = nullptr, *lagerortField = nullptr;
    QCheckBox* inaktivCheck = nullptr;
    std::array<QCheckBox*, 8> holtvanChecks{};
    QLineEdit *autorField = nullptr, *auflageField = nullptr, *vgBildField = nullptr, *vgWortField = nullptr;
    QLabel* vgWortLabel = nullptr;
    QLineEdit* remarkField = nullptr;
    RichTextField* kravennView = nullptr;
    QTabWidget* textTabs = nullptr;  // the info texts and the large text
    QCheckBox* remindCheck = nullptr;
    ClMyDatePicker* remindDate = nullptr;  // with its time
    ClMyImageView* imageView = nullptr;
    QPushButton* saveVoreinstellungButton = nullptr;
    QPushButton *gruppeButton = nullptr, *bundleButton = nullptr, *anhangButton = nullptr;
    QComboBox* websitePopup = nullptr;
    QWidget *mwstBox = nullptr, *preisBox = nullptr, *lieferantBox = nullptr, *massBox = nullptr, *lagerBox = nullptr,
            *holtvanBox = nullptr, *kelvattBox = nullptr;

    // ---- State
    int64_t aktInfotextLink = 0;
    int64_t akt_vk = 0;
    std::array<int64_t, 5> brutto{}, last_netto{};
    bool newEntry() const { return session().newEntry; }
    Link link() const { return session().record().link(); }

    // Opens the article (disp: its row in the list, -1 none). False when it
    // does not open (its supplier index names no entry); a modal run answers
    // whether it ended with OK.
    bool openArtikelStd(const Dict& article, int64_t disp, bool newEntry, bool modal);
    void closeWithoutStoring();

    // ---- Fields
    void readFields();
    int collectData(bool ask) override;
    void setPreisBox();
    void set_spanne();
    void setLieferantenBox();
    void getLieferantenBox();

    // ---- Actions
    void changeType();
    void changeInfotext(int64_t link);
    void newInfotext();
    void changeBrutto(int level);
    void changeNetto(int level);
    void changeStaffelMenge(int level);
    void changeMwstsatz(int slot);
    void changeSaveVKNetto();
    void changeSpanneEuro();
    void changeSpanneProz();
    void changeLieferantNr();
    void changeAktLieferant(int64_t index);
    void newLieferant();
    void deleteLieferant();
    void redrawLiefPopup();
    void changeSaveEkBrutto();
    void changeLiefPE();
    void changeLiefFaktor();
    void callDorfeltWebsite();
    void addPreis();
    void removePreis();
    void setReminder();
    void saveVoreinstellung();
    void changeArtikelgruppe();
    void changeBundle();
    // The attachment list of the article; files dropped on its button become attachments at once.
    void openAnhang();
    DialogAttachments* attachments() const { return attachments_; }
    void changeKundenPreis();
    void changeEinheit(QComboBox* box);
    void EditInfotextList();
    void callWebsite(int64_t index);
    void websiteAnpassen();

    void cancel() override;

protected:
    RecordStore& sortedStore() override;
    bool openNeighbour(int64_t row, int delta, bool wasNew, bool modal) override;

private:
    void buildForm();
    QWidget* buildHeadPart();
    QWidget* buildPricePart();
    QWidget* buildSupplierPart();
    QWidget* buildStockPart();
    QWidget* buildPrintPart();
    void fillFields();
    void setInfotextMenu();
    void setEinheitMenu();
    void setWebsiteMenu();
    void showGroupTitle();
    void showBundleTitle();
    void setTypeVisibility();
    void reloadPurchaseTable();
    // A typed cell of the purchase table that is no number: said, and edited again.
    void refusePurchaseCell(int row, int column, FieldKind kind, const QString& text);
    // The text view into the info text shown, when the user changed it.
    void takeInfotext();
    void setSupplierEntryMenu();
    int rate() const;
    int64_t purchaseForLevel(int level) const;

    Articles* arts_;
    Persons* pers_;
    QPointer<ClArtikel> list_;
    DialogAttachments* attachments_ = nullptr;
    QImage orgImage_;
    bool placeholder_ = false;
    bool filling_ = false;
};
