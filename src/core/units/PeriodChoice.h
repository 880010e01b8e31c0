#pragma once
#include <cstdint>

// A list period: first and last day number, period code and year.
struct PeriodValues {
    int64_t start = 0, end = 0, code = 0, year = 0;
};

// What choosing a period needs of the windows above the core: the period
// dialog and the bookkeeping displays. The program wires the real ones at start.
class PeriodServices {
public:
    virtual ~PeriodServices() = default;
    // Edits the values; the exit code is 0 when the user confirmed.
    virtual int openPeriodDialog(PeriodValues& values, bool hideMonat, bool gewinnPopup) = 0;
    // Redisplays the bookings and recurring bookings and recomputes the bookkeeping totals.
    virtual void periodChanged() = 0;
};

PeriodServices& periodServices();
void setPeriodServices(PeriodServices* s);  // nullptr restores the inert one (no dialog, cancelled)

// Lets the user choose a period, for the given values or (nullptr) for the
// settings "TimeStart", "TimeEnd", "Zeitraum" and "AktJahr". With the Option key
// held (the caller passes it) no dialog opens: the period becomes everything.
// True when confirmed.
bool chooseZeitraum(PeriodValues* values, bool hideMonat, bool gewinnPopup, bool optionKey);
