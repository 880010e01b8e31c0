#pragma once
#include "bookkeeping/list/BookingCells.h"
#include "bookkeeping/list/BookingList.h"
#include "framework/widgets/ClBase.h"

#include <QPointer>

class Books;
class ClEditBuchung;
class QMenu;

// The journal's list window: the bookings of the period that pass the filter
// and the search, with the sums of the marked ones, and the journal's
// commands: new, edit, duplicate, delete, money or contra account of the
// marked bookings, swapping two numbers, the period, the text import. Its
// own menus carry object names ("geldKtoMenu", "gegenKtoMenu").
class ClBuchung : public ClBase {
    Q_OBJECT
public:
    explicit ClBuchung(Books& books, QWidget* parent = nullptr);

    Books& books() const { return *books_; }
    BookingList& list() { return list_; }
    ClEditBuchung& dialog() const { return *dialog_; }

    // ---- Commands
    // With Alt in "Von" or "Nach": that account alone marked in the accounts
    // list (opened when it is not on screen), and this list shows its bookings.
    void singleClick() override;
    void doubleClick(int row) override;
    void newEntry() override;
    void editEntry() override;
    void takeEntry() override { editEntry(); }
    void deleteEntry() override;
    void duplizieren() override;
    // The list output of the bookings.
    void print() override;
    void swapBuchNr();
    void setGeldKto(Link account);
    void setGegenKto(Link account);
    // The contra account marked in the chart becomes the marked bookings'.
    void changeGegen();
    void setZeitraum();
    void importBookings();

    // Opens a booking by its Link (the documents' bookings); true when it was left other than with OK.
    bool editBooking(Link link, const QString& title);
    // The chart changed: the filter items and the account menus follow.
    void setFilterMenuAccounts();

protected:
    void didAwake() override;
    bool printsList() const override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    void fillDisp() override;
    InfoLine infoLine() override;
    bool prepareFilter(int64_t filterNumber) override;
    void sortColumn(const ListColumn& column, bool ascending) override;

private:
    void buildMenus();
    void setKontenMenu(QMenu* menu, bool geld);
    bool optionHeld() const;

    Books* books_;
    BookingList list_;
    BookingCells cells_;
    ClEditBuchung* dialog_ = nullptr;
    QMenu* geldKtoMenu_ = nullptr;
    QMenu* gegenKtoMenu_ = nullptr;
    uint64_t shownChart_ = ~uint64_t(0);
};
