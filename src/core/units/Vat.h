#pragma once
#include <cstdint>

// VAT on cents; rates in hundredths of a percent (1900 = 19 %).

// gross * 10000 / (10000 + rate), rounded half away from zero; rate 0 gives the gross.
int64_t netFromGross(int64_t gross, int rate);
// gross - net.
int64_t vatOfGross(int64_t gross, int rate);
// net + VAT, the VAT rounded half away from zero, or to 5 cents while the five-cent switch is on.
int64_t grossFromNet(int64_t net, int rate);
// net * rate / 10000 as grossFromNet rounds it.
int64_t vatOfNet(int64_t net, int rate);

// The five-cent switch of the bookings context: the totals of a document set it
// while "RappenRunden" is on and clear it when they are done.
bool fiveCentVat();
void setFiveCentVat(bool on);

// The slot 0 to 6 of the company's VAT table that holds the rate. A rate that is
// not set up is reported and gives -1.
int vatIndexOfRate(int rate);
