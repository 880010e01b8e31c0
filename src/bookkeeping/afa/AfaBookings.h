#pragma once
#include "bookkeeping/records/BuchRecord.h"
#include "core/values/Values.h"

#include <QString>
#include <cstdint>
#include <optional>

class Books;

// What the set-up of one asset makes in the bookkeeping: an asset account
// (a money account whose balance is the remaining book value), a
// depreciation account, a monthly rule that writes the asset off over its
// years, the purchase booking, the input-VAT booking and the first month.

// An account made for an asset: the account store's defaults, "Name" and
// "Abk" the name, in the group. Without a number (-1) it takes the first
// number from the group's last account on (1000 for money accounts, 4000
// for contra accounts in a group without any) that no account not deleted
// carries. Its index, or -1 when the chart is full.
int newKonto(Books& books, bool money, const QString& name, int32_t number, int32_t groupLink);

// The rule's final day: the purchase day moved by the years forward and one
// month back, its day cut to that month's length.
uint16_t afaRuleDate(uint16_t kaufdatum, int jahre);
// The monthly amount: net / (years * 12), half away from zero, in exact cents;
// cut down where rounding up would leave the last month negative.
int64_t afaMonthlyAmount(int64_t nettopreis, int jahre);

// A rule made by the set-up carries the asset's Link ("AfaLink"), the net
// price ("AfaNetto") and the number of months ("AfaMonate"), so that its
// last month takes what the rounded months left over and the asset ends at zero.
// The amount a rule posts in its final month: for a rule of an asset, the
// net price less all the other months; nothing for any other rule.
std::optional<int64_t> afaFinalMonthAmount(const BuchRecord& rule, const Dict& ruleDict);

// Sets up the bookkeeping of the asset at the index: 0, or -1 when nothing
// was made (an account could not be created, there is no input-VAT account
// for its VAT, or the asset was set up already). The asset gets angelegt 1.
int createAfaBookings(Books& books, int afaIndex);
