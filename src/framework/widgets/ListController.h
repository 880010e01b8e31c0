#pragma once
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <vector>

// What a list's view and its table model send to its list window: keys,
// clicks, print, header clicks and dragged rows.
class ListController {
public:
    virtual ~ListController() = default;
    virtual void filter_all() = 0;         // Escape: search cleared, filter 0
    virtual void editEntry() = 0;          // Return
    virtual void newEntry() = 0;           // Ctrl+N, Insert/Help (at key-up)
    virtual void takeEntry() = 0;          // Enter of the keypad
    virtual void deleteEntry() = 0;        // Delete, Ctrl+Backspace
    // Type-ahead: Backspace (8), Delete (127) or a character from 32 to 255.
    virtual bool characterKey(char16_t character, bool command) = 0;
    virtual void singleClick() = 0;
    virtual void doubleClick(int row) = 0;  // the row clicked, -1 for none
    virtual void print() = 0;
    // The header of a column was clicked.
    virtual void sortRequested(int column, bool ascending) = 0;
    // Drag reordering: rows may be dragged; the Links of rows; a drop before `row` (-1: at the end).
    virtual bool rowsMovable() const = 0;
    virtual Link linkOfRow(int row) = 0;
    virtual bool acceptDrop(const std::vector<Link>& links, int row) = 0;
    virtual QString dragType() const = 0;
    // Rows may be dragged out (to other windows) by their Links; a list that
    // only hands its records out keeps its own order and takes no drop.
    virtual bool rowsDraggable() const { return rowsMovable(); }
};
