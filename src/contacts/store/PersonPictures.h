#pragma once
#include "core/values/Values.h"

// The pictures of a person's addresses: in the address under "Image", or with
// the company setting "PicsOnDisk" in the folder "Personenbilder".

// With "PicsOnDisk" on, writes the pictures of the addresses to disk: every
// one, or with onlyRecordHeld those not on disk yet. Answers whether one was written.
bool personPicturesToDisk(Dict& person, bool onlyRecordHeld);
// Pictures kept on disk are loaded into their addresses (so they travel with the record).
void loadPersonPictures(Dict& person);
// Deletes the disk pictures of the addresses.
void deletePersonPictures(Dict& person);
// With "PicsOnDisk" on, the addresses whose picture is on disk drop it from the record.
void dropPicturesKeptOnDisk(Dict& person);
