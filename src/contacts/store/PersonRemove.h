#pragma once
#include "core/values/Values.h"

#include <QString>

class Persons;

// Removes a person. Softly (soft and not deleted yet): "Deleted", marked
// changed, kept for the other machines. Otherwise for good: its attachment
// files and disk pictures are deleted and it leaves the list. On a machine in
// a network a person the others may know is first sent as a deletion: it is
// marked deleted and stays until its sync is done (the load after that purges it).
void removePerson(Persons& pers, Dict& person, bool soft);

// Whether a deleted person goes for good: on a machine alone, or once nothing
// of it waits to be sent.
bool personMayGoForGood(const Dict& person);
// Deletes the attachment files and disk pictures of a person that goes for good.
void deletePersonFiles(Dict& person);

// The file of one attachment of a person ("P<Link>_<attachment Link>_<File>"
// in the attachment folder); empty when "File" is not a plain file name.
QString personAttachmentPath(const Dict& person, const Dict& attachment);
