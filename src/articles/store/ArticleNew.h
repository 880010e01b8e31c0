#pragma once
#include "core/values/Values.h"

#include <optional>

class Articles;

// Appends a new article and answers it: one supplier entry with one empty
// purchase row, the info text "Infotext Name 1" and no groups, or a copy of the
// template without its sync keys (and with a picture file of its own). An
// article without template gets VAT slot 2, the supplier the person list
// chose, "Netto" from the setting "DefaultNetto" and the main currency.
//
// With newEntry it is a record of the list's own: a new Link (with
// numbered), "CreateTime", no stock or sales, the logged-in employee, marked
// changed. It gets the next number (set_artkl_nr with the setting
// "PresetArtklNr") when it has no template and both flags are set, or when it
// copies a template as a new entry and the list does not keep numbers. "Pos"
// is the new number of articles. None when the list is full (a message said so).
std::optional<Dict> newArtkl(Articles& arts, const Dict* templ, bool newEntry, bool numbered);

// Gives the article the next article number when the flag is set: with the
// setting "NextArtklNr" the smallest number from it on that no article that
// is not deleted uses (and the setting moves past it), else one more than the
// highest number in use (1 when none is positive; the first free one when
// the highest fills the 64-bit range). A number's value is its leading digits.
void set_artkl_nr(Articles& arts, Dict& article, bool flag);
