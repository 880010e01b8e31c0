#pragma once
#include "bookkeeping/accountlist/KontoCells.h"
#include "bookkeeping/accountlist/KontoList.h"
#include "framework/widgets/ClBase.h"

#include <functional>

class Books;
class ClEditKonto;
class ClKontoGroupMenu;
class QAction;
class QCheckBox;

// The chart's list window: the money accounts or the contra accounts with
// their balances and period sums, and the chart's commands: new, duplicate,
// edit, delete, reorder by drag (sorted by position only), colour,
// inactive, group, the gross display, the period, the yearly table and the
// account reports. The reports come from the program (setReportPrinter);
// until then they are disabled. Its widgets carry object names
// ("showBruttoBut", "showInaktiveBut", "kontoGroupMenu", ...).
class ClKonto : public ClBase {
    Q_OBJECT
public:
    explicit ClKonto(Books& books, QWidget* parent = nullptr);
    ~ClKonto() override;

    // The one window of the program (none before it was built).
    static ClKonto* adr4c();
    // The account reports by tag 1 to 7; none: disabled.
    using ReportPrinter = std::function<int(int tag)>;
    static void setReportPrinter(ReportPrinter printer);
    static bool hasReportPrinter();

    Books& books() const { return *books_; }
    KontoList& list() { return list_; }
    KontoCells& cells() { return cells_; }
    ClEditKonto& dialog() const { return *dialog_; }
    ClKontoGroupMenu* groupMenu() const { return groupMenu_; }
    QCheckBox* showBruttoBut() const { return showBruttoBut_; }
    QCheckBox* showInaktiveBut() const { return showInaktiveBut_; }
    // The marked accounts among those shown, in display order.
    std::vector<int> markedKonten() const { return state().markedIndices(); }

    void setToolbarFilterColumns();

    // ---- Commands
    // With Alt: the bookings window shows the bookings of the marked accounts.
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override { editEntry(); }
    void deleteEntry() override;
    void duplizieren() override;
    void print() override;
    void printKonten(int tag);
    void zeitraum();
    void changeColor(const QColor& color) override;
    void setInaktiv();
    void exportTabelle();
    void showBrutto();
    void showInaktive();
    // The account alone marked, shown in its kind's filter (a click in another window).
    void showKontoAlone(int index);
    // Whether the report of a tag can be made now.
    bool reportEnabled(int tag) const;

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool printsList() const override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    void sortColumn(const ListColumn& column, bool ascending) override;
    bool dropAllowed() override;
    bool dropFixedRecords(const std::vector<Link>& links, int row) override;

private:
    void buildMenus();
    void contextMenuAboutToShow();
    bool optionHeld() const;
    void openKonto(int index, int64_t row, bool newEntry);
    void refreshOtherWindows();

    Books* books_;
    KontoList list_;
    KontoCells cells_;
    ClEditKonto* dialog_ = nullptr;
    ClKontoGroupMenu* groupMenu_ = nullptr;
    QCheckBox* showBruttoBut_ = nullptr;
    QCheckBox* showInaktiveBut_ = nullptr;
    QWidget* checkBoxes_ = nullptr;
    std::vector<std::pair<QAction*, int>> reportItems_;
    QAction* printItem_ = nullptr;
};

// Puts the window in place: the interface "Konten" builds it once and
// registers it as "Konten". The program calls this once, after installBookkeeping.
void installKontoWindow(Books& books);
