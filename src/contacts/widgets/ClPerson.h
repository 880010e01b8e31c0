#pragma once
#include "contacts/list/PersonCells.h"
#include "contacts/list/PersonDisplay.h"
#include "framework/widgets/ClBase.h"

#include <QPointer>
#include <memory>
#include <optional>

class ClPersonGroupBox;
class Persons;
class QCheckBox;
class QMenu;

// The person list window: the persons of the company with their columns,
// filters, search, sort and info line, and the commands of the list. Its own
// controls carry object names ("showInaktiveBut", "mitarbeiterMenu").
class ClPerson : public ClBase {
    Q_OBJECT
public:
    explicit ClPerson(Persons& pers, QWidget* parent = nullptr);
    ~ClPerson() override;

    Persons& persons() const { return *pers_; }

    // The check box, the shown filter items and the columns as the settings have them.
    void setToolbarFilterColumns();
    // Sorts the persons by a column (none: the header's) and shows them again.
    void sortData(const QString& key, bool ascending);

    // Each time the window opens: the group preset of the settings ("PersGroupPreset").
    Q_INVOKABLE void prepareOpen();
    // At a company start: the window opens on the due reminders when there are any.
    Q_INVOKABLE void openDueReminders();

    // ---- Clicks and commands
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override { editEntry(); }
    void deleteEntry() override;
    void duplizieren() override;
    void print() override;
    // A dialler is in place (the dialling dialog provides it).
    static bool dialsTelephone();
    // A sales history is in place (the documents provide it); without it its commands are disabled.
    static bool showsSalesHistory();
    void openNewEditPerson(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink,
                           bool modal);
    void copy();
    void showInaktive(bool on);
    void calcGewinn();
    void sendEmail();
    void callHomepage();
    void callTel();
    void callMobil();
    void calcIBAN();
    void setInaktiv();
    void artikelHistory();
    void setMitarbeiter(Link employee);
    // Serial letters: the open Entwurf becomes one document per marked person.
    void serienbrief();
    // Serial e-mails: one mail per selected person from a template, noted in its "Info".
    void serienEmails();
    // The address book commands of the list (the marked persons for export and unlinking).
    void importAAB();
    void syncFromAAB();
    void exportAAB();
    void clearAABSyncFlags();
    // The groups and projects of the marked persons, through the group list.
    void setGroup();
    // Persons and firms from a separated text file (ClPersonImport.cpp).
    void import();
    // A new person as "Neu" makes it, shown and selected in the list, without opening its dialog.
    std::optional<Dict> makeNewPerson();
    // The list of the person groups and projects (made when first needed).
    ClPersonGroupBox* groupBox();

    // The marked persons among those shown, in display order.
    std::vector<Dict> markedPersons() const;
    // The row of a person in the display list, or -1.
    int rowOf(const Dict& person) const;

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    // The list output is in place (the forms provide it).
    bool printsList() const override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    bool checkCondition(const Dict& record, const Dict& group) override;
    void sortColumn(const ListColumn& column, bool ascending) override;
    void contextMenuAboutToShow();

private:
    void buildMenus();
    void dial(Key key);
    void refreshFromStore();

    Persons* pers_;
    PersonCells cells_;
    std::unique_ptr<ClPersonGroupBox> groupBox_;
    PersonDisplay display_;
    QCheckBox* showInaktiveBut_ = nullptr;
    QMenu* mitarbeiterMenu_ = nullptr;
    // The context-menu items whose window is not built yet (dialling, sales history, list output).
    QAction* callTelItem_ = nullptr;
    QAction* callMobilItem_ = nullptr;
    QAction* historyItem_ = nullptr;
    QAction* printItem_ = nullptr;
    std::vector<QAction*> addressBookItems_;
};
