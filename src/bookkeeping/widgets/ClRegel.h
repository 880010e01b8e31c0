#pragma once
#include "bookkeeping/recurring/RegelList.h"
#include "framework/store/Link.h"
#include "framework/widgets/ClBase.h"

#include <functional>

class Books;
class BookingStore;
class QAction;

// The list window of the recurring bookings ("Regelmäßige Buchungen"): the
// rules with their columns, filters, search, sort and info line, and the
// commands of the list. A rule is edited in the booking dialog, which the
// program hands over (setRegelDialog); until then "Neu" and "Bearbeiten" are disabled.
class ClRegel : public ClBase {
    Q_OBJECT
public:
    explicit ClRegel(Books& books, QWidget* parent = nullptr);
    ~ClRegel() override;

    // The one window of the program (none before installRegelWindow made it).
    static ClRegel* adr4c();

    Books& books() const { return *books_; }
    RegelCells& cells() { return cells_; }

    // How a rule is opened in the booking dialog: the rules, the rule's Link,
    // whether it was made just now (its dialog's Cancel removes it).
    using Dialog = std::function<void(BookingStore& rules, Link rule, bool newEntry)>;
    static void setRegelDialog(Dialog dialog);
    static bool hasRegelDialog();

    void setToolbarFilterColumns();

    // ---- Clicks and commands
    // With Alt in "Von" or "Nach": that account alone marked in the accounts
    // list (opened when it is not on screen), and this list shows its rules.
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override { editEntry(); }
    void deleteEntry() override;
    void duplizieren() override;
    void print() override;
    // Posts every marked rule once, today.
    void jetztBuchen();
    void convEuro();

    // The marked rules among those shown, in display order.
    std::vector<int> markedRegeln() const;

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool printsList() const override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    void sortColumn(const ListColumn& column, bool ascending) override;

private:
    void buildMenus();
    void contextMenuAboutToShow();
    void openRegel(int index, bool newEntry);
    void refreshFromStore();

    Books* books_;
    RegelCells cells_;
    int redisplayToken_ = 0;
    QAction* newItem_ = nullptr;
    QAction* editItem_ = nullptr;
    QAction* printItem_ = nullptr;
};

// Puts the window in place: the company start's interface "Regel" builds it
// once and registers it as "Regel"; the posting runs show their postings in
// it. The program calls this once, after installBookkeeping.
void installRegelWindow(Books& books);
