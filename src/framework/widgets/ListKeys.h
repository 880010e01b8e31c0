#pragma once
#include <QAbstractItemView>

class ListController;
class QKeyEvent;

// The keys of a list (its table or outline view): what goes to the list
// window, and whether the view handled the key. With handleLetters the view
// keeps Return, Enter and the letters for editing; Escape still clears the filter.
// End and Home select the last and first row of a table (with Shift, the rows up to it).
bool listKeyPress(QAbstractItemView* view, ListController* controller, QKeyEvent* event, bool handleLetters);
// Insert (the Help key of other keyboards) creates a record when it is released.
bool listKeyRelease(ListController* controller, QKeyEvent* event);
