#pragma once
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;
class ListState;

// What the accounts list computes apart from how it is drawn: the accounts
// its filter (KontoFilters.h) and the search show, in record order, the sum
// the share column divides by, the sums of the marked accounts and the texts
// of its info line and title. The view kind (money or contra accounts) is
// the settings block's showGeldkonten, which the filter sets.
class KontoList {
public:
    KontoList(Books& books, ListState& state);

    Books& books() const { return books_; }
    ListState& state() const { return state_; }

    // Whether the money accounts are shown (else the contra accounts).
    static bool moneyView();
    // The filter becomes the one in force and sets the view kind.
    void setFilter(int64_t filter);

    // Fills the display list; the totals are brought up to date first, and
    // every shown account keeps its share of dispSum as "ProzAnteil".
    void calcDisp();
    bool passesFilter(int index) const;
    // Every blank-separated word of the search occurs, ignoring case, in "Name" or "Abk".
    bool matchesSearch(int index) const;

    // The sum over every account of the shown kind (deleted and inactive
    // ones too, hidden ones only while they are shown): balances in the
    // money view, period sums in the contra view.
    int64_t dispSum() const;
    // The share of an account in dispSum in percent; none when dispSum is 0.
    bool share(int index, double* percent) const;

    struct Sums {
        int64_t sum = 0;
        int64_t business = 0;  // contra view: the business part
        int64_t privat = 0;    // contra view: the private part
    };
    // The marked accounts of the shown kind.
    Sums markedSums() const;
    QString infoText(int64_t selectedRows) const;
    QString titleText() const;

private:
    Books& books_;
    ListState& state_;
};
