#pragma once
#include "core/values/Values.h"

#include <cstdint>
#include <optional>

class Persons;

// Appends a new person and answers it: two empty addresses (0 and 1) and no
// groups, or a copy of the template without what belongs to the template's
// own life (its Address Book ids, deletion, marks, reminder, calendar event,
// protected text, shop number, mandate, attachments, size); a new Link, the
// next customer number, the logged-in employee, status none, no turnover; a
// person without template gets the first payment method and the company's
// firm default. count receives the number of persons. None when the list is
// full (a message said so).
std::optional<Dict> newPerson(Persons& pers, const Dict* templ, int64_t* count = nullptr);

// Gives a person without "Nr" the next customer number: with the setting
// "NextPersNr" the smallest number from it on that no person uses, else one
// more than the highest (1 when none is positive).
void set_kund_nr(Persons& pers, Dict& person);
