#pragma once
#include "core/values/Values.h"

class Persons;

// A person was changed: marked changed in its list (and queued for the other
// machines); with saveAAB also written to the Address Book.
void setChanged(Persons& pers, Dict& person, bool saveAAB);

// The person's calendar event follows its reminder (none removes it); a
// person whose event changed is marked changed. Answers whether it changed.
bool savePersonAppointment(Persons& pers, Dict& person);

// Before a person is archived for sending: pictures kept on disk travel in the record.
void personPreTrans(Persons& pers, Dict& person);
// After a received person was applied: the Address Book and the calendar
// event follow, pictures go to disk, a doubled customer number is reported,
// and the list is sorted again a second later.
void personPostTrans(Persons& pers, Dict& person);

// Before the persons are packed for a save: pictures kept on disk leave the
// records; at the final save every person loses its working keys; the groups
// lose their Address Book records.
void cleanPersons(Persons& pers, bool quit);

// The person list's share of every working tick: the reminder of a due
// person (at most every 10 s) and the deferred re-sort.
void personTimer(Persons& pers);
