#pragma once
#include "bookkeeping/invest/InvestSettings.h"
#include "core/values/Values.h"

#include <optional>

class Books;

// The yearly asset overview from 1963 to the current year, in whole currency
// units (the totals' cents / 100, cut): "Year", "Ausgaben", "AusgabenAcc",
// "Einnahmen", "Freiberufler", "Privat", "Fonds", "ETFs", "Aktien",
// "Festgeld", "Rente", "Cash", "Gesamt", "GesamtAcc", "GesamtDiff",
// "GesamtDiff10" and the percentages "GesamtProz", "GesamtProz10" (doubles).
// Each year is the bookkeeping totals over that year (StatementTotals), with
// household bookings gross, hidden accounts counted and contra accounts
// gross while it runs. Afterwards the period stays at the current year,
// the household and hidden-account switches are as before and the gross
// display ("ShowKontoBrutto") is off. A value of 0 is left out.
// Nil, with nothing changed, when the journal is not sorted by date ascending.
std::optional<Array> calcAssets(Books& books, const InvestSettings& settings, int currentYear);

constexpr int firstAssetYear = 1963;
