#pragma once
#include "articles/list/ArticleCells.h"
#include "articles/list/ArticleList.h"
#include "framework/widgets/ClBase.h"

class Articles;
class ClChangePrice;
class ClChangeWandrupVK;
class ClWarenwert;
class ClZusatzRabatt;
class QAction;
class QCheckBox;
class QMenu;

// The article list window: the articles of the company with their columns,
// filters, search, sort and info line, and the commands of the list: new,
// edit, delete, take into the open document and the look-back window of the
// automatic target stock. Its own controls carry object names
// ("showInaktiveBut", "searchOnlyBezeichBut", "calcSollMenu", "lieferantenMenu").
class ClArtikel : public ClBase {
    Q_OBJECT
public:
    explicit ClArtikel(Articles& arts, QWidget* parent = nullptr);

    Articles& articles() const { return *arts_; }
    ArticleList& list() { return list_; }

    // The two check boxes, the shown filter items and the look-back window as the settings have them.
    Q_INVOKABLE void setToolbarFilterColumns();

    // Each time the window opens: the check boxes follow the settings.
    Q_INVOKABLE void prepareOpen();
    // At a company start: the window opens on the due reminders when there are any.
    Q_INVOKABLE void openDueReminders();

    // ---- Clicks and commands
    void filter_all() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override;
    // The list output of the articles.
    void print() override;
    void deleteEntry() override;
    void showInaktive(bool on);
    void searchOnlyBezeich(bool on);
    // The look-back window of the automatic target stock (0 off).
    void calcSoll(int64_t sollIntervall);
    // Articles from a separated text file or a Datanorm price file (ClArtikelImport.cpp);
    // importNumberNamePrice reads tab-separated number, name and purchase price.
    void import();
    void importNumberNamePrice();
    void importDatanorm();

    // The row of an article in the display list, or -1.
    int rowOf(const Dict& article) const;
    // The supplier menu: whom it offers (suppliers, or the persons the person
    // list shows: "LieferantShowMode"), then no supplier and the persons; a
    // person sets the first supplier of the marked articles.
    void buildLiefMenu();
    void changeLieferantShowMode(int64_t mode);
    void changeLieferantNr(int64_t personLink);
    // The sales history of the marked articles.
    void artikelHistory();

    // ---- The actions on the marked articles and the tools they open
    void duplizieren() override;
    void showWarenwert();
    void changeArtklGroup();
    // The sales figures of a period (from the documents).
    void calcGewinn();
    void buildBundle();
    void calcBundlePrice();
    void setMitarbeiter(int64_t employeeLink);
    void setZeitArtikel();
    void convToEuro();
    // The bulk price change; with the Option key while "Master" is on the profit table.
    void changeVK();
    // The markup from the purchase price, on the selected rows.
    void changeWandrupVK();
    void setInaktiv();
    void zusatzRabatt();
    void exportTabelle();
    // The tools, one of each for the window.
    ClWarenwert& warenwertWin();
    ClChangePrice& changePriceWin();
    ClChangeWandrupVK& changeWandrupVKWin();
    ClZusatzRabatt& zusatzRabattWin();

protected:
    void didAwake() override;
    bool printsList() const override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    bool checkCondition(const Dict& record, const Dict& group) override;
    void sortColumn(const ListColumn& column, bool ascending) override;
    // Rows are reordered only while the list is sorted by position.
    bool dropAllowed() override;

private:
    void buildMenus();
    void refreshFromStore();
    bool optionHeld() const;

    Articles* arts_;
    ArticleList list_;
    ArticleCells cells_;
    QCheckBox* showInaktiveBut_ = nullptr;
    QCheckBox* searchOnlyBezeichBut_ = nullptr;
    QMenu* calcSollMenu_ = nullptr;
    QMenu* lieferantenMenu_ = nullptr;
    // The tools' items and windows.
    void buildToolMenus();
    void enableToolItems();
    QMenu* mitarbeiterMenu_ = nullptr;
    QAction* umsatzMenuItem_ = nullptr;
    QAction* tabelleMenuItem_ = nullptr;
    ClWarenwert* warenwertWin_ = nullptr;
    ClChangePrice* changePriceWin_ = nullptr;
    ClChangeWandrupVK* changeWandrupVKWin_ = nullptr;
    ClZusatzRabatt* zusatzRabattWin_ = nullptr;
};
