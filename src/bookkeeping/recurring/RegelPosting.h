#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class Books;

// Posting recurring bookings into the journal.
//
// A posting writes the booking and the rule's "RegelLastBuchDate" in one step
// on the main thread, with no question or event in between; both live in the
// one bookkeeping file, which is written whole (temporary file and rename).
// So a file never holds the one without the other: after a crash the next
// run finds either both (and asks before posting that day again) or neither.

// Posts the rule once on the day: a copy of the rule, with a new Link and the
// next free number of the day's year, sorted into the journal; the rule
// remembers the day and is marked changed. The booking's index, or -1 when
// none could be made (a box said why) or the rule is not there. An amount
// given is posted in place of the rule's.
int postRegelBuchung(Books& books, int ruleIndex, uint16_t day, std::optional<int64_t> amount = std::nullopt);

// The posting run over the days from start to end: every rule not deleted,
// every month from the start's on that it is due in. A month already posted
// (the rule's last posting on or after the posting day) is posted again only
// on "Nochmal"; a rule whose last month has come is offered for deletion, and
// kept it posts no month after that one (a rule without a final day has none).
// The final month of a depreciation's rule posts what the other months left
// of the asset's net price, so that it is written off to the cent. 0, or -1
// when the user cancelled (what was posted stays).
int postDueRegelnIn(Books& books, uint16_t start, uint16_t end);

// The menu command: asks for the period (the year chosen last in this run of
// the program, at first "AktJahr"), makes it the current one and posts in it.
// 0 also when the period was not confirmed; -1 when the run was cancelled.
int postDueRegeln(Books& books);
// Forgets the year chosen last, as at the program's start.
void forgetRegelRunYear();

// "Jetzt buchen": every rule of the list posted once on the day.
void postRegelnNow(Books& books, const std::vector<int>& ruleIndices, uint16_t day);

// Called after a run changed the journal or the rules, so that the open
// windows show them again: each window that shows bookings or rules adds
// itself (none in the logic's tests); the token removes it again.
int addRegelRedisplay(std::function<void()> redisplay);
void removeRegelRedisplay(int token);
void regelRedisplay();
