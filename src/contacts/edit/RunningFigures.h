#pragma once
#include "core/values/Values.h"

#include <vector>

class RecordEdit;

// Figures other parts of the program keep up to date while a record's dialog
// is open (a person's turnover and status, an article's stock and sales):
// the dialog does not write back the value it opened with. Before storing,
// each figure the user left as it was takes the record's present value into
// the working copy; when nothing but such figures changed underneath, the
// dialog goes on from the record as it is now, so storing asks no question.
void followRunningFigures(RecordEdit& edit, const std::vector<Key>& figures);
