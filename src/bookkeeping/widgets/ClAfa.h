#pragma once
#include "bookkeeping/afa/AfaList.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClBase.h"

#include <QList>
#include <functional>

class Books;
class QAction;

// The list window of the depreciation entries ("AfA"): the assets with their
// purchase day, net price, VAT, years and the accounts made for them, the
// filters, search, sort and info line; new entries and edits go through the
// dialog ClEditAfA. The table "AfA-Tabelle" is printed by the printer the
// program hands over (setReportPrinter); until then "Drucken" is disabled.
class ClAfa : public ClBase {
    Q_OBJECT
public:
    explicit ClAfa(Books& books, QWidget* parent = nullptr);
    ~ClAfa() override;

    // The one window of the program (none before installAfaWindow made it).
    static ClAfa* adr4c();

    Books& books() const { return *books_; }
    AfaCells& cells() { return cells_; }

    // Prints the marked entries among those shown (store indices in display order); answers its result.
    using ReportPrinter = std::function<int(const QList<int>& markedShownIndexes)>;
    static void setReportPrinter(ReportPrinter printer);
    static bool hasReportPrinter();

    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void deleteEntry() override;
    void print() override;

    // The marked entries among those shown, in display order.
    std::vector<int> markedAfa() const;
    // Opens the dialog on an entry (row: its row, -1 for none); the dialog's exit code.
    int openAfa(int index, int row, bool newEntry);

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool printsList() const override;
    void fillDisp() override;
    InfoLine infoLine() override;
    void sortColumn(const ListColumn& column, bool ascending) override;

private:
    void buildMenus();
    void contextMenuAboutToShow();
    void refreshFromStore();

    Books* books_;
    AfaCells cells_;
    QAction* printItem_ = nullptr;
};

// Puts the window in place: the company start's interface "AfA" builds it
// once and registers it as "AfA". The program calls this once, after installBookkeeping.
void installAfaWindow(Books& books);
