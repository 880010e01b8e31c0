#pragma once
#include "core/files/IoResult.h"
#include "core/values/Values.h"

#include <cstdint>
#include <vector>

struct RecordListHeader;
class Persons;

// What loading does to the persons once their root dictionary is read (their
// lists adopted): empty lists get their defaults; the one-time conversions of
// old files run, each once (its marker in the root dictionary), with the
// legacy person records of the file (`legacy`, may be empty); the working keys
// of the last run go; deleted persons, groups and payment methods that no
// other machine still waits for are purged; the firm default follows the
// persons; the group members are counted; the Address Book is read back.
// The messages of the consistency check (Master switch) come back in the result.
IoResult convertLoadedPersons(Persons& pers, const RecordListHeader* legacy);

// The part of that pass over the persons that touches nothing but them, so
// that it may run on the reading thread once no conversion is left to run and
// no picture goes to disk: the working keys go, and each person is noted.
struct LoadedPersonNotes {
    enum : uint8_t { deleted = 1, firm = 2, noDictionary = 4 };
    std::vector<uint8_t> perPerson;
};
bool personConversionsDone(const Dict& root);
LoadedPersonNotes tidyPersonRecords(const Array& persArray);
// The same as above with that part done (tidied, for the persons as they are now).
IoResult convertLoadedPersons(Persons& pers, const RecordListHeader* legacy, const LoadedPersonNotes* tidied);

// Sets the markers of all one-time conversions in a persons root dictionary,
// as a loaded file carries them: a file made in this form needs none of them.
void markPersonConversionsDone(Dict& root);
