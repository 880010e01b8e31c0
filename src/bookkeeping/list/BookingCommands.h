#pragma once
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

class Books;

// The booking list's commands that change the journal. They take table
// indices of the moment and answer where a record went; every change marks
// the booking changed (so that it reaches the other machines) and the totals
// are counted again afterwards.

// The sort code of a column of the list, or -1 for a column the journal does not sort by.
int buchSortCodeOfColumn(const QString& ident);

// A new booking at the end of the journal: a copy of the saved default
// ("BuchStructDefault"/"BuchDefault") when withDefault and one is saved, else
// the defaults of a new booking; numbered with the next free number of its
// year. Its index, or -1 when the journal is full.
int newBooking(Books& books, bool withDefault);

// A copy of the booking with a new Link and the next free number of its
// year, "SourceLink" naming the source, sorted in. Its index, or -1.
int duplicateBooking(Books& books, int source);

// Deletes the bookings softly, from the last index to the first; the totals
// are counted again. Answers how many were deleted.
int deleteBookings(Books& books, std::vector<int> indices);

// Sets the money (geld) or contra account of the bookings; the totals follow.
// Answers how many changed.
int setAccountOfBookings(Books& books, const std::vector<int>& indices, Link account, bool geld);

// Exchanges the numbers of two bookings. Numbers count per year (unless
// "BuchNr1NewYear" is off): two bookings of different years would each give
// its number into a year that may hold it already, so that is refused. Both
// are marked changed and the journal is sorted again by its code.
enum class SwapResult { Swapped, NotTwo, DifferentYears };
SwapResult swapBookingNumbers(Books& books, const std::vector<int>& indices);
