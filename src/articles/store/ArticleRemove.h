#pragma once
#include "core/values/Values.h"

class Articles;

// Takes an article out of the list: its open dialog closes and its mark goes.
// With markDeleted an article that is not deleted yet is deleted softly
// ("Deleted", marked changed, sent to the other machines). Otherwise it leaves
// the list for good; with dropSync its pending sync is dropped and its
// picture file deleted.
void removeArtkl(Articles& arts, Dict& article, bool markDeleted, bool dropSync);
