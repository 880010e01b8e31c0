#pragma once
#include <cstdint>
#include <vector>

constexpr int vatSlotCount = 7;

// The period totals of the profit and VAT statement, in cents of the main
// currency; VAT slot k is rate k of the company's VAT table.
struct ProfitTotals {
    int64_t nettoEin[vatSlotCount] = {};  // net income per VAT slot (business part)
    int64_t mwstEin[vatSlotCount] = {};   // output VAT in that income
    int64_t einnahmen = 0;                // gross income (business part)
    int64_t nettoAus = 0;                 // net expenses, the input-VAT account left out
    int64_t vorsteuer = 0;                // input VAT, the input-VAT account's whole amounts included
    int64_t ausgaben = 0;                 // gross expenses, the input-VAT account included
    int64_t aktiva = 0;                   // positive balances of the visible business money accounts
    int64_t passiva = 0;                  // their negative balances, as a positive amount
    int64_t sollGeschaeft = 0, habenGeschaeft = 0;  // business part of expense and income accounts
    int64_t sollPrivat = 0, habenPrivat = 0;        // their private part

    // Income at a rate that no slot has: counted here under its own rate
    // (and in einnahmen), so that no booking drops out of the statements.
    struct OtherRate {
        int rate;
        int64_t netto;
        int64_t mwst;
    };
    std::vector<OtherRate> otherRates;
};
