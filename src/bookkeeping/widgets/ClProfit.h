#pragma once
#include "bookkeeping/grouplist/GroupList.h"
#include "core/files/HfsCodes.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClBase.h"

#include <QPointer>
#include <array>
#include <functional>

class Books;
class ClEditKontengruppe;
class QCheckBox;
class QLabel;
class QTableWidget;
class QTimer;

// The account groups with their sums, and beside them the period's figures:
// assets, liabilities, income, expenses, profit, VAT and the VAT slots. It
// edits the groups in ClEditKontengruppe and prints the five statements
// through the report printer the program hands over (setReportPrinter);
// until then the statement commands and "Print" are disabled. Every figure
// is the totals' of the period (StatementTotals), shown again whenever what
// they are computed from changed while the window is on screen. Its fields
// carry object names ("aktiva", "passiva", "vermoegen", "einnahmen",
// "ausgaben", "gewinn", "mwst_einText", "mwst_ausText", "umstText",
// "mwstTable", "showInaktiveBut").
class ClProfit : public ClBase {
    Q_OBJECT
public:
    explicit ClProfit(Books& books, QWidget* parent = nullptr);
    ~ClProfit() override;

    // The one window of the program (none before installProfitWindow made it).
    static ClProfit* adr4c();

    // The statements by their four-character codes.
    static constexpr uint32_t statementEUe = fourCharCode("GEUe");
    static constexpr uint32_t statementBilanz = fourCharCode("GBil");
    static constexpr uint32_t statementGeschaeft = fourCharCode("GBus");
    static constexpr uint32_t statementPrivat = fourCharCode("GPrv");
    static constexpr uint32_t statementGeld = fourCharCode("GGld");
    using ReportPrinter = std::function<int(uint32_t code)>;
    static void setReportPrinter(ReportPrinter printer);
    static bool hasReportPrinter();

    Books& books() const { return *books_; }
    GroupCells& cells() { return cells_; }
    ClEditKontengruppe& dialog() const { return *dialog_; }

    // ---- Commands
    // With Alt (while the bookings or the accounts are on screen): the
    // accounts of the first marked group become the marked accounts, and the
    // bookings show theirs.
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override { editEntry(); }
    void deleteEntry() override;
    void print() override { printGeschaeft(); }
    void changeColor(const QColor& color) override;
    void zeitraum();
    void showInaktive(bool on);
    void setInaktiv();
    void printEUe() { printKonten(statementEUe); }
    void printBilanz() { printKonten(statementBilanz); }
    void printGeschaeft() { printKonten(statementGeschaeft); }
    void printPrivat() { printKonten(statementPrivat); }
    void printGeld() { printKonten(statementGeld); }
    void printKonten(uint32_t code);
    // A drop of dragged groups before the row (-1: at the end); refused unless sorted by position.
    bool dropGroups(const std::vector<Link>& links, int row);

    // The totals fields and the VAT table, from the totals of the period.
    void drawValues();
    // The totals recomputed where their inputs changed; the list and the
    // totals shown again when anything they show moved.
    void refreshIfChanged();

    // The marked groups among those shown, in display order.
    std::vector<int> markedGroups() const;

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    void fillDisp() override;
    InfoLine infoLine() override;
    void sortColumn(const ListColumn& column, bool ascending) override;
    bool dropFixedRecords(const std::vector<Link>& links, int row) override { return dropGroups(links, row); }
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    using Fingerprint = std::array<int64_t, 40>;
    Fingerprint fingerprint() const;
    void buildMenus();
    void buildTotals();
    void contextMenuAboutToShow();
    void setToolbarFilterColumns();
    void openGroup(int index, int64_t row, bool newEntry);
    void refreshFromStore();
    void showSortIndicator();
    bool optionHeld() const;
    bool shiftHeld() const;

    Books* books_;
    GroupCells cells_;
    ClEditKontengruppe* dialog_ = nullptr;
    QCheckBox* showInaktiveBut_ = nullptr;
    QLabel* aktiva_ = nullptr;
    QLabel* passiva_ = nullptr;
    QLabel* vermoegen_ = nullptr;
    QLabel* einnahmen_ = nullptr;
    QLabel* ausgaben_ = nullptr;
    QLabel* gewinn_ = nullptr;
    QLabel* mwstEin_ = nullptr;
    QLabel* mwstAus_ = nullptr;
    QLabel* umst_ = nullptr;
    QTableWidget* mwstTable_ = nullptr;
    QTimer* watch_ = nullptr;
    QList<QAction*> statementItems_;
    Fingerprint shown_{};
};

// Puts the window in place: the company start's interface "Profit" builds it
// once and registers it as "Profit". The program calls this once, after installBookkeeping.
void installProfitWindow(Books& books);
