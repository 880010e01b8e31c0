#pragma once
#include <cstdint>

// The modal dialogs of a document, one instance of each for the program,
// made on first use. Both answer true when the dialog was left other than
// with OK (also when it could not open), false after OK. They take the
// document's table index at opening and hold its Link while they run.

// The header dialog of document fPos; disp is its row in the document list,
// or -1 when it is opened from the document window.
bool openEditFakt(int fPos, int disp, bool newEntry);

// The line editor on line `index` of document fPos; disp is the line's first
// row in the document window, or -1.
bool openLineEditor(int fPos, int64_t index, int disp, bool newEntry);
