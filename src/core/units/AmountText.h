#pragma once
#include <QLocale>
#include <QString>
#include <cstdint>

// The program's number formatter: German, whatever the system is set to.
const QLocale& numberFormatter();

// Cents as text. Grouped: "1.234,50", ungrouped "1234,50"; a non-empty symbol
// goes in front with a blank ("EUR 1.234,50"). Exact for every amount.
QString amountText(int64_t cents, const QString& symbol, bool grouped);
// A number with thousands marks and up to three decimals, none when whole ("1.234,5").
QString groupedNumberText(double v);
