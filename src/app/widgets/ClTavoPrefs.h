#pragma once
#include "app/widgets/ClPrefPanel.h"
#include "core/values/Key.h"

#include <array>

class ModuleSet;

// The settings panel with the current company's tabs after the general ones:
// VAT and currencies, defaults for new records and pictures, documents and
// their booking, the own firm and the seller of e-invoices, forms and mail,
// number ranges, the master password with the access rights and the
// employee of this machine, and the company's folders. The currency symbols,
// the main currency, the line distance and the folders are taken at once; the
// rest at OK. The master password is never shown: once the current one was
// given (or while there is none), a new one can be typed twice.
class ClTavoPrefs : public ClPrefPanel {
    Q_OBJECT
public:
    explicit ClTavoPrefs(ModuleSet& modules, QWidget* parent = nullptr);
    ~ClTavoPrefs() override;

    // ---- Change actions of the controls
    void changeCurSym();
    void changeCurHaupt();
    void changeSofortBuchen();
    void changeLineDistance();
    // Asks for the current master password; once given the password area opens.
    void changePasswort();
    void changeAnhangFolder();
    void changePdfFolder();
    void changeSpezialFolder();
    // The address book: the link switches the import of new people on and off.
    void changeSyncAAB();
    void changeAABFolder();

protected:
    void fillControls() override;
    bool acceptSettings() override;
    void storeSettings() override;

private:
    void buildVatPage();
    void buildDefaultsPage();
    void buildDocumentsPage();
    void buildFirmPage();
    void buildFormsPage();
    void buildNumbersPage();
    void buildAccessPage();
    void buildFoldersPage();
    void enablePasswortBox();
    void showDiscountLabels();
    void fillMitarbeiterPopup();
    void redrawLists();
    void chooseFolder(int which, Key remembered, const QString& prompt);
    void showFolders();
    void storePicPixel();

    ModuleSet& modules_;
    std::unique_ptr<PrefBoundFields> companyFields_;
    bool pwChangeOk = false;

    std::array<QLineEdit*, 6> mwstFields{};
    QLineEdit* symEuroField = nullptr;
    QLineEdit* symDMField = nullptr;
    QComboBox* curHauptPopup = nullptr;
    QLineEdit* picPixelField = nullptr;
    QComboBox* buchenPopup = nullptr;
    QCheckBox* debitorBuchungCheck = nullptr;
    QLabel* rabatt1Txt = nullptr;
    QLabel* rabatt2Txt = nullptr;
    QCheckBox* fixLineDistanceCheck = nullptr;
    QLabel* linesZollTxt = nullptr;
    QLineEdit* zoomFaktorField = nullptr;
    QLabel* passwordStateTxt = nullptr;
    QPushButton* changePasswordButton = nullptr;
    QLineEdit* passwordField = nullptr;
    QLineEdit* passwordRepeatField = nullptr;
    QCheckBox* removePasswordCheck = nullptr;
    QLineEdit* checkPasswordMsField = nullptr;
    QComboBox* mitarbeiterPopup = nullptr;
    std::array<QLineEdit*, 3> folderFields{};
    QCheckBox* syncAABCheck = nullptr;
    QCheckBox* importNewAABPersCheck = nullptr;
    QLineEdit* aabFolderPath = nullptr;
    bool shownSyncAAB_ = false, shownImportNewAAB_ = false;

    QString shownPicPixel_, shownZoom_, shownMinutes_;
    std::array<QString, 6> shownMwst_;
};
