#pragma once
#include "core/values/Values.h"

// The conversions of bookkeeping files written by older versions. Each runs
// once per data set and is then recorded by its flag in the root
// dictionary; a new data set only gets the flags. Answers whether anything
// changed that must be saved (the lists are marked changed, not queued for
// the other machines).
bool runBuchConversions(Dict& root);

// The flags of every conversion, for a new root dictionary.
void setBuchConversionFlags(Dict& root);
