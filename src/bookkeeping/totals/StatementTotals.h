#pragma once
#include "bookkeeping/totals/ProfitTotals.h"

#include <QSet>
#include <array>
#include <cstdint>

class Books;

// The bookkeeping's central recalculation: the balance of every money
// account up to the period end with the running balance of each booking,
// the period sums and VAT of every contra account, the group sums and the
// period totals. The results live in the records and in profit(); they are
// derived data, recomputed whenever an input changed (bookings, accounts,
// groups, the period, the VAT table, the currencies, the view toggles),
// whichever window is on screen. Who reads the records' sums calls
// calcKontoSummen(false) first; it costs nothing when no input changed.
class StatementTotals {
public:
    explicit StatementTotals(Books& books) : books_(books) {}

    // Recomputes when an input changed since the last run, or always with force.
    void calcKontoSummen(bool force);
    // Money-account balances up to the day, the running balances and the money-group sums.
    void calcGeldkontoStand(uint16_t day);
    // Period sums of the contra accounts and groups and the period totals.
    void calcGewinn();
    // The period totals, recomputed first when an input changed.
    const ProfitTotals& profit();
    // The period totals of the last recalculation, as they are.
    const ProfitTotals& lastProfit() const { return profit_; }
    // Forgets the last run (a new company).
    void reset();

private:
    struct Inputs {
        std::array<uint64_t, 3> generations{};
        int64_t timeStart = 0, timeEnd = 0;
        double euroFactor = 0;
        bool euro = false, brutto = false, hausBrutto = false, showHidden = false;
        std::array<int16_t, 7> mwst{};
        int64_t saldoKonto = 0;
        int16_t sortCode = 0;
        uint8_t sortDirection = 0;
        bool operator==(const Inputs&) const = default;
    };
    Inputs currentInputs() const;
    void reportOtherRate(int64_t link, int32_t number, int rate);

    Books& books_;
    ProfitTotals profit_;
    Inputs last_;
    bool valid_ = false;
    QSet<QString> reportedRates_;
};
