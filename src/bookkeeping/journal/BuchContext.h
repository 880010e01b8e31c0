#pragma once
#include "bookkeeping/records/BuchRecord.h"
#include "framework/store/Link.h"

// The journal's working state beside its records.
struct BuchContext {
    // The booking last sorted in or stored by the booking dialog; new
    // bookings of documents take their accounts and date from it.
    BuchRecord last{};
    bool hasLast = false;
    // While set, the accounts window refreshes only its own info line.
    bool noBuchRedraw = false;
    // The running balances were last computed with the bookings in date-ascending order.
    bool saldoInOrder = false;
    // The current period, from "TimeStart" and "TimeEnd".
    uint16_t zeitraumStart = 0, zeitraumEnd = 0;
    // The account whose bookings a report or window shows: a transfer's
    // running balance is that account's when it is the transfer's contra account.
    Link saldoKontoLink = 0;
    // The booking dialog is open: the deferred re-sort waits.
    bool dialogOpen = false;
};

// The accounts' view state that the lookups and amounts read.
struct KontoView {
    bool hausBrutto = false;  // household bookings count half
    bool showHidden = false;  // hidden accounts are shown and counted
};
